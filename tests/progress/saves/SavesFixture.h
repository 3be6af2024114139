/*
 * Test doubles and a base fixture for the saving code. FakeStore keeps files in memory and can
 * fail reads or writes on demand; it records each write attempt stamped with the test's clock.
 * FolderStore forwards every call to a FakeStore that the test keeps. SavesTest gives Preferences
 * a fresh FakeStore and a clock that reads the fixture's Now, and installs a RecordingLog as the
 * log factory. It undoes this after each test, so the statics of Preferences and UserData never
 * carry over.
 */
#pragma once

#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "progress/IPreferenceStore.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace lumbrix::test::saves {

// Keeps every log entry.
class RecordingLog : public tarvel2d::ILoggerFactory {
public:
    // Every category and level is enabled, so Debug entries such as Saved are recorded as well.
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override { Entries.push_back(entry); }

    // "Event: message" of each entry of the preference category.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& entry : Entries) {
            // Only the preference category is kept here; tests that need other categories read
            // Entries directly.
            if (entry.Category == "Lumbrix.Preferences") {
                lines.push_back(entry.Event.Name + ": " + entry.Message);
            }
        }
        return lines;
    }

    std::vector<tarvel2d::LogEntry> Entries;
};

// Files in memory; writes of the named files (or of all) fail, each attempt noted with the time.
class FakeStore : public IPreferenceStore {
public:
    explicit FakeStore(std::string directory = "memory") : directory_(std::move(directory)) {}
    std::string TypeName() const override { return "FakeStore"; }
    const std::string& Directory() const override { return directory_; }
    // Unreadable takes precedence over Exhausting; a name found in neither set and absent from
    // Files gives nullopt, not an error.
    std::optional<std::string> Read(const std::string& fileName) override {
        if (Unreadable.count(fileName) != 0) {
            throw tarvel2d::IOException("Could not read " + fileName + ": Input/output error.");
        }
        if (Exhausting.count(fileName) != 0) {
            throw std::bad_alloc();
        }
        auto found = Files.find(fileName);
        return found == Files.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void Write(const std::string& fileName, const std::string& text) override {
        // The attempt is recorded before the failure check, so failed writes appear too; without a
        // clock the time is 0.
        Attempts.push_back(fileName + "@" + std::to_string(Clock != nullptr ? *Clock : 0));
        if (FailAll || Failing.count(fileName) != 0) {
            throw tarvel2d::IOException("Could not write " + fileName + ": No space left on device.");
        }
        Files[fileName] = text;
    }
    // The current text is copied over any earlier .corrupt file and the original is erased; a
    // missing file is left as it is.
    void KeepDamaged(const std::string& fileName) override {
        auto found = Files.find(fileName);
        if (found != Files.end()) {
            Files[fileName + ".corrupt"] = found->second;
            Files.erase(fileName);
        }
    }

    std::map<std::string, std::string> Files;
    std::set<std::string> Failing;
    std::set<std::string> Unreadable;
    std::set<std::string> Exhausting; // reading them runs out of memory
    bool FailAll = false;
    std::vector<std::string> Attempts;
    // It points at the fixture's Now, which must outlive the store.
    const int64_t* Clock = nullptr;

private:
    std::string directory_;
};

// A save folder's store that is one of the test's fake stores, which outlives it.
class FolderStore : public IPreferenceStore {
public:
    explicit FolderStore(FakeStore& store) : store_(store) {}
    std::string TypeName() const override { return store_.TypeName(); }
    const std::string& Directory() const override { return store_.Directory(); }
    std::optional<std::string> Read(const std::string& fileName) override { return store_.Read(fileName); }
    void Write(const std::string& fileName, const std::string& text) override { store_.Write(fileName, text); }
    void KeepDamaged(const std::string& fileName) override { store_.KeepDamaged(fileName); }

private:
    // This is a reference, so the FakeStore must outlive this store.
    FakeStore& store_;
};

// Fresh statics around each test: a fake store, a clock the test moves, a recording log.
class SavesTest : public ::testing::Test {
protected:
    // Both statics are reset before the new store is installed; the raw pointer is taken before
    // ownership passes to Preferences.
    void SetUp() override {
        Preferences::Reset();
        UserData::ResetInstance();
        auto store = std::make_unique<FakeStore>();
        Store = store.get();
        Store->Clock = &Now;
        Preferences::SetStore(std::move(store));
        // The store's stamps and the save policy read the same Now, so moving it moves both.
        Preferences::SetClock([this] { return Now; });
        Log = std::make_shared<RecordingLog>();
        tarvel2d::Log::SetFactory(Log);
    }
    // Unhooks the log and resets both statics so the next test starts clean.
    void TearDown() override {
        tarvel2d::Log::SetFactory(nullptr);
        UserData::ResetInstance();
        Preferences::Reset();
    }

    // Not owned: after SetStore the store belongs to Preferences.
    FakeStore* Store = nullptr;
    int64_t Now = 0;
    std::shared_ptr<RecordingLog> Log;
};

} // namespace lumbrix::test::saves
