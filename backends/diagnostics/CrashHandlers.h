#pragma once

#include "backends/diagnostics/LoggerFactory.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace lumbrix {

// What ended the run: an exception, or a failure that only has a text (or nothing at all).
struct CrashPayload {
    std::exception_ptr Error;
    std::optional<std::string> Text;

    static CrashPayload Of(std::exception_ptr error) { return {std::move(error), std::nullopt}; }
    static CrashPayload OfText(std::optional<std::string> text) { return {nullptr, std::move(text)}; }
};

// The last line of defence: logs what nothing caught, closes the log and shows the crash dialog.
// Reports may start on any thread; one runs at a time and the others are dropped.
class CrashHandlers {
public:
    // The factory to close when a report runs (nothing after a report has closed it).
    static void Configure(std::shared_ptr<LoggerFactory> factory);
    // Routes uncaught exceptions (std::terminate, on any thread) to Report, then aborts, and errors
    // of worker jobs nobody waited for to OnUnobserved.
    static void Install();

    static void ReportFatal(const std::exception_ptr& error);
    // Points the log facade at nothing and closes the configured factory (flushing the log file).
    static void CloseLogs();
    static void Report(const CrashPayload& payload, bool terminating);
    static std::string Describe(const CrashPayload& payload);

    // The terminate handler: reports the exception in flight and aborts.
    [[noreturn]] static void OnUnhandled();
    // For work on other threads whose failure nobody collected: logged, no dialog.
    static void OnUnobserved(const std::exception_ptr& error);

    static void ResetForTests();
};

} // namespace lumbrix
