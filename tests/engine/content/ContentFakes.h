#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/IFileLoader.h"
#include "engine/scene/NullRenderer.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "tests/support/RecordingRenderer.h"

namespace lumbrix::test {

// Files held in memory by path; records every open.
class MemoryFileLoader : public tarvel2d::IFileLoader {
public:
    std::map<std::string, std::string> Files;
    std::vector<std::string> Opened;

    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        Opened.push_back(path);
        auto found = Files.find(path);
        if (found == Files.end())
            throw tarvel2d::FileNotFoundException(path, path);
        return std::make_unique<std::istringstream>(found->second);
    }

    int OpenCount(const std::string& path) const {
        int count = 0;
        for (const auto& p : Opened)
            count += p == path;
        return count;
    }
};

// Makes a 64 × 64 texture from any stream; the stream's text becomes the texture's first name and
// is kept in Texts, so tests can tell which file was read. A stream reading "fail" is refused, "oom"
// runs out of memory, "size W H" makes a texture of that size.
class TextRenderer : public tarvel2d::NullRenderer {
public:
    int Created = 0;
    std::vector<std::string> Texts;

    std::shared_ptr<tarvel2d::ITexture> CreateTexture(std::istream& stream) override {
        std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        if (text == "fail")
            throw tarvel2d::InvalidDataException("not an image");
        if (text == "oom")
            throw std::bad_alloc();
        int width = 64, height = 64;
        if (text.starts_with("size "))
            std::istringstream(text.substr(5)) >> width >> height;
        ++Created;
        Texts.push_back(text);
        return std::make_shared<FakeTexture>(text, width, height);
    }
    std::shared_ptr<tarvel2d::IFontFace> CreateFontFace(std::istream&, int) override { return nullptr; }
};

// Keeps every log entry written while it is installed.
class CapturingLogFactory : public tarvel2d::ILoggerFactory {
public:
    std::vector<tarvel2d::LogEntry> Entries;

    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }

    int Count(const std::string& eventName) const {
        int count = 0;
        for (const auto& e : Entries)
            count += e.Event.Name == eventName;
        return count;
    }
};

} // namespace lumbrix::test
