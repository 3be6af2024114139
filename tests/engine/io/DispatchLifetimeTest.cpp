/*
 * Checks that touch and mouse-over dispatch copes with a listener that removes its own panel, or a
 * sibling sprite, while the event is being delivered. Each test builds sprites with MakeSprite and
 * hangs them under the fixture's root. It then drops its own shared pointers, so the tree holds
 * the last reference, and keeps only weak pointers to check afterwards that the removed nodes were
 * freed. Finger and Lift script one touch per frame through Step, and log_ records which listeners
 * ran and in what order.
 */
#include "engine/content/SpriteData.h"
#include "engine/input/Touch.h"
#include "engine/scene/MouseController.h"
#include "engine/scene/TouchSprite.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Receivers that end their own panel, or another receiver, while they are being called. The tree
// holds the only reference to what goes away, so a dispatch that does not keep its receivers alive
// (or call only the living ones) reads freed memory here, which the sanitizer build reports.
namespace lumbrix::test::io {
namespace {

// IoGameFixture supplies the game, root and scripted input; this class adds sprite building and
// the shared event log.
class DispatchLifetime : public testing::Test, protected IoGameFixture {
protected:
    // A 100 x 50 sprite centred on (x, y), logging its touch and mouse events under its name.
    std::shared_ptr<TouchSprite> MakeSprite(const std::string& name, float x, float y) {
        auto data = std::make_shared<SpriteData>();
        data->SetTexture(texture_);
        data->SetRect({0, 0, 100, 50});
        data->SetAnchor({0.5f, 0.5f});
        // The 100 x 50 rect centred on its position means sprites at x 200 and 210 both cover the
        // finger points (200, 300) and (205, 300) used below.
        auto sprite = std::make_shared<TouchSprite>(data);
        sprite->SetPosition({x, y});
        // name and what are captured by value, so each listener keeps its own copy after
        // MakeSprite returns; what always points at a string literal, which outlives the listener.
        auto log = [this, name](const char* what) {
            return Callback<TouchArguments>(
                [this, name, what](TouchArguments) { log_.push_back(name + " " + what); });
        };
        sprite->TouchBeginEvent().AddListener(log("begin"));
        sprite->TouchMoveEvent().AddListener(log("move"));
        sprite->TouchEndEvent().AddListener(log("end"));
        // Mouse-over listeners take no arguments, hence an Action rather than a Callback of
        // TouchArguments.
        sprite->MouseOverEvent().AddListener(Action([this, name] { log_.push_back(name + " over"); }));
        return sprite;
    }

    // Replaces the whole touch list with one finger of id 1 and runs one frame; calling it again
    // with another position is seen as a move of the same touch, as the logs below show.
    void Finger(float x, float y) {
        Input.Touches = {{1, {x, y}}};
        Step();
    }
    // An empty touch list on the next frame is what ends the touch.
    void Lift() {
        Input.Touches.clear();
        Step();
    }

