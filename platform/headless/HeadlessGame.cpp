/*
 * Sets up the engine's game base for window-less runs. Initialize reads content below
 * Assets/Content and records whether the default fonts loaded, and CreateRootNode builds a root
 * whose y axis points up.
 */
#include "platform/headless/HeadlessGame.h"

#include "engine/ApplicationController.h"
#include "engine/IGameHost.h"
#include "engine/scene/RootNode.h"

namespace lumbrix {

void HeadlessGame::Initialize(tarvel2d::ApplicationController* controller) {
    Tarvel2DGame::Initialize(controller);
    ContentManager().SetRootDirectory("Assets/Content");
    try {
        LoadFonts("default");
        hasFonts_ = true;
    } catch (const std::exception&) {
        // Labels need the generated fonts; pictures alone do not.
        hasFonts_ = false;
    }
}

std::shared_ptr<tarvel2d::RootNode> HeadlessGame::CreateRootNode() {
    tarvel2d::Point size = Controller()->Host().ClientSize();
    auto root = std::make_shared<tarvel2d::RootNode>(size.X, size.Y, tarvel2d::Vector2(1, -1));
    // Translating to the bottom edge and mirroring y puts y=0 on the bottom row: with a height of
    // 480, a node at y 10 lands at 480 - 10 = 470.
    root->SetPosition({0.0f, static_cast<float>(size.Y)});
    root->SetScaleVec({1.0f, -1.0f});
    return root;
}

} // namespace lumbrix
