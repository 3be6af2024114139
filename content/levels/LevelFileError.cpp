/*
 * Attaches a level file's path to exceptions by rethrowing them as LevelFileException<E>, which
 * keeps the original kind E and mixes in LevelFileError. FileOf and Describe later recover that
 * path from any std::exception.
 */
#include "content/levels/LevelFileError.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

namespace {

// Copies the caught error into a new exception of the same static kind that also carries the path.
template <typename E> [[noreturn]] void Throw(const E& error, const std::string& path) {
    throw LevelFileException<E>(error, path);
}

} // namespace

// Must run inside a catch handler, since the bare throw rethrows the exception in flight; with
// none active, std::terminate is called.
void LevelFileError::RethrowIn(const std::string& path) {
    using namespace tarvel2d;
    // Most derived kinds first, so each error keeps its own kind.
    try {
        throw;
    } catch (const LevelFileError&) {
        // An error that is already located is rethrown unchanged, so an inner file's path is not
        // replaced by an outer one.
        throw;
    } catch (const FileNotFoundException& error) {
        // The order matters where one kind derives from another: a base caught first would wrap a
        // derived error as the base kind and lose the derived part.
        Throw(error, path);
    } catch (const DirectoryNotFoundException& error) {
        Throw(error, path);
    } catch (const IOException& error) {
        Throw(error, path);
    } catch (const InvalidDataException& error) {
        Throw(error, path);
    } catch (const FormatException& error) {
        Throw(error, path);
    } catch (const OverflowException& error) {
        Throw(error, path);
    } catch (const IndexOutOfRangeException& error) {
        Throw(error, path);
    } catch (const KeyNotFoundException& error) {
        Throw(error, path);
    } catch (const InvalidOperationException& error) {
        Throw(error, path);
    } catch (const UnauthorizedAccessException& error) {
        Throw(error, path);
    } catch (const ArgumentOutOfRangeException& error) {
        Throw(error, path);
    } catch (const ArgumentNullException& error) {
        Throw(error, path);
    } catch (const ArgumentException& error) {
        Throw(error, path);
    } catch (const InvalidCastException& error) {
        Throw(error, path);
    }
    // Any other kind goes on unchanged rather than losing its kind.
    throw;
}

const std::string* LevelFileError::FileOf(const std::exception& error) {
    // A cross-cast from std::exception to the mixin, which finds the path on any
    // LevelFileException<E>.
    const auto* located = dynamic_cast<const LevelFileError*>(&error);
    return located != nullptr ? &located->FilePath() : nullptr;
}

std::string LevelFileError::Describe(const std::exception& error) {
    const std::string message = error.what();
    const std::string* path = FileOf(error);
    // The prefix is skipped when the message already contains the path, so the file is not named
    // twice.
    if (path == nullptr || message.find(*path) != std::string::npos)
        return message;
    return *path + ": " + message;
}

} // namespace lumbrix
