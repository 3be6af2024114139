/*
 * Watches on-screen buttons that level objects may lie over. Hold wraps each button in a holder
 * node and records it; Update then checks every entry each frame, logs changes in coverage,
 * requires a hold on a covered button and sets the holder's opacity. Coverage maps the button's
 * bounds into world space, asks Box2D for fixtures in that box and samples a 4×4 grid where each
 * interactive fixture's box overlaps it. A completed hold passes its touch to the game's
 * ReleaseTouch.
 */
#include "level/CoveredButtons.h"

#include "world/BodyClip.h"
#include "world/builder/LevelBuilderBase.h"
#include "engine/input/Touch.h"
#include "engine/util/Maths.h"
#include "engine/util/Matrix4x4.h"
#include "level/LumbrixGame.h"
#include "world/capabilities/IClickable.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/exits/EnergyBodyClip.h"
#include "widgets/Button.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace lumbrix {

using namespace tarvel2d;

std::shared_ptr<Node> CoveredButtons::Hold(const std::shared_ptr<Button>& button, const std::string& name) {
    auto holder = std::make_shared<Node>();
    holder->AddChild(button, 0);
    LumbrixGame* game = &game_;
    // The listener lives on the button, which may outlive this node; the weak pointer lets it see
    // when the node is gone instead of capturing this.
    std::weak_ptr<Node> self = weak_from_this();
    button->HoldCompleted().AddListener(Callback<Touch*>([game, self](Touch* touch) {
        // The level goes with this node: a node that is gone has no level to tell.
        if (self.expired() || touch == nullptr)
            return;
        game->ReleaseTouch(*touch);
    }));
    // Entries are updated in the order Hold was called.
    entries_.push_back({button, holder, name});
    return holder;
}

void CoveredButtons::Update(float dt) {
    for (Entry& entry : entries_) {
        Button& button = *entry.Button;
        // A hidden button never counts as covered.
        const bool covered = button.Visible() && IsCovered(button);
        if (covered != entry.Covered) {
            entry.Covered = covered;
            game_.LogEvent("button " + entry.Name + (covered ? " covered" : " uncovered"));
        }
        // Only a covered button needs a hold; an uncovered one has hold time 0.
        button.SetHoldTime(covered ? CoveredHoldTime : 0.0f);
        if (button.HoldTouch() != nullptr) {
            const float required = button.HoldTime();
            // Fraction of the hold done: 0.25 s held of 1 s gives 0.25, capped at 1, and a zero
            // hold time gives 1.
            const float progress = required > 0.0f ? std::min(button.HeldTime() / required, 1.0f) : 1.0f;
            button.ShowHoldReveal(progress, Throb(button));
            entry.Holder->SetOpacityFloat(CoveredOpacity);
        } else {
            button.ShowHoldReveal(0.0f, 1.0f);
            const float target = covered ? CoveredOpacity : 1.0f;
            // Without a touch, opacity moves toward the target by dt / 0.3 per update, about 0.056
            // per frame at 60 frames a second.
            entry.Holder->SetOpacityFloat(Maths::StepTo(entry.Holder->OpacityFloat(), target, dt / 0.3f));
        }
    }
}

float CoveredButtons::Throb(const Button& button) {
    const float remaining = button.HoldRemaining();
    // Steady at 1 until the last half second of the hold.
    if (remaining >= 0.5f)
        return 1.0f;
    // Then 1 - 0.5 sin²: remaining 0.5 gives 1, 0.375 gives 0.5, and 0.25 gives 1 again, so there
    // are two dips before the hold completes.
    const float s = std::sin(4.0f * Maths::Pi * (0.5f - remaining));
    return 1.0f - 0.5f * s * s;
}

bool CoveredButtons::IsInteractive(const BodyClip& object) {
    return dynamic_cast<const IClickable*>(&object) != nullptr ||
           dynamic_cast<const HeroBodyClip*>(&object) != nullptr ||
           typeid(object) == typeid(EnergyBodyClip);
}

bool CoveredButtons::IsCovered(Button& button) {
    LevelBuilderBase* builder = game_.Builder().get();
    // A button or level content that is not in a scene cannot be covered.
    if (builder == nullptr || button.Root() == nullptr || game_.ContentNode()->Root() == nullptr)
        return false;
    const Rectangle bounds = button.Bounds();
    button.RefreshParentTransformations();
    const VisualState* state = button.GetVisualState();
    if (state == nullptr)
        return false;
    const float left = static_cast<float>(bounds.X);
    const float top = static_cast<float>(bounds.Y);
    const float right = left + static_cast<float>(bounds.Width);
    const float bottom = top + static_cast<float>(bounds.Height);
    // The box is the min and max of the four mapped corners, so a flipped or rotated mapping still
    // gives a valid box.
    const Vector2 corners[] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    b2AABB box;
    for (int i = 0; i < 4; ++i) {
        const Vector2 global = Matrix4x4::Transform(corners[i], state->GlobalMatrix);
        const Vector2 p = ScreenToWorld(*game_.ContentNode(), global, i == 0);
        const b2Vec2 point(p.X, p.Y);
        if (i == 0) {
            box.lowerBound = box.upperBound = point;
        } else {
            box.lowerBound = b2Min(box.lowerBound, point);
            box.upperBound = b2Max(box.upperBound, point);
        }
    }
    // Cleared first, so fixtures from an earlier button do not carry over.
    query_.Fixtures.clear();
    builder->World().World().QueryAABB(&query_, box);
    for (b2Fixture* fixture : query_.Fixtures) {
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(fixture->GetBody());
        // The query only matches boxes; Overlaps then tests the actual shape.
        if (object && IsInteractive(*object) && Overlaps(*fixture, box))
            return true;
    }
    return false;
}

bool CoveredButtons::Overlaps(const b2Fixture& fixture, const b2AABB& box) {
    const b2AABB& own = fixture.GetAABB(0);
    // Samples are taken only inside the intersection of the fixture's first-child box and the
    // button box; an empty intersection means no overlap.
    const b2Vec2 low = b2Max(own.lowerBound, box.lowerBound);
    const b2Vec2 high = b2Min(own.upperBound, box.upperBound);
    if (!(low.x <= high.x) || !(low.y <= high.y))
        return false;
    const b2Shape* shape = fixture.GetShape();
    const b2Transform& transform = fixture.GetBody()->GetTransform();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Cell centres of a 4×4 grid: for x from 0 to 4 the samples are 0.5, 1.5, 2.5 and 3.5.
            const b2Vec2 sample(low.x + (high.x - low.x) * (static_cast<float>(i) + 0.5f) / 4.0f,
                                low.y + (high.y - low.y) * (static_cast<float>(j) + 0.5f) / 4.0f);
            switch (shape->GetType()) {
            case b2Shape::e_circle: {
                const auto* circle = static_cast<const b2CircleShape*>(shape);
                const b2Vec2 d = sample - b2Mul(transform, circle->m_p);
                if (b2Dot(d, d) <= circle->m_radius * circle->m_radius)
                    return true;
                break;
            }
            case b2Shape::e_polygon:
                if (shape->TestPoint(transform, sample))
                    return true;
                break;
            // Other shape types, such as edges and chains, never count as covering.
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace lumbrix
