/*
 * Reads and writes preference files in one folder with POSIX calls. Read opens the file without
 * blocking, refuses anything that is not a regular file or is too large, reads it whole, and hands
 * the bytes to Decode. Decode picks a UTF-32, UTF-16 or UTF-8 decoder by the byte-order mark, and
 * each decoder re-encodes through AppendUtf8, putting U+FFFD where input is invalid. Write goes
 * through a temporary file beside the target, which is flushed, closed and renamed over it, and
 * then the folder is flushed. KeepDamaged renames a file aside, and every failure becomes an
 * IOException with a message from Failure.
 */
#include "progress/FilePreferenceStore.h"

#include "engine/util/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Produces "Could not <action> <path>: <system message>."; errors are passed in, so callers must
// save errno before any call that could change it.
std::string Failure(const std::string& action, const fs::path& path, int error) {
    return "Could not " + action + " " + path.string() + ": " + std::strerror(error) + ".";
}

// Encodes one code point as one to four bytes; for example, U+FFFD becomes EF BF BD. The callers
// in this file never pass anything above 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

constexpr uint32_t Replacement = 0xFFFD;

// Copies valid sequences through byte for byte. An invalid sequence costs exactly one input byte
// per U+FFFD.
std::string DecodeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        uint32_t point = 0;
        uint32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            // Continuation bytes (0x80–0xBF) and bytes from 0xF8 upward leave length at 0, so they
            // are treated as invalid.
            length = 4, point = lead & 0x07, minimum = 0x10000;
        }
        // A sequence that is cut off by the end of the input is invalid.
        bool valid = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms. For example, C0 80 decodes to 0, which is below
        // 0x80, so each of its two bytes becomes a U+FFFD. Surrogate values and values above
        // 0x10FFFF are rejected as well.
        valid = valid && point >= minimum && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            AppendUtf8(out, Replacement);
            // Moving on by one byte lets the next byte start a fresh attempt, so a bad lead byte
            // does not swallow the valid text after it.
            ++i;
        }
    }
    return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unitAt = [&](size_t at) -> uint32_t {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        // Combines two bytes into one 16-bit unit in the byte order chosen by the mark.
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    size_t i = 0;
    while (i + 1 < bytes.size()) {
        uint32_t unit = unitAt(i);
        i += 2;
        // A high surrogate followed by a low one forms one code point; for example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < bytes.size()) {
            uint32_t low = unitAt(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        // A lone surrogate becomes U+FFFD. A unit that follows a high surrogate without being a
        // low one has not been consumed, so it is decoded on its own in the next pass.
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? Replacement : unit);
    }
    // A single odd trailing byte becomes one U+FFFD.
    if (i < bytes.size()) {
        AppendUtf8(out, Replacement);
    }
    return out;
}

std::string DecodeUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        uint32_t point = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Reads the four bytes most significant first, whichever byte order the mark chose.
            const auto byte = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            point = (point << 8) | byte;
        }
        AppendUtf8(out, point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ? Replacement : point);
    }
    // One to three leftover bytes together become a single U+FFFD.
    if (i < bytes.size()) {
        AppendUtf8(out, Replacement);
    }
    return out;
}

// Negative descriptors are skipped, and the result of close is not checked.
void CloseQuietly(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

} // namespace

std::string FilePreferenceStore::Decode(std::string_view bytes) {
    // The UTF-32 marks are tested first because the little-endian UTF-32 mark begins with the
    // UTF-16 one, FF FE. The length is given explicitly because the mark contains NUL bytes.
    if (bytes.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) {
        return DecodeUtf32(bytes.substr(4), true);
    }
    if (bytes.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) {
        return DecodeUtf32(bytes.substr(4), false);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return DecodeUtf16(bytes.substr(2), true);
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return DecodeUtf16(bytes.substr(2), false);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return DecodeUtf8(bytes.substr(3));
    }
    // With no mark the input is read as UTF-8, and a leading EF BB BF is dropped from the result.
    return DecodeUtf8(bytes);
}

