/*
 * Tests the scene node tree. It covers the order in which children update and draw by layer, the
 * errors that tree changes raise, and the stage hooks and root handed down when a subtree joins or
 * leaves a root. It checks how hooks, disposal and updates may change the child list they walk. It
 * also covers deferred actions, inherited opacity and colour, hidden subtrees, transform
 * composition and inverse mapping, layered settings, and the NodeValues accessors. Probe and
 * Hooked are test nodes that log their calls by name into a shared vector.
 */
#include "engine/animation/NodeValues.h"
#include "engine/scene/Node.h"
#include "engine/scene/RootNode.h"
#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace lumbrix::test {
namespace {

using namespace tarvel2d;

// Records updates and draws into a shared list under its name.
class Probe : public Node {
public:
    // Holds a reference to the log, so the vector must outlive the probe.
    Probe(std::vector<std::string>& log, std::string name) : log_(log) { SetName(std::move(name)); }
    void Update(float) override {
        log_.push_back("u:" + *Name());
        // Runs the test's script, if any, after logging, so a script that changes the tree does so
        // in the middle of the walk.
        if (OnUpdate) {
            OnUpdate(*this);
        }
    }
    void Draw(VisualState& state) override {
        log_.push_back("d:" + *Name());
        // Keeps the alpha and colour inherited in the pass, for the colour tests.
        DrawnAlpha = state.Alpha;
        DrawnColor = state.Color;
    }
    std::function<void(Probe&)> OnUpdate;
    // -1 means the probe was never drawn.
    float DrawnAlpha = -1;
    Color DrawnColor;

private:
    std::vector<std::string>& log_;
};

std::shared_ptr<RootNode> MakeRoot() {
    return std::make_shared<RootNode>(800, 600, Vector2(1, -1));
}

TEST(NodeTree, ChildrenUpdateAndDrawInLayerOrderWithInsertionOrderWithinALayer) {
    std::vector<std::string> log;
    auto root = MakeRoot();
    auto parent = std::make_shared<Probe>(log, "p");
    root->AddChild(parent);
    // Added out of layer order, with two pairs sharing a layer.
    const std::pair<const char*, int> children[] = {{"2a", 2}, {"-1a", -1}, {"0", 0}, {"-1b", -1}, {"2b", 2}};
    for (auto [name, layer] : children) {
        parent->AddChild(std::make_shared<Probe>(log, name), layer);
    }

    root->UpdateNode(0.1f);
    // The parent updates before its children, which follow ascending layer and, within a layer,
    // insertion order.
    EXPECT_EQ(log, (std::vector<std::string>{"u:p", "u:-1a", "u:-1b", "u:0", "u:2a", "u:2b"}));
    log.clear();
    root->DrawAll();
    // Drawing puts negative-layer children before the parent's own draw and the rest after it.
    EXPECT_EQ(log, (std::vector<std::string>{"d:-1a", "d:-1b", "d:p", "d:0", "d:2a", "d:2b"}));

    log.clear();
    // Children()[0] is -1a, first in sorted order; moving it to layer 5 makes it last.
    parent->ChangeChildLayer(parent->Children()[0], 5); // -1a moves to the end
    root->UpdateNode(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"u:p", "u:-1b", "u:0", "u:2a", "u:2b", "u:-1a"}));
}

TEST(NodeTree, TreeChangesFailWithTheirMessages) {
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    a->SetName("a");
    b->SetName("b");
    auto child = std::make_shared<Node>();
    child->SetName("c");
    a->AddChild(child);

    try {
        // A node cannot be its own child.
        a->AddChild(a);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Cannot add node to itself");
    }
    try {
        // child already has parent a; the message names the node, its current parent and the
        // would-be new parent.
        b->AddChild(child);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(),
                     "node already added to display list node:Node type:tarvel2d::Node name:c current "
                     "parent:Node type:tarvel2d::Node name:a new parent: Node type:tarvel2d::Node name:b");
    }
    // The failed add leaves child with its first parent.
    EXPECT_EQ(child->Parent(), a.get());
    // Removing a node that is not a child throws, and so does mapping a point on b, which has no
    // root, without refreshing.
    EXPECT_THROW(b->RemoveChild(std::make_shared<Node>()), InvalidOperationException);
    EXPECT_THROW(b->GlobalToLocal({0, 0}, false), InvalidOperationException);

    // Scale() reads one number, so it throws while X and Y differ. NodeValues::Scale still reads
    // 2, the X value, and its setter writes both axes.
    child->SetScaleVec({2, 3});
    try {
        (void)child->Scale();
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "ScaleVec.X differs from ScaleVec.Y");
    }
    EXPECT_EQ(NodeValues::Scale.Get(child.get()), 2.0f);
    NodeValues::Scale.Set(child.get(), 4.0f);
    EXPECT_EQ(child->ScaleVec(), Vector2(4, 4));
}

