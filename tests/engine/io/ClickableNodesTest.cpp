/*
 * Tests how touches reach clickable nodes: the edges of a hit, priority order and stopped
 * propagation, registration only while on stage, nodes made clickable by view settings, very small
 * scales, and clickable layers. AddSprite builds a 100 x 50 sprite centred on a point, using a
 * fake texture, and logs each touch event with its touch id. Finger sets a single touch with id 1
 * and steps one frame, and Lift clears all touches and steps again, so every call is one frame of
 * input.
 */
#include "engine/animation/MovieClip.h"
#include "engine/animation/MultiframeSprite.h"
#include "engine/content/SpriteData.h"
#include "engine/input/Touch.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/scene/SpriteClicksListener.h"
#include "engine/scene/TouchSprite.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

// The start of a PNG file, signature and header chunk with the size: enough for the recording renderer.
std::string PngHeader(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length is passed as 8 because the literal starts with NUL bytes, which would end a plain
    // C string early.
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (int value : {width, height}) {
        // Writes width and then height as four bytes each, most significant first, so 256 becomes
        // 0, 0, 1, 0.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    return bytes;
}

class ClickableNodes : public testing::Test, protected IoGameFixture {
protected:
    // A 100 x 50 sprite centred on (x, y), on stage, logging its touch events.
    std::shared_ptr<TouchSprite> AddSprite(const std::string& name, float x, float y, int priority = 0) {
        auto data = std::make_shared<SpriteData>();
        data->SetTexture(texture_);
        data->SetRect({0, 0, 100, 50});
        // With the anchor in the middle, a sprite at (x, y) covers x - 50 up to x + 50 and y - 25
        // up to y + 25.
        data->SetAnchor({0.5f, 0.5f});
        auto sprite = std::make_shared<TouchSprite>(data);
        sprite->SetClickablePriority(priority);
        sprite->SetPosition({x, y});
        // Makes one listener per event kind, each logging lines such as "s begin 1".
        auto log = [this, name](const char* what) {
            return Callback<TouchArguments>([this, name, what](TouchArguments a) {
                log_.push_back(name + " " + what + " " + std::to_string(a.Touch->Id()));
            });
        };
        sprite->TouchBeginEvent().AddListener(log("begin"));
        sprite->TouchMoveEvent().AddListener(log("move"));
        sprite->TouchOutEvent().AddListener(log("out"));
        sprite->TouchEndEvent().AddListener(log("end"));
        Root().AddChild(sprite);
        return sprite;
    }

    void Finger(float x, float y) {
        Input.Touches = {{1, {x, y}}};
        Step();
    }
    void Lift() {
        Input.Touches.clear();
        Step();
    }

    std::vector<std::string> log_;
    std::shared_ptr<FakeTexture> texture_ = std::make_shared<FakeTexture>("atlas", 256, 256);
};

TEST_F(ClickableNodes, ASpriteDraggedOffGetsOutsAndKeepsTheTouchOnlyWhenAskedTo) {
    struct Case {
        bool releaseOnTouchOut;
        std::vector<std::string> expected;
    };
    // Without release, the drag logs a single out and nothing after it. With release, a second out
    // and an end follow before the lift.
    const Case cases[] = {
        {false, {"s begin 1", "s move 1", "s out 1"}},
        {true, {"s begin 1", "s move 1", "s out 1", "s out 1", "s end 1"}},
    };
    for (const Case& c : cases) {
        log_.clear();
        auto sprite = AddSprite("s", 200, 300);
        sprite->SetReleaseOnTouchOut(c.releaseOnTouchOut);
        Finger(200, 300);
        Finger(249, 324); // the last pixel inside: upper edges are out, so 250 would not be
        Finger(250, 300);
        Finger(260, 300);
        Lift();
        EXPECT_EQ(log_, c.expected) << "release on touch out " << c.releaseOnTouchOut;
        // Removed so the next case starts with a single sprite on stage.
        sprite->RemoveFromParent();
    }
}

TEST_F(ClickableNodes, LowerClickablePriorityIsOfferedFirstAndCanStopTheRest) {
    // Both sprites cover the same point. Front has priority 0, so it is offered each event before
    // back, which has priority 1.
    auto back = AddSprite("back", 200, 300, 1);
    auto front = AddSprite("front", 200, 300, 0);
    Finger(200, 300);
    Lift();
    EXPECT_EQ(log_, (std::vector<std::string>{"front begin 1", "back begin 1", "front end 1", "back end 1"}));

    log_.clear();
    // Once front takes the begin, back gets nothing for that touch, not even its end.
    front->StopPropagation().OnTouchBegin = true;
    Finger(200, 300);
    Lift();
    EXPECT_EQ(log_, (std::vector<std::string>{"front begin 1", "front end 1"}));
}

TEST_F(ClickableNodes, OnlyNodesOnStageWithInteractionsTakeTouches) {
    auto sprite = AddSprite("s", 200, 300);
    Finger(200, 300);
    // Disabled while held: moves and outs still come, the end does not.
    sprite->SetInteractionsEnabled(false);
    Finger(201, 300);
    Lift();
    EXPECT_EQ(log_, (std::vector<std::string>{"s begin 1", "s move 1"}));

    log_.clear();
    sprite->SetInteractionsEnabled(true);
    sprite->RemoveFromParent();
    // Leaving the stage unregisters the sprite, so touches that follow reach no one.
    EXPECT_FALSE(sprite->IsClickRegistered());
    Finger(200, 300);
    Lift();
    EXPECT_TRUE(log_.empty());

    Root().AddChild(sprite);
    // Adding it to the stage again registers it once more.
    EXPECT_TRUE(sprite->IsClickRegistered());
    Finger(200, 300);
    EXPECT_EQ(log_, std::vector<std::string>{"s begin 1"});
}

// Any anchored node whose view settings say "clickable" takes the clicks on it while on stage.
TEST_F(ClickableNodes, NodesMadeClickableByTheirViewSettingsTakeClicksOnStage) {
    // McButton has one frame and McClip has two. views.xml marks both as clickable, and the PNG
    // header supplies the 256 x 256 atlas size.
    Files.Files["Content/Graphics/g/g.json"] =
        R"({"frames":{"McButton":{"frame":{"x":0,"y":0,"w":100,"h":50}},)"
        R"("McClip/1":{"frame":{"x":0,"y":50,"w":100,"h":50}},"McClip/2":{"frame":{"x":100,"y":50,"w":100,"h":50}}},)"
        R"("meta":{"image":"g.png"}})";
    Files.Files["Content/Graphics/g/g.png"] = PngHeader(256, 256);
    Files.Files["Content/Graphics/g/views.xml"] =
        R"(<views><McButton><config clickable="True"/></McButton><McClip><config clickable="True"/></McClip></views>)";
    const struct {
        const char* Kind;
        std::function<std::shared_ptr<AnchorNode>()> Make;
    } kinds[] = {
        {"sprite", [this] { return std::make_shared<Sprite>(Game->LoadSpriteData("g/McButton")); }},
        {"multi-frame sprite",
         [this] { return std::make_shared<MultiframeSprite>(Game->LoadSpriteData("g/McButton")); }},
        {"movie clip", [this] { return std::make_shared<MovieClip>(Game->LoadMovieClipData("g/McClip")); }},
    };
    for (const auto& kind : kinds) {
        log_.clear();
        std::shared_ptr<AnchorNode> node = kind.Make();
        // Clickable comes from the view settings, but the node is not registered until it is on
        // stage.
        EXPECT_TRUE(node->Clickable()) << kind.Kind;
        EXPECT_FALSE(node->IsClickRegistered()) << kind.Kind;
        node->SetPosition({400, 300});
        node->TouchBeginEvent().AddListener(Callback<TouchArguments>(
            [this](TouchArguments a) { log_.push_back("begin " + std::to_string(a.Touch->Id())); }));
        node->TouchEndEvent().AddListener(Callback<TouchArguments>(
            [this](TouchArguments a) { log_.push_back("end " + std::to_string(a.Touch->Id())); }));
        Root().AddChild(node);
        EXPECT_TRUE(node->IsClickRegistered()) << kind.Kind;

        // Aims at the node's position plus the centre of its bounds, so the point does not depend
        // on how each kind is anchored.
        const Rectangle bounds = node->Bounds();
        const Vector2 at = node->Position() + Vector2(static_cast<float>(bounds.X) + bounds.Width / 2.0f,
                                                      static_cast<float>(bounds.Y) + bounds.Height / 2.0f);
        Finger(at.X, at.Y);
        Lift();
        EXPECT_EQ(log_, (std::vector<std::string>{"begin 1", "end 1"})) << kind.Kind;

        node->RemoveFromParent();
        EXPECT_FALSE(node->IsClickRegistered()) << kind.Kind;
        Finger(at.X, at.Y);
        Lift();
        // Still two entries: nothing was logged once the node was off stage.
        EXPECT_EQ(log_.size(), 2u) << kind.Kind;
    }
}

// Scaled down to a speck (a panel zooming in), a sprite still maps the touch on its centre.
TEST_F(ClickableNodes, ASpriteAtATinyScaleStillTakesTheTouchOnIt) {
    auto sprite = AddSprite("s", 200, 300);
    // At this scale the sprite is 0.03 px wide and 0.015 px tall on screen.
    sprite->SetScale(0.0003f);
    Finger(200.02f, 300);
    Lift();
    EXPECT_TRUE(log_.empty()); // 0.02 px right of the centre is 67 of the sprite's pixels: outside
    // 0.005 px right is about 17 sprite pixels, within the half-width of 50, and 0.002 px down is
    // about 7, within 25.
    Finger(200.005f, 300.002f);
    Lift();
    EXPECT_EQ(log_, (std::vector<std::string>{"s begin 1", "s end 1"}));
}

TEST_F(ClickableNodes, AClickableLayerListensOnlyWhileOnStage) {
    // Registers under key -1, the same key GetListeners is queried with.
    auto layer = std::make_shared<ClickableLayer>(-1);
    EXPECT_TRUE(Game->Touches().GetListeners(-1).empty());
    Root().AddChild(layer);
    EXPECT_EQ(Game->Touches().GetListeners(-1), std::vector<ITouchListener*>{layer.get()});
    // It takes nothing itself, so the clickable sprite below it still gets the touch.
    AddSprite("s", 200, 300);
    Finger(200, 300);
    EXPECT_EQ(log_, std::vector<std::string>{"s begin 1"});
    layer->RemoveFromParent();
    EXPECT_TRUE(Game->Touches().GetListeners(-1).empty());
}

} // namespace
} // namespace lumbrix::test::io
