/*
 * Parses the touch lines of a level solution and resolves the ids they name to physics bodies.
 * Parse splits a line at colons into three or four fields and reads the frame, either an @id or an
 * X,Y point, the phase and an optional finger; it returns nullopt at the first field that fails.
 * ItemBody looks the id up among the builder's physics items and returns the body only while Box2D
 * still lists it. TouchBody adds the balloon-tail form on top of ItemBody and can report why it
 * failed.
 */
#include "game/headless/SolutionTouch.h"

#include "world/builder/LevelBuilderBase.h"
#include "engine/util/Invariant.h"
#include "level/LumbrixGame.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/balloon/BaloonTail.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace lumbrix {

namespace {

// Every colon splits and empty fields are kept: "a::b" gives "a", "" and "b", and text without a
// colon gives one field.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(':', start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::optional<float> FiniteNumber(const std::string& text) {
    float value = 0.0f;
    // NaN and infinities are rejected along with unparsable text.
    if (tarvel2d::Invariant::TryParseFloat(text, value) && std::isfinite(value))
        return value;
    return std::nullopt;
}

} // namespace

std::optional<int32_t> SolutionTouch::WholeNumber(const std::string& text, int32_t min) {
    int value = 0;
    // "0" with min 1 gives none, as does any text TryParseInt rejects.
    if (tarvel2d::Invariant::TryParseInt(text, value) && value >= min)
        return value;
    return std::nullopt;
}

std::optional<tarvel2d::Vector2> SolutionTouch::PointOf(const std::string& text) {
    // Splits at the first comma: "12.5,-3" gives (12.5, -3).
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const std::optional<float> x = FiniteNumber(text.substr(0, comma));
    const std::optional<float> y = FiniteNumber(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return tarvel2d::Vector2(*x, *y);
}

std::optional<SolutionTouch> SolutionTouch::Parse(const std::string& text, bool taps) {
    const std::vector<std::string> parts = Fields(text);
    // Three or four fields only; a fifth colon makes the whole line invalid.
    if (parts.size() < 3 || parts.size() > 4)
        return std::nullopt;
    SolutionTouch touch;
    const std::optional<int32_t> frame = WholeNumber(parts[0], 1);
    if (!frame)
        return std::nullopt;
    touch.Frame = *frame;
    // A lone "@" is not an object; it falls through to PointOf, fails there, and the line gives
    // none.
    if (parts[1].size() >= 2 && parts[1][0] == '@') {
        touch.Object = parts[1].substr(1);
    } else if (const std::optional<tarvel2d::Vector2> point = PointOf(parts[1])) {
        touch.Point = *point;
    } else {
        return std::nullopt;
    }
    const std::string& phase = parts[2];
    // tap is accepted only when taps is true.
    if (phase != "begin" && phase != "move" && phase != "end" && !(taps && phase == "tap"))
        return std::nullopt;
    touch.Phase = phase;
    // Without a fourth field the finger stays at the default of 1.
    if (parts.size() == 4) {
        const std::optional<int32_t> finger = WholeNumber(parts[3], 1);
        if (!finger)
            return std::nullopt;
        touch.Finger = *finger;
    }
    return touch;
}

b2Body* SolutionTouch::ItemBody(LumbrixGame& level, const std::string& id) {
    LevelBuilderBase* builder = level.Builder().get();
    // No builder, as before a level is loaded, gives null.
    if (builder == nullptr)
        return nullptr;
    auto found = builder->PhysicsItems().find(id);
    // Items of any other kind give null even when the id exists.
    if (found == builder->PhysicsItems().end() || found->second.GetKind() != PhysicsItem::Kind::Body)
        return nullptr;
    b2Body* wanted = found->second.AsBody();
    // The item keeps the pointer after the body is gone: only a body still listed is used.
    for (b2Body* body = builder->World().World().GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body == wanted)
            return body;
    }
    return nullptr;
}

b2Body* SolutionTouch::TouchBody(LumbrixGame& level, const std::string& id, std::string* why) {
    if (b2Body* body = ItemBody(level, id))
        return body;
    constexpr std::string_view suffix = ".tail";
    // Longer than the suffix, so an id of just ".tail" is not split; "b1.tail" looks up balloon
    // "b1".
    if (id.size() > suffix.size() && id.ends_with(suffix)) {
        const std::string balloonId = id.substr(0, id.size() - suffix.size());
        b2Body* balloonBody = ItemBody(level, balloonId);
        if (balloonBody == nullptr) {
            if (why != nullptr)
                *why = "No body in the level has the id `" + balloonId + "`.";
            return nullptr;
        }
        // The balloon's body must belong to a BaloonBodyClip that has a tail; otherwise why names
        // the id as no balloon with a tail.
        auto balloon = std::dynamic_pointer_cast<BaloonBodyClip>(PhysicsWorld::TryObjectOf(balloonBody));
        if (!balloon || !balloon->Tail()) {
            if (why != nullptr)
                *why = "The body with the id `" + balloonId + "` is no balloon with a tail.";
            return nullptr;
        }
        return balloon->Tail()->End();
    }
    if (why != nullptr)
        *why = "No body in the level has the id `" + id + "`.";
    return nullptr;
}

} // namespace lumbrix