std::optional<std::string> FilePreferenceStore::Read(const std::string& fileName) {
    const fs::path path = fs::path(directory_) / fileName;
    // Without O_NONBLOCK a FIFO would wait for a writer that never comes.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing file, or a path part that is not a folder, counts as "no file" rather than an
        // error.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw tarvel2d::IOException(Failure("read", path, errno));
    }
    // Closes the descriptor before throwing so that it does not stay open.
    auto refuse = [&](const std::string& why) {
        CloseQuietly(descriptor);
        throw tarvel2d::IOException("Could not read " + path.string() + ": " + why + ".");
    };
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        // errno is saved before CloseQuietly, because close may overwrite it.
        int error = errno;
        CloseQuietly(descriptor);
        throw tarvel2d::IOException(Failure("read", path, error));
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    const auto tooLarge = "it is larger than the " + std::to_string(MaxFileBytes / (1024 * 1024)) +
                          " MiB a preference file may hold";
    // The size reported by stat is checked before reading, and the byte count is checked again
    // during the loop.
    if (static_cast<uint64_t>(status.st_size) > MaxFileBytes) {
        refuse(tooLarge);
    }
    std::string bytes;
    // The buffer is reserved from the size stat reported, which is at most MaxFileBytes (16 MiB).
    bytes.reserve(static_cast<size_t>(status.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            // A read interrupted by a signal is simply retried.
            if (errno == EINTR) {
                continue;
            }
            int error = errno;
            CloseQuietly(descriptor);
            throw tarvel2d::IOException(Failure("read", path, error));
        }
        if (count == 0) {
            break;
        }
        // The file may grow while it is read.
        if (bytes.size() + static_cast<size_t>(count) > MaxFileBytes) {
            refuse(tooLarge);
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
    CloseQuietly(descriptor);
    return Decode(bytes);
}

void FilePreferenceStore::Write(const std::string& fileName, const std::string& text) {
    const fs::path folder(directory_);
    std::error_code created;
    // An existing folder is not an error; the error code is set only when creation fails.
    fs::create_directories(folder, created);
    if (created) {
        throw tarvel2d::IOException(Failure("create", folder, created.value()));
    }
    const fs::path path = folder / fileName;
    const fs::path temporary = folder / (fileName + TemporarySuffix);
    // A ".tmp" left by a run that was killed, or anything else by that name, goes first; the new
    // one is created afresh so it never writes through a link.
    ::unlink(temporary.c_str());
    // With O_EXCL and O_NOFOLLOW, the open fails if anything reappeared under the temporary name
    // after the unlink. The 0644 mode is further limited by the process umask.
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) {
        throw tarvel2d::IOException(Failure("write", temporary, errno));
    }
    // Closes the descriptor, deletes the temporary file and throws, which leaves the target file
    // as it was.
    auto fail = [&](int error, const fs::path& subject) {
        CloseQuietly(descriptor);
        ::unlink(temporary.c_str());
        throw tarvel2d::IOException(Failure("write", subject, error));
    };
    size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno, temporary);
        }
        written += static_cast<size_t>(count);
    }
    // The new contents are flushed to disk before the rename, so the name never points at a file
    // that is only partly written.
    if (::fsync(descriptor) != 0) {
        fail(errno, temporary);
    }
    int closing = ::close(descriptor);
    // Set to -1 so that a later fail does not close the same descriptor a second time.
    descriptor = -1;
    if (closing != 0) {
        fail(errno, temporary);
    }
    // On one file system, rename replaces the target in a single step, so a reader sees either the
    // old file or the new one.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fail(errno, path);
    }
    // The rename itself reaches the disk with the folder.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder cannot be opened or flushed, this is not reported; by this point the rename
    // has already succeeded.
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

void FilePreferenceStore::KeepDamaged(const std::string& fileName) {
    const fs::path path = fs::path(directory_) / fileName;
    const fs::path kept = fs::path(directory_) / (fileName + DamagedSuffix);
    // The rename replaces any existing ".corrupt" file. ENOENT means the file is already gone,
    // which is not an error.
    if (::rename(path.c_str(), kept.c_str()) != 0 && errno != ENOENT) {
        throw tarvel2d::IOException(Failure("keep", path, errno));
    }
}

} // namespace lumbrix
