#include "level/LumbrixGame.h"

#include "content/builder/LumbrixLevelBuilder.h"
#include "level/ScreenConstants.h"
#include "level/physics/Box2DConfig.h"

namespace lumbrix {

LumbrixGame::LumbrixGame(int32_t chapterIndex)
    : scheduler_(std::make_shared<tarvel2d::Scheduler>()), isBlack_(chapterIndex == 1),
      isWhite_(chapterIndex == 3), backgroundLayer_(std::make_shared<tarvel2d::Node>()),
      chapterIndex_(chapterIndex) {
    const tarvel2d::Vector2 screen = ScreenConstants::ScreenSize;
    const tarvel2d::Vector2 light = isBlack_ ? tarvel2d::Vector2(screen.X * 0.5f, screen.Y * 2.0f) : screen;
    lightPoint_ = light * Box2DConfig::DefaultConfig().Scale;
    ContentNode()->AddChild(backgroundLayer_, -10);
}

LumbrixGame::~LumbrixGame() = default;

void LumbrixGame::LoadLevel(const std::string& name) {
    DoLoadLevel(name);
    Builder()->SetTimeScale(1.2f);
}

void LumbrixGame::UpdateGame(float dt) {
    scheduler_->Update(dt);
    ++frameCount_;
    if (Builder())
        Builder()->Update(dt);
}

LumbrixLevelBuilder* LumbrixGame::GameBuilder() const {
    return dynamic_cast<LumbrixLevelBuilder*>(Builder().get());
}

} // namespace lumbrix
