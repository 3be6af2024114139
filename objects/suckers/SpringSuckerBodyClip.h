#pragma once

#include "objects/suckers/SuckerBodyClip.h"

namespace lumbrix {

// A sucker whose bar is springy: a hero hitting it has its velocity mirrored about the bar, the
// part across the bar cut to NormalFactor, and gets a kick away from the bar on its own side,
// stronger for every rope it carries. With "auto" on, it starts stuck, its end Reach toward
// negative x, and a restart brings it back there once the player has touched it.
//
// The factory makes it, shares it, calls Init(), then AutoCreate().
class SpringSuckerBodyClip : public SuckerBodyClip {
public:
    SpringSuckerBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                         std::shared_ptr<Hashtable> config);

    // The kick: BaseImpulse + ropes × ImpulsePerRope along the bar's normal; the bounced velocity's
    // part across the bar times NormalFactor.
    float BaseImpulse = 1.0f;
    float ImpulsePerRope = 0.2f;
    float NormalFactor = 0.75f;

    // False while dragging; else the item's "auto" read as a boolean (absent: false).
    bool CanAutocreate() const;
    // Sticks the end Reach toward negative x when CanAutocreate, dropping a pending re-stick.
    void AutoCreate();
    // An auto sucker the player never touched keeps its state.
    void Restart() override;
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;

    tarvel2d::EventSender<>& Bounced() { return bounced_; }
    bool Touched() const { return touched_; }
    bool AutoCreated() const { return autoCreated_; }
    tarvel2d::Vector2 NeckDirection() const { return neckDirection_; }
    tarvel2d::Vector2 NeckNormal() const { return neckNormal_; }

protected:
    void OnDragTaken() override { touched_ = true; }
    // The bar's direction and normal.
    void OnBodiesCreated() override;

private:
    tarvel2d::EventSender<> bounced_;
    bool touched_ = false;
    bool autoCreated_ = false;
    tarvel2d::Vector2 neckDirection_{1.0f, 0.0f};
    tarvel2d::Vector2 neckNormal_{0.0f, 1.0f};
};

} // namespace lumbrix
