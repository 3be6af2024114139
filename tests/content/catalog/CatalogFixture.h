#pragma once

#include "content/trace/DiagnosticTrace.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"

#include "engine/util/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace catalog_test {

// Every log entry, whatever its level.
class RecordingLog : public tarvel2d::ILoggerFactory {
public:
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }
    std::vector<tarvel2d::LogEntry> Entries;
};

// A game running headless on the build folder's generated content, with the diagnostic trace and the
// log recorded.
class CatalogFixture : public testing::Test {
protected:
    CatalogFixture() {
        tarvel2d::Log::SetFactory(log);
        lumbrix::DiagnosticTrace::SetSink([this](const std::string& line) { traces.push_back(line); });
        platform.Start(game);
    }
    ~CatalogFixture() override {
        lumbrix::DiagnosticTrace::SetSink({});
        tarvel2d::Log::SetFactory(nullptr);
    }

    // Entries of the named event ("ResourceFallback").
    int LogCount(const std::string& event) const {
        int count = 0;
        for (const auto& entry : log->Entries)
            count += entry.Event.Name == event;
        return count;
    }

    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::vector<std::string> traces;
    lumbrix::HeadlessPlatform platform{64, 64, LUMBRIX_BUILD_DIR};
    lumbrix::HeadlessGame game;
};

} // namespace catalog_test
