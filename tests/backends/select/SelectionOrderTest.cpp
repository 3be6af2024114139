/*
 * Tests how graphics kinds are ordered, both for a start and for recovery.
 * BackendSelector::PreferenceOrder gives each known platform its order, or only the forced kind
 * when one is given. GraphicsRecoveryCoordinator::OrderAfter puts the lost kind in front of that
 * same order. GraphicsBackendNames::TryParse turns a command-line name into a kind.
 */
#include "engine/util/Exceptions.h"
#include "backends/graphics/BackendSelector.h"
#include "backends/graphics/GraphicsBackendNames.h"
#include "backends/graphics/GraphicsRecoveryCoordinator.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using K = GraphicsBackendKind;
using Order = std::vector<GraphicsBackendKind>;

namespace {

TEST(SelectionOrderTest, PlatformOrdersAndForcedKinds) {
    struct Case {
        std::string platform;
        std::optional<K> forced;
        Order expected;
    };
    // Linux has no Angle, and macOS uses Metal where the others use Vulkan. A forced kind replaces
    // the whole order even when it is not in the platform's list, as with Vulkan on macOS.
    const Case cases[] = {
        {"windows", std::nullopt, {K::Vulkan, K::Angle, K::OpenGL, K::Software}},
        {"linux", std::nullopt, {K::Vulkan, K::OpenGL, K::Software}},
        {"macos", std::nullopt, {K::Metal, K::OpenGL, K::Software}},
        {"linux", K::Angle, {K::Angle}},
        {"macos", K::Vulkan, {K::Vulkan}},
        // A forced kind needs no known platform.
        {"beos", K::Software, {K::Software}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackendSelector::PreferenceOrder(c.platform, c.forced), c.expected) << c.platform;
    }
    // The suite expects to be built and run on Linux.
    EXPECT_EQ(BackendSelector::CurrentPlatform(), "linux");
}

TEST(SelectionOrderTest, UnknownPlatformNamesAreNotSupported) {
    // Platform names must match exactly, letter case included. The exception's message is the
    // rejected name itself, so it is empty for the empty name.
    for (const std::string name : {"", "Linux", "MACOS", "win32", "freebsd"}) {
        try {
            BackendSelector::PreferenceOrder(name, std::nullopt);
            ADD_FAILURE() << name;
        } catch (const tarvel2d::PlatformNotSupportedException& error) {
            EXPECT_EQ(std::string(error.what()), name);
        }
    }
}

TEST(SelectionOrderTest, RecoveryTriesTheLostKindFirstOrOnlyTheForcedOne) {
    struct Case {
        std::string platform;
        std::optional<K> forced;
        K lost;
        Order expected;
    };
    // The lost kind moves to the front and the rest keep their platform order, so on Linux losing
    // Software gives Software, Vulkan, OpenGL. With a forced kind, only that kind is tried again.
    const Case cases[] = {
        {"linux", std::nullopt, K::OpenGL, {K::OpenGL, K::Vulkan, K::Software}},
        {"linux", std::nullopt, K::Software, {K::Software, K::Vulkan, K::OpenGL}},
        {"linux", std::nullopt, K::Vulkan, {K::Vulkan, K::OpenGL, K::Software}},
        {"macos", std::nullopt, K::OpenGL, {K::OpenGL, K::Metal, K::Software}},
        {"windows", std::nullopt, K::Angle, {K::Angle, K::Vulkan, K::OpenGL, K::Software}},
        // A kind outside the platform's order still comes first.
        {"linux", std::nullopt, K::Angle, {K::Angle, K::Vulkan, K::OpenGL, K::Software}},
        {"linux", K::Software, K::Software, {K::Software}},
        {"windows", K::Angle, K::Angle, {K::Angle}},
    };
    for (const Case& c : cases) {
        GraphicsRecoveryCoordinator coordinator(c.platform, c.forced);
        EXPECT_EQ(coordinator.OrderAfter(c.lost), c.expected)
            << c.platform << " " << GraphicsBackendKindName(c.lost);
    }
}

TEST(SelectionOrderTest, BackendNamesIgnoreLetterCase) {
    struct Case {
        std::optional<std::string> name;
        std::optional<K> expected;
    };
    // Names match in any letter case, and gl stands for OpenGL. Spaces are not trimmed, so " gl"
    // fails, as do "auto", unknown names and an absent name.
    const Case cases[] = {
        {"metal", K::Metal},   {"VULKAN", K::Vulkan},     {"Angle", K::Angle},          {"gl", K::OpenGL},
        {"OpenGL", K::OpenGL}, {"software", K::Software}, {"auto", std::nullopt},       {"", std::nullopt},
        {" gl", std::nullopt}, {"opengl3", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // kind starts as Software so it holds a defined value; it is compared only when a kind is
        // expected.
        K kind = K::Software;
        bool parsed = GraphicsBackendNames::TryParse(c.name, kind);
        EXPECT_EQ(parsed, c.expected.has_value()) << c.name.value_or("<none>");
        if (c.expected) {
            EXPECT_EQ(kind, *c.expected) << *c.name;
        }
    }
}

} // namespace