TEST(NodeTree, StageHooksRunParentFirstAndRootIsHandedDown) {
    std::vector<std::string> log;
    struct Staged : Node {
        std::vector<std::string>* Log;
        std::string Tag;
        void OnAddedToStage() override { Log->push_back("+" + Tag); }
        void OnRemovedFromStage() override { Log->push_back("-" + Tag); }
    };
    auto root = MakeRoot();
    auto outer = std::make_shared<Staged>();
    outer->Log = &log;
    outer->Tag = "outer";
    auto inner = std::make_shared<Staged>();
    inner->Log = &log;
    inner->Tag = "inner";
    // inner joins outer before outer has a root, so no hook runs yet.
    outer->AddChild(inner);
    EXPECT_TRUE(log.empty());

    // Joining the root runs the added hooks parent first and hands down the root and its drawer.
    root->AddChild(outer);
    EXPECT_EQ(inner->Root(), root.get());
    EXPECT_EQ(inner->Drawer(), root->Drawer());
    // Leaving also runs parent first, and it clears the root of the whole subtree.
    outer->RemoveFromParent();
    EXPECT_EQ(inner->Root(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"+outer", "+inner", "-outer", "-inner"}));
}

// A node whose stage hook runs a script of its own.
class Hooked : public Node {
public:
    explicit Hooked(std::vector<std::string>& log, std::string name) : log_(log) { SetName(std::move(name)); }
    std::function<void(Hooked&)> OnAdded;
    std::function<void(Hooked&)> OnDisposed;

protected:
    void OnAddedToStage() override {
        log_.push_back("+" + *Name());
        if (OnAdded) {
            OnAdded(*this);
        }
    }
    void Dispose(bool disposing) override {
        log_.push_back("x" + *Name());
        Node::Dispose(disposing);
        if (OnDisposed) {
            OnDisposed(*this);
        }
    }

private:
    std::vector<std::string>& log_;
};

TEST(NodeTree, StageHooksAndDisposalMayChangeTheSiblingsTheyWalk) {
    std::vector<std::string> log;
    auto root = MakeRoot();
    auto parent = std::make_shared<Node>();
    auto first = std::make_shared<Hooked>(log, "first");
    auto second = std::make_shared<Hooked>(log, "second");
    auto dropped = std::make_shared<Hooked>(log, "dropped");
    parent->AddChild(first);
    parent->AddChild(second);
    parent->AddChild(dropped);
    // The first hook adds enough siblings to move the parent's children elsewhere in memory, and
    // takes away one that has not joined yet.
    first->OnAdded = [&log, &dropped](Hooked& self) {
        for (int i = 0; i < 8; ++i) {
            self.Parent()->AddChild(std::make_shared<Hooked>(log, "added" + std::to_string(i)));
        }
        // dropped leaves before the walk reaches it, so its hook never runs and its root stays
        // null.
        self.Parent()->RemoveChild(dropped);
    };
    root->AddChild(parent);
    // The added children run their hooks inside first's hook, before second.
    EXPECT_EQ(log, (std::vector<std::string>{"+first", "+added0", "+added1", "+added2", "+added3", "+added4",
                                             "+added5", "+added6", "+added7", "+second"}));
    EXPECT_EQ(second->Root(), root.get());
    EXPECT_EQ(dropped->Root(), nullptr);

    // Each child leaves the parent while it is disposed; it was the parent's only reference.
    log.clear();
    // Watches first to prove that disposal freed it.
    std::weak_ptr<Node> firstAlive = first;
    for (const auto& child : parent->Children()) {
        // Every child removes itself from the parent during its own disposal.
        std::static_pointer_cast<Hooked>(child)->OnDisposed = [](Hooked& self) { self.RemoveFromParent(); };
    }
    // Drops the test's references so that the parent holds the only ones.
    first.reset();
    second.reset();
    parent->Dispose();
    // Ten disposals: first, second and the eight added children; dropped had already left.
    EXPECT_EQ(log.size(), 10u);
    EXPECT_EQ(log.front(), "xfirst");
    EXPECT_EQ(log.at(1), "xsecond");
    EXPECT_EQ(log.back(), "xadded7");
    EXPECT_EQ(parent->Children().Count(), 0);
    // first was freed, since its removal dropped its last owner.
    EXPECT_TRUE(firstAlive.expired());
}

