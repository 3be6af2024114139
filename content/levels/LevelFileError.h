#pragma once

#include <exception>
#include <string>
#include <utility>

namespace lumbrix {

// The file a level error came from. An error raised while a level file is read is rethrown as the
// same kind of exception with this mixed in, so callers still catch it by kind and keep its message,
// and whoever reports it can name the file first.
class LevelFileError {
public:
    explicit LevelFileError(std::string path) : path_(std::move(path)) {}
    virtual ~LevelFileError() = default;

    const std::string& FilePath() const { return path_; }

    // Inside a catch block: rethrows the error being handled with the file attached (an error that
    // already names its file, or one of a kind not known here, is rethrown as it is).
    [[noreturn]] static void RethrowIn(const std::string& path);

    // The file of an error that carries one, or nullptr.
    static const std::string* FileOf(const std::exception& error);

    // "<file>: <message>" for an error that carries its file, else (or when the message names the
    // file already) the message alone.
    static std::string Describe(const std::exception& error);

private:
    std::string path_;
};

// An exception of kind E that also names its level file.
template <typename E> class LevelFileException : public E, public LevelFileError {
public:
    LevelFileException(const E& error, std::string path) : E(error), LevelFileError(std::move(path)) {}
};

} // namespace lumbrix
