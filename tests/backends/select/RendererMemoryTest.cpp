/*
 * Tests the renderer marker, a small file that names the graphics kind whose start is under way.
 * Read parses such a file on its own. A RendererMemory built on a path takes its Blamed kind from
 * that file, and Filter drops that kind from an order. BeginAttempt writes a kind's name, and
 * Absolve or RecordSuccess empty the file again. Each test uses a fresh temporary folder, and the
 * last one routes the log through a capturing factory to see the warnings that a failed read or
 * write leaves.
 */
#include "backends/graphics/RendererMemory.h"
#include "engine/util/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace lumbrix;
using K = GraphicsBackendKind;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Enables every category and level and keeps each entry in arrival order, so the test can count
// the marker's warnings and check their text.
class CapturingFactory : public tarvel2d::ILoggerFactory {
public:
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }
    std::vector<tarvel2d::LogEntry> Entries;
};

TEST(RendererMemoryTest, ReadsMemberNamesAndNumbersOnly) {
    lumbrix::test::TempFolder folder;
    fs::path marker = folder.Path() / "renderer.txt";
    struct Case {
        std::string bytes;
        std::optional<K> expected;
    };
    // Exact member names are read, with surrounding spaces, tabs, line ends and the shown leading
    // bytes ignored, and so are numbers such as 0, 1 and 4. Other letter case, two words, an
    // out-of-range number, or nothing left after trimming all give nullopt. For example, "1" reads
    // as Metal and " 4\n" as Software, while "metal" and "gl" are refused here even though the
    // name parser accepts them.
    const Case cases[] = {
        {"Metal", K::Metal},
        {"Metal\n", K::Metal},
        {"\xEF\xBB\xBFOpenGL", K::OpenGL},
        {"\xEF\xBB\xBF  Software \r\n", K::Software},
        {"\tAngle", K::Angle},
        {"Vulkan", K::Vulkan},
        {"1", K::Metal},
        {"0", K::Vulkan},
        {" 4\n", K::Software},
        {"metal", std::nullopt},
        {"OPENGL", std::nullopt},
        {"gl", std::nullopt},
        {"5", std::nullopt},
        {"-1", std::nullopt},
        {"Metal OpenGL", std::nullopt},
        {"", std::nullopt},
        {"\xEF\xBB\xBF", std::nullopt},
    };
    for (const Case& c : cases) {
        WriteFile(marker, c.bytes);
        EXPECT_EQ(RendererMemory::Read(marker), c.expected) << "'" << c.bytes << "'";
    }
    // A missing file is not an error: it reads as no blamed kind.
    EXPECT_EQ(RendererMemory::Read(folder.Path() / "absent.txt"), std::nullopt);
}

TEST(RendererMemoryTest, FilterDropsTheBlamedKindUnlessNothingWouldRemain) {
    lumbrix::test::TempFolder folder;
    fs::path marker = folder.Path() / "renderer.txt";
    using Order = std::vector<K>;
    struct Case {
        std::string blamed;
        Order order;
        Order expected;
    };
    // The blamed kind and every copy of it leave the order, as in the sixth case, where both
    // OpenGL entries go and only Software remains. When removing them would leave nothing, as with
    // {OpenGL} or {OpenGL, OpenGL}, the order is kept whole. An empty marker, or a blamed kind
    // absent from the order, changes nothing.
    const Case cases[] = {
        {"OpenGL", {K::Vulkan, K::OpenGL, K::Software}, {K::Vulkan, K::Software}},
        {"Metal", {K::Metal, K::OpenGL, K::Software}, {K::OpenGL, K::Software}},
        {"Angle", {K::Metal, K::OpenGL, K::Software}, {K::Metal, K::OpenGL, K::Software}},
        {"OpenGL", {K::OpenGL}, {K::OpenGL}},
        {"OpenGL", {K::OpenGL, K::OpenGL}, {K::OpenGL, K::OpenGL}},
        {"OpenGL", {K::OpenGL, K::Software, K::OpenGL}, {K::Software}},
        {"", {K::Vulkan, K::OpenGL}, {K::Vulkan, K::OpenGL}},
    };
    for (const Case& c : cases) {
        WriteFile(marker, c.blamed);
        // Each case builds a new memory after rewriting the file, so it sees that case's marker.
        RendererMemory memory(marker);
        EXPECT_EQ(memory.Filter(c.order), c.expected) << c.blamed;
    }
}