TEST(NodeTree, ANodeThatOutlivesItsParentIsLeftWithoutOne) {
    auto root = MakeRoot();
    auto parent = std::make_shared<Node>();
    auto child = std::make_shared<Node>();
    parent->AddChild(child);
    root->AddChild(parent);
    std::weak_ptr<Node> parentAlive = parent;
    // Dropping the test's reference leaves the root as the parent's only owner.
    parent.reset();
    // The parent is destroyed here. The child, still held by the test, must lose its parent and
    // root, and with no root its root interactions read false.
    root->RemoveAllChildren();
    ASSERT_TRUE(parentAlive.expired());
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(child->Root(), nullptr);
    EXPECT_FALSE(child->RootInteractionsEnabled());
}

TEST(NodeTree, CallLaterRunsOneActionPerNodePerFrameIncludingPostsFromOtherThreads) {
    std::vector<std::string> log;
    auto root = MakeRoot();
    auto node = std::make_shared<Node>();
    root->AddChild(node);
    // The posts come from another thread; the join makes sure all are queued before any update.
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            node->CallLater([&log, i](Node&) { log.push_back(std::to_string(i)); });
        }
    });
    poster.join();

    // Each update runs exactly one queued action, in posting order.
    for (int frame = 0; frame < 3; ++frame) {
        root->UpdateNode(0.1f);
        EXPECT_EQ(log.size(), static_cast<std::size_t>(frame + 1));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2"}));
    // The queue is empty, so nothing more runs.
    root->UpdateNode(0.1f);
    EXPECT_EQ(log.size(), 3u);
}

TEST(NodeTree, ASiblingRemovedDuringAnUpdateIsStillUpdatedThatFrame) {
    std::vector<std::string> log;
    auto root = MakeRoot();
    auto first = std::make_shared<Probe>(log, "first");
    auto second = std::make_shared<Probe>(log, "second");
    root->AddChild(first);
    root->AddChild(second);
    std::weak_ptr<Probe> weakSecond = second;
    // Removes second during first's update; the Parent check skips a node that was already
    // removed.
    first->OnUpdate = [weakSecond](Probe&) {
        if (auto s = weakSecond.lock(); s && s->Parent() != nullptr) {
            s->RemoveFromParent();
        }
    };
    second.reset(); // the tree holds the only reference now

    root->UpdateNode(0.1f);
    // Removal in the middle of the walk does not skip second for this frame.
    EXPECT_EQ(log, (std::vector<std::string>{"u:first", "u:second"}));
    EXPECT_TRUE(weakSecond.expired()); // released once the frame's walk is over
    log.clear();
    root->UpdateNode(0.1f);
    // second is gone from the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"u:first"}));
}

