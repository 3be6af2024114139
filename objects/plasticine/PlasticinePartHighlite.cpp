/*
 * Works out how squarely each segment's next segment faces the level's light, and writes the
 * resulting rim onto a shared highlight strip and the wide border's top edge. RefreshPositions
 * sets lit_, intensity_ and the inner point. TryRefresh recolours when colours are unset, the
 * light has changed or the highlite is dirty, and it rewrites positions only when dirty. Each
 * segment's first column reads the previous highlite's Lit and Inner, so those feed this segment's
 * vertices.
 */
#include "objects/plasticine/PlasticinePartHighlite.h"

#include "config/ChapterStyle.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "objects/plasticine/PlasticineHighliteBorder.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/plasticine/PlasticineWideBorder.h"
#include "world/scene/LevelLight.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::Vector2;

namespace {

// The widest angle off the light at which a segment is still lit (77.14 degrees).
constexpr float HighliteLitAngle = 1.3463969f;

void SetHighliteColor(std::vector<tarvel2d::Vertex>& vertices, int32_t index, Color color) {
    vertices[static_cast<std::size_t>(index)].Color = color;
}

void SetHighlitePosition(std::vector<tarvel2d::Vertex>& vertices, int32_t index,
                         const tarvel2d::Vector3& position) {
    vertices[static_cast<std::size_t>(index)].Position = position;
}

tarvel2d::Vector3 HighliteAt(Vector2 v) {
    return {v.X, v.Y, 0.0f};
}

} // namespace

PlasticinePartHighlite::PlasticinePartHighlite(PlasticinePartBodyClip& part, PlasticineHighliteBorder& border,
                                               int32_t vertexIndex)
    : part_(part), game_(part.Game()), border_(border), vertexIndex_(vertexIndex) {
    // Registering lets SetDirty on the segment mark this highlite too.
    part_.SetHighlite(this);
    // Used for unlit inner vertices of the top edge: a clear blue in the black style, and fully
    // transparent black otherwise.
    edgeColor_ = game_.IsBlack() ? PlasticineConstants::BlackBlueClear : Color(0, 0, 0, 0);
}

bool PlasticinePartHighlite::MirrorLight() const {
    return game_.IsWhite() || game_.IsBlack() || game_.ChapterIndex() == Chapters::Bonus;
}

PlasticinePartHighlite* PlasticinePartHighlite::PreviousHighlite() const {
    return part_.Item().Previous()->Part().Highlite();
}

PlasticinePartBodyClip& PlasticinePartHighlite::NextBodyClip() const {
    return part_.Item().Next()->Part();
}

void PlasticinePartHighlite::RefreshPositions() {
    PlasticinePartBodyClip& next = NextBodyClip();
    const b2Body* body = next.Body();
    if (body == nullptr)
        return;
    const Vector2 light = game_.Lighting().LightPoint();
    // The light direction is turned by -π/2, so a light straight along the segment's local +Y
    // gives an angle equal to the body's. It is then reduced to within π of that angle.
    const Vector2 toLight = light - ToVector2(body->GetPosition());
    const float angle = body->GetAngle();
    const float alpha =
        tarvel2d::Maths::SimplifyAngle(std::atan2(toLight.Y, toLight.X) - tarvel2d::Maths::Pi / 2.0f,
                                       angle - tarvel2d::Maths::Pi, 2.0f * tarvel2d::Maths::Pi);
    // For example, a diff of 0.6732 (half the lit angle) gives intensity 1.2 × 0.5 = 0.6. A diff
    // at 1.3463969 or beyond is unlit.
    float diff = std::abs(alpha - angle);
    lit_ = diff < HighliteLitAngle;
    // Mirrored styles also light segments that face away. For example, a diff of 2.5 becomes π −
    // 2.5 ≈ 0.64.
    if (MirrorLight() && diff > tarvel2d::Maths::Pi / 2.0f) {
        diff = tarvel2d::Maths::Pi - diff;
        lit_ = diff < HighliteLitAngle;
    }
    intensity_ = lit_ ? 1.2f * std::max(1.0f - diff / HighliteLitAngle, 0.0f) : 0.0f;
    // In mirrored styles the intensity never falls below 0.1 and lit_ is always true.
    if (MirrorLight()) {
        intensity_ = std::max(intensity_, 0.1f);
        lit_ = true;
    }
    // The inner point sits intensity_ below the surface height in the next segment's local Y, so a
    // brighter rim reaches deeper.
    inner_ = next.WorldPoint(0.0f, 0.58333331f - intensity_) / Box2DConfig::DefaultConfig().Scale;
}

void PlasticinePartHighlite::TryRefresh() {
    if (!colorsReady_ || game_.Lighting().LightChanged() || dirty_) {
        RefreshBorderColors();
        colorsReady_ = true;
    }
    if (dirty_) {
        Refresh();
        dirty_ = false;
    }
}

void PlasticinePartHighlite::RefreshBorderColors() {
    std::vector<tarvel2d::Vertex>& h = border_.Vertices();
    std::vector<tarvel2d::Vertex>& t = border_.WideBorder().TopEdge();
    PlasticinePartHighlite* previous = PreviousHighlite();
    const bool p = previous != nullptr && previous->Lit();
    const LightColor& c = game_.Lighting().Light();
    const Color f = border_.WideBorder().BorderColor();
    const int32_t i = vertexIndex_;
    // Each column sets two vertices in both strips. The outer vertex gets the light colour, or the
    // border colour when unlit. The inner vertex gets the base or transparent light colour, and
    // the border colour or edgeColor_ when unlit.
    auto column = [&](int32_t index, bool lit) {
        SetHighliteColor(h, index, lit ? c.Light : f);
        SetHighliteColor(t, index, lit ? c.Light : f);
        SetHighliteColor(h, index + 1, lit ? c.Base : f);
        SetHighliteColor(t, index + 1, lit ? c.LightTransparent : edgeColor_);
    };
    // Column i follows the previous segment's lit state and column i+2 this segment's. Segment 0
    // also colours column 0 from the previous segment.
    if (part_.SegmentIndex() == 0)
        column(0, p);
    column(i, p);
    column(i + 2, lit_);
}

void PlasticinePartHighlite::Refresh() {
    std::vector<tarvel2d::Vertex>& h = border_.Vertices();
    const std::vector<tarvel2d::Vertex>& b = border_.WideBorder().Band();
    PlasticinePartHighlite* previous = PreviousHighlite();
    const bool p = previous != nullptr && previous->Lit();
    const int32_t i = vertexIndex_;
    if (part_.SegmentIndex() == 0) {
        SetHighlitePosition(h, 0, b[0].Position);
        // When the previous segment is unlit, inner vertices collapse onto their outer partners,
        // which gives a zero-width rim.
        SetHighlitePosition(h, 1, p ? HighliteAt(previous->Inner()) : h[0].Position);
    }
    SetHighlitePosition(h, i, b[static_cast<std::size_t>(i)].Position);
    SetHighlitePosition(h, i + 2, b[static_cast<std::size_t>(i + 2)].Position);
    // The shared inner vertex is the average of both segments' inner points.
    SetHighlitePosition(h, i + 1,
                        p ? HighliteAt((previous->Inner() + inner_) / 2.0f)
                          : h[static_cast<std::size_t>(i)].Position);
    SetHighlitePosition(h, i + 3, lit_ ? HighliteAt(inner_) : h[static_cast<std::size_t>(i + 2)].Position);
}

} // namespace lumbrix
