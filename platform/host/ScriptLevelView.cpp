/*
 * Builds what an input script needs of the running level: the build and the frame count come from
 * the game's script clock, and ToWindow turns a level line's point, or its named body, into a
 * window point through the content node's global matrix and the letterbox. Nothing is returned
 * when the game plays no level, has no content node, or the clock has not started.
 */
#include "platform/host/ScriptLevelView.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/Node.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "flow/ILevelScriptView.h"
#include "level/LumbrixGame.h"
#include "game/headless/SolutionTouch.h"
#include "world/physics/Box2DConfig.h"
#include "platform/host/HostLog.h"

#include <box2d/b2_body.h>

namespace lumbrix {

namespace {

// The body a level line names (an item's, or a balloon's tail end), in level pixels.
std::optional<tarvel2d::Vector2> ScriptBodyPixels(LumbrixGame& level, const InputScript::Event& event) {
    std::string why;
    const b2Body* body = SolutionTouch::TouchBody(level, event.Object, &why);
    if (body == nullptr) {
        HostLog::ScriptTouchSkipped(event.Frame, why);
        return std::nullopt;
    }
    const b2Vec2 p = body->GetPosition();
    // The body's position in Box2D units, divided by the configured Scale, gives level pixels.
    return tarvel2d::Vector2(p.x, p.y) / Box2DConfig::DefaultConfig().Scale;
}

} // namespace

std::optional<InputScript::LevelView> ScriptLevelViewOf(tarvel2d::Tarvel2DGame& game,
                                                        const tarvel2d::Letterbox& box, float frameTime) {
    auto* view = dynamic_cast<ILevelScriptView*>(&game);
    LumbrixGame* level = view != nullptr ? view->ScriptLevel() : nullptr;
    if (level == nullptr || level->ContentNode() == nullptr)
        return std::nullopt;
    const LevelScriptClock::Count count = view->ScriptClock().Next(level);
    if (!count.Started)
        return std::nullopt;
    InputScript::LevelView result;
    result.Build = count.Build;
    result.Frames = count.Frames;
    result.FrameTime = frameTime;
    // Captures the level pointer and a copy of the letterbox, so it works out the point at the
    // time of the call.
    result.ToWindow = [level, box](const InputScript::Event& event) -> std::optional<tarvel2d::Vector2> {
        std::optional<tarvel2d::Vector2> at = tarvel2d::Vector2(event.X, event.Y);
        if (!event.Object.empty())
            at = ScriptBodyPixels(*level, event);
        if (!at)
            return std::nullopt;
        tarvel2d::Node& content = *level->ContentNode();
        // Refreshed first, so the global matrix is the camera's at this moment, not at the last
        // draw.
        content.RefreshParentTransformations();
        const tarvel2d::VisualState* state = content.GetVisualState();
        if (state == nullptr)
            return std::nullopt;
        return box.LogicalToWindow(tarvel2d::Matrix4x4::Transform(*at, state->GlobalMatrix));
    };
    return result;
}

} // namespace lumbrix
