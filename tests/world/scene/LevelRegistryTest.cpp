// The registry's one object of a kind: found by the type it was set as, held weakly.

#include "world/scene/LevelRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumbrix::test::scene {
namespace {

struct Wind {
    virtual ~Wind() = default;
};
struct Gust : Wind {};
struct Exit {};

TEST(LevelRegistryTest, OneOfAKindIsFoundByTheTypeItWasSetAsWhileItLives) {
    LevelRegistry registry;
    EXPECT_EQ(registry.One<Wind>(), nullptr) << "none before one is set";

    auto wind = std::make_shared<Wind>();
    auto exit = std::make_shared<Exit>();
    registry.SetOne(wind);
    registry.SetOne(exit);
    EXPECT_EQ(registry.One<Wind>(), wind);
    EXPECT_EQ(registry.One<Exit>(), exit) << "kinds are kept apart";

    // A derived object set as its base is found as the base only, as the hero of the ending is.
    auto gust = std::make_shared<Gust>();
    registry.SetOne<Wind>(gust);
    EXPECT_EQ(registry.One<Wind>(), gust) << "a second replaces the first";
    EXPECT_EQ(registry.One<Gust>(), nullptr);

    gust.reset();
    EXPECT_EQ(registry.One<Wind>(), nullptr) << "held weakly: what is gone reads null";
    EXPECT_EQ(registry.One<Exit>(), exit);
}

} // namespace
} // namespace lumbrix::test::scene