TEST(RendererMemoryTest, WritesTheNameWhileStartingAndEmptiesItAfterwards) {
    lumbrix::test::TempFolder folder;
    fs::path marker = folder.Path() / "saves" / "deeper" / "renderer.txt";
    // Neither saves nor deeper exist yet, so BeginAttempt must create the folders itself. A memory
    // made on a missing file blames nothing.
    RendererMemory memory(marker);
    EXPECT_EQ(memory.Blamed(), std::nullopt);

    memory.BeginAttempt(K::OpenGL);
    EXPECT_EQ(ReadFile(marker), "OpenGL");
    // A second memory on the same path sees the name just written, which is what the next launch
    // would find if this start died here.
    EXPECT_EQ(RendererMemory(marker).Blamed(), K::OpenGL);

    // Absolve empties the file but keeps it in place.
    memory.Absolve();
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(ReadFile(marker), "");

    WriteFile(marker, "Software");
    RendererMemory blamed(marker);
    EXPECT_EQ(blamed.Blamed(), K::Software);
    // RecordSuccess both clears the blamed kind held in memory and empties the file.
    blamed.RecordSuccess();
    EXPECT_EQ(blamed.Blamed(), std::nullopt);
    EXPECT_EQ(ReadFile(marker), "");
}

TEST(RendererMemoryTest, TheMarkerIsReplacedNeverWrittenThrough) {
    lumbrix::test::TempFolder folder;
    const fs::path victim = folder.Path() / "victim.txt";
    WriteFile(victim, "keep");
    const fs::path marker = folder.Path() / "renderer.txt";
    // The marker is a symbolic link to another file. Writing must replace the link with a plain
    // file rather than follow it, so the other file's text stays untouched.
    fs::create_symlink(victim, marker);
    RendererMemory memory(marker);
    memory.BeginAttempt(K::Software);
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(marker));
    EXPECT_EQ(ReadFile(marker), "Software");
    memory.RecordSuccess();
    EXPECT_EQ(ReadFile(marker), "");
    // Nothing is left beside it.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) {
        ++entries;
    }
    // Only the victim and the marker remain, so replacing the marker leaves no other file behind
    // in the folder.
    EXPECT_EQ(entries, 2u);
}

TEST(RendererMemoryTest, AMarkerThatCannotBeReadOrWrittenIsLoggedAndTheStartGoesOn) {
    lumbrix::test::TempFolder folder;
    // The marker's path is taken by a folder, so the file cannot be opened.
    fs::path marker = folder.Path() / "renderer.txt";
    fs::create_directories(marker);
    auto factory = std::make_shared<CapturingFactory>();
    // The capturing factory is installed only around the calls under test and removed before the
    // checks, so no later test writes into it.
    tarvel2d::Log::SetFactory(factory);

    RendererMemory memory(marker);
    EXPECT_NO_THROW(memory.BeginAttempt(K::OpenGL));
    tarvel2d::Log::SetFactory(nullptr);

    // Reading it failed first, then writing.
    ASSERT_EQ(factory->Entries.size(), 2u);
    EXPECT_EQ(factory->Entries[0].Message, "Could not read the renderer marker '" + marker.string() + "'");
    const tarvel2d::LogEntry& entry = factory->Entries.back();
    EXPECT_EQ(entry.Category, "Lumbrix.Graphics");
    EXPECT_EQ(entry.Level, tarvel2d::LogLevel::Warning);
    EXPECT_EQ(entry.Message, "Could not write the renderer marker '" + marker.string() + "'");
    // The write warning carries the exception that stopped it, while BeginAttempt itself throws
    // nothing and the blamed kind stays empty.
    EXPECT_TRUE(entry.Exception.has_value());
    EXPECT_EQ(memory.Blamed(), std::nullopt);
}

} // namespace
