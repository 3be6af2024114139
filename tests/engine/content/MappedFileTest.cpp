// A file opened whole is mapped, and its stream reads, seeks and tells as a file's does, so a reader
// that does not know the mapping (the JSON reader, a renderer's plain read) reads it unchanged.
#include "engine/content/MappedFile.h"
#include "engine/content/FileLoader.h"
#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using tarvel2d::FileLoader;
using tarvel2d::MappedFile;

TEST(MappedFile, AFileOpenedWholeIsMappedAndReadsAsTheFileDoes) {
    const fs::path root = fs::path(::testing::TempDir()) / "mapped-file";
    fs::remove_all(root);
    fs::create_directories(root / "folder");
    const std::string text = "0123456789abcdef";
    std::ofstream(root / "file.bin", std::ios::binary) << text;
    std::ofstream(root / "empty.bin", std::ios::binary);

    FileLoader files;
    auto stream = files.OpenWhole((root / "file.bin").string());
    auto* mapped = dynamic_cast<MappedFile::Stream*>(stream.get());
    ASSERT_NE(mapped, nullptr);
    ASSERT_EQ(mapped->File()->Bytes().size(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->File()->Bytes().data()), text.size()), text);

    // Seeks and tells as an ifstream does: the renderer's plain read asks for the length this way.
    EXPECT_EQ(stream->tellg(), 0);
    stream->seekg(0, std::ios::end);
    EXPECT_EQ(stream->tellg(), static_cast<std::streamoff>(text.size()));
    stream->seekg(10);
    char four[4];
    stream->read(four, 4);
    EXPECT_EQ(std::string(four, 4), "abcd");
    stream->seekg(-2, std::ios::cur);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}), "cdef");
    stream->clear();
    EXPECT_EQ(stream->seekg(99).fail(), true);

    // What cannot be mapped opens as OpenFile would: an empty file as an empty stream, the rest missing.
    auto empty = files.OpenWhole((root / "empty.bin").string());
    EXPECT_EQ(dynamic_cast<MappedFile::Stream*>(empty.get()), nullptr);
    EXPECT_EQ(empty->peek(), std::char_traits<char>::eof());
    EXPECT_THROW(files.OpenWhole((root / "folder").string()), tarvel2d::FileNotFoundException);
    EXPECT_THROW(files.OpenWhole((root / "absent.bin").string()), tarvel2d::FileNotFoundException);
    EXPECT_EQ(MappedFile::Open((root / "empty.bin").string()), nullptr);
    EXPECT_EQ(MappedFile::Open((root / "folder").string()), nullptr);
    fs::remove_all(root);
}

} // namespace
