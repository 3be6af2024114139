#pragma once

#include <istream>
#include <memory>
#include <string>

namespace tarvel2d {

// Opens content files by a path relative to the program's folder. The caller owns the stream.
class IFileLoader {
public:
    virtual ~IFileLoader() = default;

    // A file that cannot be opened raises FileNotFoundException whose message is `path` as passed.
    virtual std::unique_ptr<std::istream> OpenFile(const std::string& path) = 0;
};

} // namespace tarvel2d
