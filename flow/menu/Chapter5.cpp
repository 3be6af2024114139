/*
 * Builds the ocean planet from its scene table. The Lianas and Leaves rows trigger custom
 * building, and the nodes made for Background, Ocean, Foreground and Hole rows are kept or given
 * behaviour. Holes get cosine opacity pulses and swinging leaves get cosine rotation changers;
 * Update steps all of them along with the turning ocean and background. The leaves sit in a frame
 * placed in the menu's foreground layer. RefreshDepth fades them in and shrinks them to normal
 * size as the planet nears the centre.
 */
#include "flow/menu/Chapter5.h"

#include "engine/scene/Sprite.h"
#include "engine/util/Maths.h"
#include "flow/menu/MainMenu.h"
#include "flow/menu/planets/PlanetArt.h"
#include "flow/menu/planets/PlanetLiana.h"
#include "widgets/CosPropertyChanger.h"
#include "config/LumbrixConfig.h"

#include <algorithm>

namespace lumbrix {

void Chapter5::CreateSprites() {
    SceneBuilder::Build(*this, ChapterScenes::Scene(Chapter()), *this);
}

std::shared_ptr<tarvel2d::Node> Chapter5::MakeOwn(const SceneRow& row) {
    if (row.Element == SceneElement::Lianas)
        CreateLianas();
    else if (row.Element == SceneElement::Leaves)
        CreateForegrounds();
    return nullptr;
}

void Chapter5::Made(const SceneRow& row, const std::shared_ptr<tarvel2d::Node>& node) {
    switch (row.Element) {
    case SceneElement::Background:
        // The row's Speed becomes a turn rate in degrees per second, applied in Update.
        backgroundTurn_ = row.Speed;
        break;
    case SceneElement::Ocean:
        ocean_ = std::dynamic_pointer_cast<tarvel2d::Sprite>(node);
        oceanTurn_ = row.Speed;
        break;
    case SceneElement::Foreground:
        foreground_ = std::dynamic_pointer_cast<tarvel2d::Sprite>(node);
        break;
    case SceneElement::Hole:
        // A Hole row whose node was not made gets no changer. Each hole pulses its opacity between
        // 0 and 1 at its own random speed.
        if (node) {
            const float speed =
                row.Speed + row.SpeedSpread * static_cast<float>(tarvel2d::Maths::NextDouble());
            propertyChangers_.push_back(std::make_shared<CosOpacityChanger>(node, 0.0f, 1.0f, speed));
        }
        break;
    default:
        break;
    }
}

void Chapter5::CreateLianas() {
    for (const LianaRow& row : ChapterScenes::Lianas()) {
        std::shared_ptr<PlanetLiana> liana = PlanetLiana::Create(row.Start, row.Middle, row.End);
        if (row.ReduceRange)
            liana->ReduceRange();
        content_->AddChild(liana, 0);
        AddUpdating(liana);
    }
}

void Chapter5::CreateForegrounds() {
    // Without a menu, the configured root size is used.
    const tarvel2d::Vector2 size = Menu() != nullptr ? Menu()->RootSize() : LumbrixConfig::RootSize();
    auto frame = std::make_shared<tarvel2d::Node>();
    auto leaves = std::make_shared<tarvel2d::Node>();
    frame->AddChild(leaves, 0);
    // The frame stays hidden until RefreshDepth gives the leaves some opacity.
    frame->SetVisible(false);
    leaves->SetPosition(size * -0.5f);
    // The frame sits at the screen centre and the leaves are offset back by half the size, so
    // scaling the frame grows the leaves from the centre. With size (800, 480), the frame is at
    // (400, 240) and a leaf at (0, 0) still lands on screen (0, 0) at scale 1.
    frame->SetPosition(size * 0.5f);
    for (const LeafRow& row : ChapterScenes::Leaves()) {
        std::shared_ptr<tarvel2d::Sprite> leaf = PlanetArt::Sprite(row.Name);
        // Position is a share of the root size plus a pixel offset. Example: WidthShare 1 and X
        // -50 on a width of 800 gives 750.
        leaf->SetPosition({size.X * row.WidthShare + row.X, size.Y * row.HeightShare + row.Y});
        leaf->SetScaleVec(row.Scale);
        leaf->SetRotation(row.Rotation);
        leaves->AddChild(leaf, 0);
        // Only leaves with distinct swing bounds get a rotation changer, at 0.005 plus 0.005 times
        // a random draw.
        if (row.SwingFrom != row.SwingTo) {
            const float speed = 0.005f + 0.005f * static_cast<float>(tarvel2d::Maths::NextDouble());
            propertyChangers_.push_back(
                std::make_shared<CosRotationChanger>(leaf, row.SwingFrom, row.SwingTo, speed));
        }
    }
    // The menu's foreground layer owns the leaves and disposes of them with the menu.
    if (Menu() != nullptr && Menu()->ForegroundLayer())
        Menu()->ForegroundLayer()->AddChild(frame, 0);
    // Without a foreground layer nothing else holds the frame, so both weak pointers expire when
    // this returns and RefreshDepth skips the leaves.
    leaves_ = leaves;
    leavesFrame_ = frame;
}

void Chapter5::RefreshDepth() {
    ChapterItem::RefreshDepth();
    std::shared_ptr<tarvel2d::Node> frame = leavesFrame_.lock();
    std::shared_ptr<tarvel2d::Node> leaves = leaves_.lock();
    if (!frame || !leaves)
        return;
    // Opacity is 0 at depth 0.8 and 1 at depth 1. Example: depth 0.9 gives 0.5.
    leaves->SetOpacityFloat(std::max((Depth() - 0.8f) * 5.0f, 0.0f));
    frame->SetVisible(leaves->OpacityFloat() * 255.0f > 0.0f);
    // Scale goes from 10 at depth 0.8 to 1 at depth 1. Example: depth 0.9 gives 5.5. Below 0.8 the
    // scale keeps growing, but the frame is hidden.
    const float scale = 10.0f - (Depth() - 0.8f) * 5.0f * 9.0f;
    frame->SetScaleVec({scale, scale});
}

void Chapter5::Update(float dt) {
    ChapterItem::Update(dt);
    // The changers run at full dt whatever the depth, unlike the updatables in
    // ChapterItem::Update.
    for (const auto& changer : propertyChangers_)
        changer->Update(dt);
    if (ocean_)
        ocean_->SetRotation(ocean_->Rotation() + oceanTurn_ * tarvel2d::Maths::RadiansPerDegree * dt);
    if (background_)
        background_->SetRotation(background_->Rotation() +
                                 backgroundTurn_ * tarvel2d::Maths::RadiansPerDegree * dt);
}

} // namespace lumbrix