TEST(NodeTree, OpacityAndColourAreInheritedUnlessIgnored) {
    std::vector<std::string> log;
    auto root = MakeRoot();
    auto parent = std::make_shared<Probe>(log, "parent");
    // The parent has opacity 0.2 and colour (255, 128, 0).
    parent->SetOpacityFloat(0.2f);
    parent->SetColor(Color(255, 128, 0));
    root->AddChild(parent);

    auto inheriting = std::make_shared<Probe>(log, "inheriting");
    inheriting->SetOpacityFloat(0.5f);
    inheriting->SetColor(Color(128, 255, 255, 10));
    auto ignoring = std::make_shared<Probe>(log, "ignoring");
    ignoring->SetOpacityFloat(0.5f);
    // ignoring takes neither the parent's opacity nor its colour.
    ignoring->SetIgnoreParentOpacity(true);
    ignoring->SetIgnoreParentColor(true);
    ignoring->SetColorRatio(0.7f);
    ignoring->SetColor(Color(10, 20, 30));
    auto grandchild = std::make_shared<Probe>(log, "grandchild");
    ignoring->AddChild(grandchild);
    parent->AddChild(inheriting);
    parent->AddChild(ignoring);

    root->DrawAll();
    // 0.2 * 0.5 = 0.1, and each colour channel is scaled by the parent's: 128*255/255 = 128,
    // 255*128/255 = 128, 255*0/255 = 0.
    EXPECT_FLOAT_EQ(inheriting->DrawnAlpha, 0.1f);
    EXPECT_EQ(inheriting->DrawnColor, Color(128, 128, 0, 255)); // alpha byte always 255
    // ignoring draws with its own opacity of 0.5 and its own colour (10, 20, 30).
    EXPECT_FLOAT_EQ(ignoring->DrawnAlpha, 0.5f);
    EXPECT_EQ(ignoring->DrawnColor, Color(10, 20, 30));
    EXPECT_FLOAT_EQ(ignoring->GetVisualState()->ColorRatio, 0.7f);
    // The child of a colour-ignoring node takes that node's own colour as its parent colour.
    EXPECT_EQ(grandchild->DrawnColor, Color(10, 20, 30));
    // The grandchild inherits ignoring's opacity of 0.5.
    EXPECT_FLOAT_EQ(grandchild->DrawnAlpha, 0.5f);

    // A colour change needs no flag: it shows in the next pass.
    parent->SetColor(Color::White());
    root->DrawAll();
    // With a white parent, the child's own colour shows unchanged.
    EXPECT_EQ(inheriting->DrawnColor, Color(128, 255, 255));
}

TEST(NodeTree, HiddenOrTransparentSubtreesAreNotDrawnAndKeepTheirMatrices) {
    std::vector<std::string> log;
    auto root = MakeRoot();
    auto hidden = std::make_shared<Probe>(log, "hidden");
    auto child = std::make_shared<Probe>(log, "child");
    auto clear = std::make_shared<Probe>(log, "clear");
    hidden->AddChild(child);
    root->AddChild(hidden);
    root->AddChild(clear);
    hidden->SetPosition({10, 0});
    // One pass records the child's matrix at the parent's first position, x = 10.
    root->DrawAll();
    log.clear();

    // The hidden node is moved and the other node made fully transparent; neither subtree draws.
    hidden->SetVisible(false);
    hidden->SetPosition({50, 0});
    clear->SetOpacityFloat(0);
    root->DrawAll();
    EXPECT_TRUE(log.empty());
    // The hidden subtree's matrices are not refreshed, so the child still has the old position.
    EXPECT_EQ(child->GetVisualState()->GlobalMatrix.Translation(), Vector2(10, 0));

    hidden->SetVisible(true);
    root->DrawAll();
    // Visible again, the next pass picks up the move to 50.
    EXPECT_EQ(child->GetVisualState()->GlobalMatrix.Translation(), Vector2(50, 0));
}

TEST(NodeTree, TransformsComposeLocalTimesParentAndMapBack) {
    auto root = MakeRoot();
    auto parent = std::make_shared<Node>();
    parent->SetPosition({100, 50});
    parent->SetRotation(std::numbers::pi_v<float> / 2);
    auto child = std::make_shared<Node>();
    child->SetPosition({10, 0});
    child->SetScale(2);
    parent->AddChild(child);

    // Added during the frame's update: no state until that frame's transform pass.
    root->UpdateNode(0);
    root->AddChild(parent);
    // Added after the update, the node has no visual state until the draw pass.
    EXPECT_EQ(child->GetVisualState(), nullptr);
    root->DrawAll();
    ASSERT_NE(child->GetVisualState(), nullptr);

    // The child's origin: (10, 0) rotated a quarter turn is (0, 10), then moved by (100, 50).
    const Vector2 origin = Matrix4x4::Transform({0, 0}, child->GetVisualState()->GlobalMatrix);
    EXPECT_NEAR(origin.X, 100, 1e-4);
    EXPECT_NEAR(origin.Y, 60, 1e-4);
    // (100, 62) is (0, 2) from the child's origin; undoing the quarter turn gives (2, 0), and
    // undoing the scale of 2 gives (1, 0).
    const Vector2 local = child->GlobalToLocal({100, 62}, false);
    EXPECT_NEAR(local.X, 1, 1e-4);
    EXPECT_NEAR(local.Y, 0, 1e-4);

    // Refreshing on demand picks up a change made since the pass.
    parent->SetPosition({0, 0});
    // true refreshes the matrices first: the origin is now (0, 10), so (0, 12) maps to (1, 0)
    // again, which the stale matrix would not give.
    const Vector2 moved = child->GlobalToLocal({0, 12}, true);
    EXPECT_NEAR(moved.X, 1, 1e-4);
    EXPECT_NEAR(moved.Y, 0, 1e-4);
}

