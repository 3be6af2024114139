#include "content/trace/DiagnosticTrace.h"

#include "engine/util/Log.h"

#include <cstdio>

namespace lumbrix {

namespace {

DiagnosticTrace::Sink& CurrentSink() {
    static DiagnosticTrace::Sink sink;
    return sink;
}

} // namespace

void DiagnosticTrace::Write(const std::string& line) {
    // A copy, so a sink that replaces itself while writing stays alive for the call.
    Sink sink = CurrentSink();
    if (sink)
        sink(line);
}

void DiagnosticTrace::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

DiagnosticTrace::Sink DiagnosticTrace::StandardError() {
    return [](const std::string& line) {
        std::fprintf(stderr, "trace: %s\n", line.c_str());
        std::fflush(stderr);
    };
}

DiagnosticTrace::Sink DiagnosticTrace::DebugLog() {
    return [](const std::string& line) {
        tarvel2d::Log::For("Lumbrix.Content").Debug("ContentTrace", "{Line}", line);
    };
}

} // namespace lumbrix
