#pragma once

// The main menu with every chapter open, its seven scenes on the carousel; the shared generator
// seeded before the menu is built.

#include "content/trace/DiagnosticTrace.h"
#include "engine/util/Maths.h"
#include "progress/UserData.h"
#include "tests/flow/menus/MenusFixture.h"

#include <string>
#include <vector>

namespace lumbrix::test::planets {

class PlanetsTest : public menus::MenusTest {
protected:
    void SetUp() override {
        menus::MenusTest::SetUp();
        DiagnosticTrace::SetSink([this](const std::string& line) { Traces.push_back(line); });
    }
    void TearDown() override {
        DiagnosticTrace::SetSink({});
        menus::MenusTest::TearDown();
    }

    static void AllChaptersOpen(UserData& progress) {
        for (int place = 0; place < UserData::PlaceCount; ++place)
            progress.SetLevelData(LevelData{1000, 3}, place);
        progress.SetUnlockedChapters(7);
    }
    void OpenAll() {
        tarvel2d::Maths::Seed(1234);
        OpenMenu(AllChaptersOpen);
    }
    int TraceCount(const std::string& line) const {
        int count = 0;
        for (const std::string& trace : Traces)
            count += trace == line ? 1 : 0;
        return count;
    }

    std::vector<std::string> Traces;
};

} // namespace lumbrix::test::planets
