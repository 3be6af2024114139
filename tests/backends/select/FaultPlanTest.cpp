/*
 * Tests FaultPlan, which parses specs of the form KIND:POINT or KIND:POINT#N into faults and hands
 * out callbacks that inject failures. Each For(kind) call counts one more attempt of that kind.
 * Its callback throws InvalidOperationException at a point whose unfired fault targets that
 * attempt number, then marks that fault fired. Copies of a plan share the counts and fired flags.
 * Fire turns one callback call into its message, empty when nothing was thrown.
 */
#include "backends/graphics/FaultPlan.h"
#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using K = GraphicsBackendKind;

namespace {

// The message of what the callback throws, or "" when it returns.
std::string Fire(const FaultPlan::Callback& callback, const std::string& point) {
    // Only InvalidOperationException is turned into a message; any other throw reaches the test.
    try {
        callback(point);
        return "";
    } catch (const tarvel2d::InvalidOperationException& error) {
        return error.what();
    }
}

TEST(FaultPlanTest, ParsesKindPointAndOccurrence) {
    struct Case {
        std::string spec;
        K kind;
        std::string point;
        int occurrence;
    };
    // Kind names ignore case and gl and opengl both mean OpenGL. A missing #N means the first
    // attempt, leading zeros read as decimal, and the largest 32-bit int is accepted.
    const Case cases[] = {
        {"METAL:after-device", K::Metal, "after-device", 1},
        {"gl:before-surface", K::OpenGL, "before-surface", 1},
        {"opengl:after-surface#3", K::OpenGL, "after-surface", 3},
        {"Software:after-device#2147483647", K::Software, "after-device", 2147483647},
        {"angle:after-surface#07", K::Angle, "after-surface", 7},
    };
    for (const Case& c : cases) {
        FaultPlan::Fault fault = FaultPlan::ParseOne(c.spec);
        EXPECT_EQ(fault.Kind, c.kind) << c.spec;
        EXPECT_EQ(fault.Point, c.point) << c.spec;
        EXPECT_EQ(fault.Occurrence, c.occurrence) << c.spec;
        // A freshly parsed fault has not fired.
        EXPECT_FALSE(fault.Fired);
    }
}

TEST(FaultPlanTest, MalformedValuesFailTheWholeParseQuotingTheValue) {
    // Rejected: a point in the wrong case, no point, zero, a sign, a space, an empty count,
    // 2147483648 past the int range, the kind auto, an empty kind, an extra field and a second
    // count.
    for (const std::string spec :
         {"metal:After-Device", "metal", "metal:after-device#0", "metal:after-device#x",
          "metal:after-device#+1", "metal:after-device#", "metal:after-device# 1",
          "metal:after-device#2147483648", "auto:after-device", ":after-device", "metal:after-device:x", "",
          "metal:after-device#1#2"}) {
        try {
            // The good spec comes first to show that one bad entry fails the whole list, while the
            // message quotes only the bad one.
            FaultPlan::Parse({"gl:after-device", spec});
            ADD_FAILURE() << spec;
        } catch (const tarvel2d::ArgumentException& error) {
            EXPECT_EQ(
                std::string(error.what()),
                "Could not read the fault '" + spec +
                    "'. Expected KIND:POINT or KIND:POINT#N, with KIND metal, vulkan, angle, gl, opengl or "
                    "software and POINT after-device, before-surface, after-surface.");
        }
    }
}

TEST(FaultPlanTest, EachFaultFiresOnceOnItsAttemptAndPoint) {
    FaultPlan plan = FaultPlan::Parse(
        {"gl:after-device", "gl:after-device", "software:before-surface#2", "opengl:after-surface#2"});

    // First OpenGL attempt: only after-device fires, from the #1 fault.
    FaultPlan::Callback gl1 = plan.For(K::OpenGL);
    EXPECT_EQ(Fire(gl1, "before-surface"), "");
    EXPECT_EQ(Fire(gl1, "after-device"), "Injected failure at OpenGL:after-device#1.");
    // The twin targets the same attempt and point, which a device reaches only once.
    EXPECT_EQ(Fire(gl1, "after-surface"), "");

    FaultPlan::Callback software1 = plan.For(K::Software);
    EXPECT_EQ(Fire(software1, "before-surface"), "");
    // Each For call is a new attempt, so the #2 fault waits for this second Software callback.
    FaultPlan::Callback software2 = plan.For(K::Software);
    EXPECT_EQ(Fire(software2, "before-surface"), "Injected failure at Software:before-surface#2.");
    // Already fired, so the same point is now silent.
    EXPECT_EQ(Fire(software2, "before-surface"), "");

    // Counting is per kind, and copies of the options share the plan.
    FaultPlan copy = plan;
    // The copy's call is the second OpenGL attempt, so the after-surface#2 fault fires there.
    FaultPlan::Callback gl2 = copy.For(K::OpenGL);
    EXPECT_EQ(Fire(gl2, "after-device"), "");
    // Points are matched case-sensitively at fire time too.
    EXPECT_EQ(Fire(gl2, "After-Surface"), "");
    EXPECT_EQ(Fire(gl2, "after-surface"), "Injected failure at OpenGL:after-surface#2.");
    FaultPlan::Callback gl3 = plan.For(K::OpenGL);
    // The third OpenGL attempt, counted through the original plan, finds nothing left.
    EXPECT_EQ(Fire(gl3, "after-surface"), "");

    std::vector<FaultPlan::Fault> faults = plan.Faults();
    ASSERT_EQ(faults.size(), 4u);
    EXPECT_TRUE(faults[0].Fired);
    // The twin never fired.
    EXPECT_FALSE(faults[1].Fired);
    EXPECT_TRUE(faults[2].Fired);
    EXPECT_TRUE(faults[3].Fired);
}

TEST(FaultPlanTest, AnEmptyPlanNeverFires) {
    // An empty list parses to a plan with no faults.
    FaultPlan plan = FaultPlan::Parse({});
    EXPECT_TRUE(plan.Empty());
    for (K kind : {K::Vulkan, K::Metal, K::OpenGL, K::Angle, K::Software}) {
        FaultPlan::Callback callback = plan.For(kind);
        for (const std::string& point : FaultPlan::Points()) {
            EXPECT_EQ(Fire(callback, point), "");
        }
    }
}

} // namespace