    std::vector<std::string> log_;
    std::shared_ptr<FakeTexture> texture_ = std::make_shared<FakeTexture>("atlas", 256, 256);
};

TEST_F(DispatchLifetime, AButtonMayRemoveItsOwnPanelWhenTouchedOrReleased) {
    enum class When { Begin, End };
    // The same scenario runs twice, removing the panel from the begin listener and then from the
    // end listener; the root ends empty each pass, so the second pass starts fresh.
    for (When when : {When::Begin, When::End}) {
        log_.clear();
        auto panel = std::make_shared<Node>();
        auto button = MakeSprite("button", 200, 300);
        // A raw pointer, because a lambda holding a shared_ptr would keep the panel alive and
        // defeat the expiry checks below.
        Node* panelNode = panel.get();
        // Both extra listeners go on the same event after MakeSprite's logging listener, so the
        // log reads the sprite's own entry, then the removal, then the orphan check.
        auto& event = when == When::Begin ? button->TouchBeginEvent() : button->TouchEndEvent();
        event.AddListener(Callback<TouchArguments>([this, panelNode](TouchArguments) {
            log_.push_back("remove panel");
            panelNode->RemoveFromParent();
        }));
        // Called after the panel is gone: the button itself is still there, without a parent.
        event.AddListener(Callback<TouchArguments>([this](TouchArguments a) {
            log_.push_back(a.Node->Parent() == nullptr && !a.Node->RootInteractionsEnabled() ? "orphan"
                                                                                             : "attached");
        }));
        panel->AddChild(button);
        Root().AddChild(panel);
        std::weak_ptr<Node> panelAlive = panel;
        std::weak_ptr<Node> buttonAlive = button;
        // From here the root is the panel's only owner and the panel the button's, so removing the
        // panel frees both unless dispatch holds them.
        panel.reset();
        button.reset();

        Finger(200, 300);
        Lift();
        // When the panel goes at begin, the button is gone before the lift and logs no end; at
        // end, the begin ran normally first.
        if (when == When::Begin) {
            EXPECT_EQ(log_, (std::vector<std::string>{"button begin", "remove panel", "orphan"}));
        } else {
            EXPECT_EQ(log_,
                      (std::vector<std::string>{"button begin", "button end", "remove panel", "orphan"}));
        }
        // Whatever dispatch held on to while calling the listeners has been let go by the end of
        // Lift.
        EXPECT_TRUE(panelAlive.expired());
        EXPECT_TRUE(buttonAlive.expired());
        EXPECT_EQ(Root().Children().Count(), 0);
    }
}

TEST_F(DispatchLifetime, OverlappingSpritesMayDropEachOtherWhileTheTouchMovesOrEnds) {
    enum class When { Move, End };
    for (When when : {When::Move, When::End}) {
        log_.clear();
        // front is added first and logs first; the two sprites overlap at both finger points, so
        // both get the begin.
        auto front = MakeSprite("front", 200, 300);
        auto back = MakeSprite("back", 210, 300);
        Root().AddChild(front);
        Root().AddChild(back);
        // Raw for the same reason as the panel pointer in the test above.
        Node* backNode = back.get();
        auto& event = when == When::Move ? front->TouchMoveEvent() : front->TouchEndEvent();
        event.AddListener(Callback<TouchArguments>([this, backNode](TouchArguments) {
            log_.push_back("drop back");
            backNode->RemoveFromParent();
        }));
        std::weak_ptr<Node> backAlive = back;
        back.reset();

        Finger(200, 300);
        Finger(205, 300);
        Lift();
        // Dropped during front's move, back never logs a move or end; dropped during front's end,
        // back's move already ran and only its end is lost.
        if (when == When::Move) {
            EXPECT_EQ(log_, (std::vector<std::string>{"front begin", "back begin", "front move", "drop back",
                                                      "front end"}));
        } else {
            EXPECT_EQ(log_, (std::vector<std::string>{"front begin", "back begin", "front move", "back move",
                                                      "front end", "drop back"}));
        }
        EXPECT_TRUE(backAlive.expired());
        // front is detached by hand so the next pass starts with an empty root.
        front->RemoveFromParent();
    }
}

TEST_F(DispatchLifetime, MouseOverMayRemoveItsOwnPanelOrAnotherRegisteredSprite) {
    auto panel = std::make_shared<Node>();
    auto first = MakeSprite("first", 200, 300);
    auto second = MakeSprite("second", 200, 300);
    // Both sprites sit at the same spot and opt in to mouse-over, so either could be reached when
    // the pointer arrives.
    for (const auto& sprite : {first, second}) {
        sprite->SetProcessMouseOver(true);
        panel->AddChild(sprite);
    }
    Node* panelNode = panel.get();
    first->MouseOverEvent().AddListener(Action([this, panelNode] {
        log_.push_back("remove panel");
        panelNode->RemoveFromParent();
    }));
    Root().AddChild(panel);
    std::weak_ptr<Node> firstAlive = first;
    std::weak_ptr<Node> secondAlive = second;
    panel.reset();
    first.reset();
    second.reset();

    Input.Mouse.Position = {200, 300};
    Step();
    // Only first is called: removing the panel takes second away before it is reached.
    EXPECT_EQ(log_, (std::vector<std::string>{"first over", "remove panel"}));
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_TRUE(secondAlive.expired());
    // Moving the pointer off after the nodes are gone must add nothing to the log.
    Input.Mouse.Position = {400, 300};
    Step();
    EXPECT_EQ(log_.size(), 2u);
}

} // namespace
} // namespace lumbrix::test::io
