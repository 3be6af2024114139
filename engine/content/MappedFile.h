#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <streambuf>
#include <string>

namespace tarvel2d {

// A file mapped read-only into memory: its pages are read when first touched and belong to the
// system's file cache, so a large file (a font collection) costs neither a read nor a copy up front.
class MappedFile {
public:
    // Null when the path is no regular, non-empty file that can be mapped.
    static std::shared_ptr<const MappedFile> Open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const uint8_t> Bytes() const { return {data_, size_}; }

    // A stream over the mapping that hands the mapping itself to a reader that knows it.
    class Stream : public std::istream {
    public:
        explicit Stream(std::shared_ptr<const MappedFile> file);
        const std::shared_ptr<const MappedFile>& File() const { return file_; }

    private:
        class Buffer : public std::streambuf {
        public:
            explicit Buffer(std::span<const uint8_t> bytes);

        protected:
            pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                             std::ios_base::openmode which) override;
            pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
        };

        std::shared_ptr<const MappedFile> file_;
        Buffer buffer_;
    };

private:
    MappedFile(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const uint8_t* data_;
    std::size_t size_;
};

} // namespace tarvel2d
