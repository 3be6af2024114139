#pragma once

// Shared pieces of the fuzz targets: in-memory files, a renderer that makes plain textures and
// faces, a log that keeps entries, and the way a target states which errors are documented.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/content/IFileLoader.h"
#include "engine/graphics/IFontFace.h"
#include "engine/graphics/ITexture.h"
#include "engine/scene/NullRenderer.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

namespace lumbrix::fuzz {

// The input as text (bytes as they are, NULs included).
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits at every occurrence of separator; always at least one part.
inline std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A fault the fuzzer must report: prints the reason and aborts, so the input is kept.
[[noreturn]] inline void Fail(const std::string& reason) {
    std::fprintf(stderr, "fuzz check failed: %s\n", reason.c_str());
    std::abort();
}

inline void Check(bool condition, const std::string& reason) {
    if (!condition) {
        Fail(reason);
    }
}

// Runs body; an exception of one of the listed (documented) kinds is the reader's answer to bad
// input and returns true. Anything else escapes and ends the run as a crash.
template <typename... Documented, typename Body> bool Refused(Body&& body) {
    try {
        body();
        return false;
    } catch (const std::exception& error) {
        if ((... || (dynamic_cast<const Documented*>(&error) != nullptr))) {
            return true;
        }
        Fail(std::string("undocumented error ") + typeid(error).name() + ": " + error.what());
    }
}

// Files held in memory by path. A missing path ending in one of OpenEmpty's endings ("" for every
// path) opens as an empty file, so that a fuzzed file name does not end a read early.
class MemoryFiles : public tarvel2d::IFileLoader {
public:
    std::map<std::string, std::string> Files;
    std::vector<std::string> OpenEmpty;

    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        auto found = Files.find(path);
        if (found != Files.end()) {
            return std::make_unique<std::istringstream>(found->second);
        }
        for (const std::string& ending : OpenEmpty) {
            if (path.ends_with(ending)) {
                return std::make_unique<std::istringstream>(std::string());
            }
        }
        throw tarvel2d::FileNotFoundException(path, path);
    }
};

class PlainTexture : public tarvel2d::ITexture {
public:
    const std::string& Name() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    int Width() const override { return 64; }
    int Height() const override { return 64; }
    bool IsDisposed() const override { return disposed_; }
    void Dispose() override { disposed_ = true; }

private:
    std::string name_;
    bool disposed_ = false;
};

class PlainFontFace : public tarvel2d::IFontFace {
public:
    tarvel2d::FontMetrics GetMetrics(float size) const override { return {-0.8f * size, 0.2f * size}; }
    float MeasureText(const std::string& text, float size) const override {
        return static_cast<float>(text.size()) * 0.5f * size;
    }
    bool IsDisposed() const override { return disposed_; }
    void Dispose() override { disposed_ = true; }

private:
    bool disposed_ = false;
};

// Makes a texture or a face from any stream; draws nothing.
class PlainRenderer : public tarvel2d::NullRenderer {
public:
    std::shared_ptr<tarvel2d::ITexture> CreateTexture(std::istream&) override {
        return std::make_shared<PlainTexture>();
    }
    std::shared_ptr<tarvel2d::IFontFace> CreateFontFace(std::istream&, int) override {
        return std::make_shared<PlainFontFace>();
    }
};

// Keeps the log entries of one input (install with tarvel2d::Log::SetFactory).
class KeptLog : public tarvel2d::ILoggerFactory {
public:
    std::vector<tarvel2d::LogEntry> Entries;

    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }
};

} // namespace lumbrix::fuzz
