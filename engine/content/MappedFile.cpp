/*
 * Maps a file read-only with POSIX calls and wraps the mapping in an istream whose buffer reads
 * straight from the mapped pages. Each stream holds a shared reference to its file, so the mapping
 * outlives every reader. The pages are unmapped when the last reference drops.
 */
#include "engine/content/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel2d {

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    void* data = MAP_FAILED;
    // Empty and non-regular files are never mapped, because mmap rejects a zero length; data stays
    // MAP_FAILED and Open returns null.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    // The descriptor is already closed here; the mapping stays usable without it.
    if (data == MAP_FAILED) {
        return nullptr;
    }
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const uint8_t*>(data), static_cast<std::size_t>(info.st_size)));
}

MappedFile::~MappedFile() {
    ::munmap(const_cast<uint8_t*>(data_), size_);
}

MappedFile::Stream::Stream(std::shared_ptr<const MappedFile> file)
    : std::istream(nullptr), file_(std::move(file)), buffer_(file_->Bytes()) {
    // rdbuf is set in the body because buffer_ is a member, and members are built after the
    // istream base; handing it to the base constructor would pass an unbuilt object.
    rdbuf(&buffer_);
}

MappedFile::Stream::Buffer::Buffer(std::span<const uint8_t> bytes) {
    // The get area is only ever read.
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    setg(begin, begin, begin + bytes.size());
}

std::streambuf::pos_type MappedFile::Stream::Buffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                             std::ios_base::openmode which) {
    if ((which & std::ios_base::in) == 0) {
        return pos_type(off_type(-1));
    }
    const off_type size = egptr() - eback();
    // End-relative seeks count from the size: seeking -4 from the end of a 10-byte mapping gives
    // target 6, and a target past either end fails without moving.
    const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : size;
    const off_type target = base + offset;
    if (target < 0 || target > size) {
        return pos_type(off_type(-1));
    }
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

std::streambuf::pos_type MappedFile::Stream::Buffer::seekpos(pos_type position,
                                                             std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

} // namespace tarvel2d