TEST(NodeTree, OnlyAScaleOfZeroLeavesPointsUnmapped) {
    auto root = MakeRoot();
    auto node = std::make_shared<Node>();
    root->AddChild(node);
    const struct {
        float Scale;
        Vector2 Point;
        Vector2 Expected;
    } cases[] = {
        {0.0003f, {0.0009f, -0.0018f}, {3, -6}},
        {1e-6f, {2e-6f, 1e-6f}, {2, 1}},
        {0.0f, {1, 1}, {NAN, NAN}},
    };
    for (const auto& c : cases) {
        node->SetScale(c.Scale);
        const Vector2 local = node->GlobalToLocal(c.Point, true);
        if (std::isnan(c.Expected.X)) {
            EXPECT_TRUE(std::isnan(local.X) && std::isnan(local.Y)) << c.Scale;
        } else {
            EXPECT_NEAR(local.X, c.Expected.X, 1e-3) << c.Scale;
            EXPECT_NEAR(local.Y, c.Expected.Y, 1e-3) << c.Scale;
        }
    }
}

TEST(NodeTree, SettingsLayInstanceOverMainAndRejectAResetOfPlainSettings) {
    auto node = std::make_shared<Node>();
    // Main settings give defaults and instance settings override them by key: b reads 3 from the
    // instance, a reads 1 from main.
    auto main = std::make_shared<const NodeSettings>(NodeSettings{{"a", "1"}, {"b", "2"}});
    node->SetMainConfig(main);
    node->SetInstanceConfig(
        std::make_shared<const NodeSettings>(NodeSettings{{"b", "3"}, {"test", " TRUE "}}));
    EXPECT_EQ((*node->Config())["a"], "1");
    EXPECT_EQ((*node->Config())["b"], "3");

    // A test value of yes is rejected with FormatException, while " TRUE " was accepted above.
    EXPECT_THROW(node->SetInstanceConfig(std::make_shared<const NodeSettings>(NodeSettings{{"test", "yes"}})),
                 FormatException);

    // plain got its instance settings first; clearing main is allowed, but setting a non-null main
    // afterwards throws.
    auto plain = std::make_shared<Node>();
    plain->SetInstanceConfig(std::make_shared<const NodeSettings>(NodeSettings{{"x", "1"}}));
    plain->SetMainConfig(nullptr);
    EXPECT_EQ((*plain->Config())["x"], "1");
    try {
        plain->SetMainConfig(main);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Config reset not allowed");
    }
}

TEST(NodeTree, NodeValuesActionsAndVisibleLater) {
    auto root = MakeRoot();
    auto node = std::make_shared<Node>();
    root->AddChild(node);
    // VisibleLater takes effect on the next update, not at once.
    NodeValues::VisibleLater.Set(node.get(), false);
    EXPECT_TRUE(node->Visible());
    root->UpdateNode(0);
    EXPECT_FALSE(node->Visible());
    NodeValues::ShowAction(node.get());
    EXPECT_TRUE(node->Visible());
    // HideAndStopAction stops updates of the node and of its children.
    NodeValues::HideAndStopAction(node.get());
    EXPECT_FALSE(node->IsUpdating());
    EXPECT_FALSE(node->UpdateChildren());
    NodeValues::RemoveFromParentAction(node.get());
    EXPECT_EQ(node->Parent(), nullptr);
    // On a plain node the animation accessors read false and Speed throws std::bad_cast, as
    // Opacity does on null.
    EXPECT_FALSE(NodeValues::Repeat.Get(node.get())); // not an animated node
    EXPECT_FALSE(NodeValues::IsAnimationDiscrete.Get(node.get()));
    EXPECT_THROW(NodeValues::Speed.Get(node.get()), std::bad_cast);
    EXPECT_THROW(NodeValues::Opacity.Get(nullptr), std::bad_cast);
}

} // namespace
} // namespace lumbrix::test
