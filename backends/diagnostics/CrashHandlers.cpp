/*
 * Holds the logger factory to close on a crash and routes failures that nothing caught into one
 * report: a critical log entry, closing the logs, then the crash dialog. Report is guarded by an
 * atomic flag, so a report that starts while another runs returns without doing anything. Describe
 * builds the dialog text, looking inside a plain aggregate exception for the first failure that is
 * not itself an aggregate.
 */
#include "backends/diagnostics/CrashHandlers.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "engine/util/WorkerPool.h"
#include "backends/diagnostics/CrashDialog.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace lumbrix {

using tarvel2d::Log;
using tarvel2d::LogLevel;

namespace {

// 1 while a report runs; the compare-exchange from 0 lets one caller in at a time.
std::atomic<int> reporting{0};

std::mutex& FactoryLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<LoggerFactory>& HeldFactory() {
    static std::shared_ptr<LoggerFactory> factory;
    return factory;
}

// Rethrows to learn the type, since an exception_ptr cannot be inspected otherwise; a null pointer
// gives false.
bool IsStdException(const std::exception_ptr& error) {
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception&) {
        return true;
    } catch (...) {
        return false;
    }
}

// An aggregate's failures with nested aggregates opened, breadth first as they are met; null
// when the error is not exactly an aggregate (a type derived from one keeps its own message).
std::exception_ptr FirstFlattenedFailure(const std::exception_ptr& error) {
    const tarvel2d::AggregateException* top = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const tarvel2d::AggregateException& aggregate) {
        if (typeid(aggregate) != typeid(tarvel2d::AggregateException)) {
            return nullptr;
        }
        top = &aggregate;
    } catch (...) {
        return nullptr;
    }
    // The exception object lives as long as error does, so the pointer stays valid here.
    std::vector<const tarvel2d::AggregateException*> toOpen{top};
    // An index rather than an iterator, because opening an aggregate appends to toOpen and may
    // reallocate it. For Aggregate{Aggregate{A}, B}, the nested aggregate is queued and B is
    // returned before A is reached.
    for (size_t next = 0; next < toOpen.size(); ++next) {
        for (const std::exception_ptr& inner : toOpen[next]->InnerExceptions()) {
            if (!inner) {
                continue;
            }
            try {
                std::rethrow_exception(inner);
            } catch (const tarvel2d::AggregateException& nested) {
                toOpen.push_back(&nested);
                continue;
            } catch (...) {
            }
            return inner;
        }
    }
    return nullptr;
}

} // namespace

void CrashHandlers::Configure(std::shared_ptr<LoggerFactory> factory) {
    std::lock_guard guard(FactoryLock());
    HeldFactory() = std::move(factory);
}

void CrashHandlers::Install() {
    std::set_terminate(&CrashHandlers::OnUnhandled);
    tarvel2d::WorkerPool::SetUnobservedHandler(&CrashHandlers::OnUnobserved);
}

void CrashHandlers::ReportFatal(const std::exception_ptr& error) {
    Report(CrashPayload::Of(error), true);
}

void CrashHandlers::Report(const CrashPayload& payload, bool terminating) {
    int expected = 0;
    if (!reporting.compare_exchange_strong(expected, 1)) {
        return;
    }
    try {
        auto logger = Log::For("Lumbrix.Host");
        if (IsStdException(payload.Error)) {
            logger.Critical("Unhandled", "Unhandled exception, terminating={Terminating}", terminating,
                            payload.Error);
        } else if (logger.IsEnabled(LogLevel::Critical)) {
            logger.Critical("UnhandledPayload", "Unhandled failure, terminating={Terminating}: {Payload}",
                            terminating, payload.Text.value_or("(none)"));
        }
        // Closed before the dialog, so the log file is complete before the dialog waits for the
        // player.
        CloseLogs();
        CrashDialog::Show(Describe(payload));
    } catch (...) {
        // A report must never fail in turn.
    }
    // Back to 0, so a later failure can report again.
    reporting.exchange(0);
}

void CrashHandlers::CloseLogs() {
    // The facade is cleared first, so no log call reaches the factory while it is being disposed.
    Log::SetFactory(nullptr);
    std::shared_ptr<LoggerFactory> factory;
    {
        std::lock_guard guard(FactoryLock());
        factory = std::move(HeldFactory());
        HeldFactory().reset();
    }
    if (factory) {
        // Disposed outside the lock and only once, since the held pointer is empty after the first
        // call.
        factory->Dispose();
    }
}

std::string CrashHandlers::Describe(const CrashPayload& payload) {
    std::string detail;
    if (IsStdException(payload.Error)) {
        // An aggregate (every renderer failed) says more through the first failure it holds.
        std::exception_ptr first = FirstFlattenedFailure(payload.Error);
        // When the aggregate holds no such failure, the aggregate itself is described.
        detail = tarvel2d::DescribeException(first ? first : payload.Error);
    } else if (payload.Text && !payload.Text->empty()) {
        detail = *payload.Text;
    } else {
        detail = "Unknown failure.";
    }
    std::string note = CrashDialog::HasFileLog() ? "A log of this session has been saved."
                                                 : "A log file could not be saved for this session.";
    return "The game stopped unexpectedly.\n\n" + detail + "\n\n" + note;
}

void CrashHandlers::OnUnhandled() {
    std::exception_ptr error = std::current_exception();
    if (IsStdException(error)) {
        Report(CrashPayload::Of(error), true);
    } else {
        // A thrown value that is not a std::exception is reported with no text, which Describe
        // shows as "Unknown failure."
        Report(CrashPayload::OfText(std::nullopt), true);
    }
    // A terminate handler must not return, so the process ends here even when this report was
    // skipped.
    std::abort();
}

void CrashHandlers::OnUnobserved(const std::exception_ptr& error) {
    try {
        Log::For("Lumbrix.Host").Error("Unobserved", "Unobserved task exception", error);
    } catch (...) {
        // Nothing more to do for a failure nobody waited for.
    }
}

// Clears the guard, the unobserved handler and the held factory, so one test's report does not
// affect the next; the terminate handler stays installed.
void CrashHandlers::ResetForTests() {
    reporting.store(0);
    tarvel2d::WorkerPool::SetUnobservedHandler(nullptr);
    std::lock_guard guard(FactoryLock());
    HeldFactory().reset();
}

} // namespace lumbrix
