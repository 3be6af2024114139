#pragma once

namespace lumbrix {

// The C library's allocator, set for a program whose large blocks come and go: pictures decoded,
// uploaded and released as screens change and the menu's carousel turns, and the GL driver's
// texture storage beside them.
class HeapTuning {
public:
    // Blocks this large or larger (a texture's storage, a decoded picture) are mapped on their own
    // and go back to the system when freed. Smaller ones, a frame's passing buffers among them,
    // keep reusing the heap: mapping those fresh each time made frames slower.
    static constexpr int MappedBlockBytes = 8 << 20;
    // Free memory at the heap's top is given back once it passes this.
    static constexpr int TrimBytes = 16 << 20;

    // glibc raises its mapping threshold to the size of each mapped block freed (up to 32 MiB), so
    // after the first texture freed, every later one would come from the heap and stay in the
    // process after it is freed. Fixing both thresholds stops that. Does nothing where the
    // allocator is another (a sanitizer's, another C library).
    static void Apply();
};

} // namespace lumbrix
