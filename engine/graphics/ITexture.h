#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvel2d {

// A decoded image made by the renderer. The content manager owns textures and disposes them
// when it unloads; nodes may still hold one afterwards and then see IsDisposed() and reload.
class ITexture {
public:
    virtual ~ITexture() = default;

    // The name the content manager loaded the texture under.
    virtual const std::string& Name() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // Pixels of the decoded image.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool IsDisposed() const = 0;
    virtual void Dispose() = 0;
    // What the texture's pixels take in memory, decoded (0 where a renderer keeps none).
    virtual std::size_t MemoryBytes() const { return 0; }

};

} // namespace tarvel2d
