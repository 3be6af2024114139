#pragma once

#include <functional>
#include <string>

namespace lumbrix {

// The information lines of faults the game tolerates ("Cannot find McDust"), apart from the log
// files. Dropped unless a sink is set: tests record them, probes print them.
class DiagnosticTrace {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void Write(const std::string& line);
    // An empty sink drops the lines again. Main thread only, as the writers.
    static void SetSink(Sink sink);
    // Prints each line as "trace: <line>" on standard error.
    static Sink StandardError();
    // Writes each line to the log at debug level (category "Lumbrix.Content"), so a level's author
    // sees what the game passed over.
    static Sink DebugLog();
};

} // namespace lumbrix
