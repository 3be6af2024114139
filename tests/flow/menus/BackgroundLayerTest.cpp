#include "engine/scene/Sprite.h"
#include "flow/menu/BackgroundLayer.h"
#include "tests/engine/draw/DrawFixture.h"

#include <memory>

namespace {

using BackgroundLayerTest = DrawFixture;

// Two skies fading into each other and a planet of the same atlas in front of them: the skies
// make draws of their own, so a sky at rest can be kept while the planet moves.
TEST_F(BackgroundLayerTest, EndsTheBatchAfterItsChildren) {
    struct Case {
        bool Layer;
        std::vector<int> VertexCounts;
    };
    for (const Case& c : {Case{true, {8, 4}}, Case{false, {12}}}) {
        renderer_.Clear();
        root_ = std::make_shared<tarvel2d::RootNode>(800, 600, tarvel2d::Vector2(1, -1), &selector_);
        std::shared_ptr<tarvel2d::Node> backgrounds =
            c.Layer ? std::make_shared<lumbrix::BackgroundLayer>() : std::make_shared<tarvel2d::Node>();
        for (int i = 0; i < 2; ++i)
            backgrounds->AddChild(std::make_shared<tarvel2d::Sprite>(MakeData({0, 0, 128, 128}, {0, 0})));
        root_->AddChild(backgrounds, -2);
        root_->AddChild(std::make_shared<tarvel2d::Sprite>(MakeData({128, 0, 32, 32}, {0.5f, 0.5f})), 0);
        root_->DrawAll();

        std::vector<int> counts;
        for (const auto& draw : Draws())
            counts.push_back(draw.VertexCount);
        EXPECT_EQ(counts, c.VertexCounts) << (c.Layer ? "background layer" : "plain node");
    }
}

} // namespace
