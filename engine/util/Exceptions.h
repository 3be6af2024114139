#pragma once

#include <any>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvel2d {

// Every failure is a typed exception whose what() is the fixed English message, so callers
// can decide by kind (retry on IO, skip on invalid data, ...) and tests can compare messages.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

class ObjectDisposedException : public InvalidOperationException {
public:
    explicit ObjectDisposedException(const std::string& objectName)
        : InvalidOperationException("Cannot access a disposed object.\nObject name: '" + objectName + "'."),
          objectName_(objectName) {}
    // A specific message, followed by the object's name.
    ObjectDisposedException(const std::string& objectName, const std::string& message)
        : InvalidOperationException(message + "\nObject name: '" + objectName + "'."),
          objectName_(objectName) {}
    const std::string& ObjectName() const { return objectName_; }

private:
    std::string objectName_;
};

// The parameter name travels beside the message; what() is the message alone.
class ArgumentException : public Exception {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : Exception(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName,
                                   const std::string& message = "Value cannot be null.")
        : ArgumentException(message, std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(
        std::string paramName,
        const std::string& message = "Specified argument was out of the range of valid values.")
        : ArgumentException(message, std::move(paramName)) {}
    // With the offending value, which travels beside the message (empty when not given).
    ArgumentOutOfRangeException(std::string paramName, std::any actualValue, const std::string& message)
        : ArgumentException(message, std::move(paramName)), actualValue_(std::move(actualValue)) {}
    const std::any& ActualValue() const { return actualValue_; }

private:
    std::any actualValue_;
};

class IndexOutOfRangeException : public Exception {
public:
    explicit IndexOutOfRangeException(
        const std::string& message = "Index was outside the bounds of the array.")
        : Exception(message) {}
};

class FormatException : public Exception {
public:
    using Exception::Exception;
};

class OverflowException : public Exception {
public:
    using Exception::Exception;
};

class KeyNotFoundException : public Exception {
public:
    using Exception::Exception;
};

class NotImplementedException : public Exception {
public:
    explicit NotImplementedException(
        const std::string& message = "The method or operation is not implemented.")
        : Exception(message) {}
};

class NotSupportedException : public Exception {
public:
    explicit NotSupportedException(const std::string& message = "Specified method is not supported.")
        : Exception(message) {}
};

class InvalidDataException : public Exception {
public:
    using Exception::Exception;
};

class IOException : public Exception {
public:
    using Exception::Exception;
};

class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(const std::string& message, std::string fileName = {})
        : IOException(message), fileName_(std::move(fileName)) {}
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

class DirectoryNotFoundException : public IOException {
public:
    using IOException::IOException;
};

class UnauthorizedAccessException : public Exception {
public:
    using Exception::Exception;
};

class TimeoutException : public Exception {
public:
    using Exception::Exception;
};

// Memory ran out while making something; the original failure travels as the cause.
class InsufficientMemoryException : public Exception {
public:
    explicit InsufficientMemoryException(const std::string& message, std::exception_ptr cause = nullptr)
        : Exception(message), cause_(std::move(cause)) {}
    const std::exception_ptr& Cause() const { return cause_; }

private:
    std::exception_ptr cause_;
};

// A value asked for as a kind it is not.
class InvalidCastException : public Exception {
public:
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.")
        : Exception(message) {}
};

// An integer division or remainder by zero.
class DivideByZeroException : public Exception {
public:
    explicit DivideByZeroException(const std::string& message = "Attempted to divide by zero.")
        : Exception(message) {}
};

// The platform the program runs on lacks what was asked for; the message names what.
class PlatformNotSupportedException : public NotSupportedException {
public:
    using NotSupportedException::NotSupportedException;
};

// Several failures reported as one; what() is the summary message alone.
class AggregateException : public Exception {
public:
    AggregateException(const std::string& message, std::vector<std::exception_ptr> inner)
        : Exception(message), inner_(std::move(inner)) {}
    const std::vector<std::exception_ptr>& InnerExceptions() const { return inner_; }

private:
    std::vector<std::exception_ptr> inner_;
};

} // namespace tarvel2d
