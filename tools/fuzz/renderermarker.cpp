// The renderer marker "renderer.txt" of the save folder, read as at start-up.
#include "backends/graphics/RendererMemory.h"
#include "tools/fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lumbrix;

namespace {

// One folder per fuzzing process, removed at exit.
struct MarkerFolder {
    std::filesystem::path Path;
    MarkerFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumbrix-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            fuzz::Fail("cannot make a temporary folder");
        }
        Path = pattern;
    }
    ~MarkerFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MarkerFolder folder;
    const std::filesystem::path marker = folder.Path / RendererMemory::FileName;
    {
        std::ofstream file(marker, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Reading never fails: an unreadable or meaningless marker names no renderer.
    RendererMemory memory(marker);
    const std::vector<GraphicsBackendKind> order{GraphicsBackendKind::OpenGL, GraphicsBackendKind::Software};
    const std::vector<GraphicsBackendKind> filtered = memory.Filter(order);
    fuzz::Check(!filtered.empty(), "the blamed renderer left no renderer to try");
    fuzz::Check(RendererMemory::Read(marker) == memory.Blamed(), "two reads of one marker differ");
    return 0;
}
