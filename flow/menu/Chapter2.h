#pragma once

#include "flow/menu/ChapterItem.h"
#include "flow/menu/SceneBuilder.h"

#include <string>

namespace lumbrix {

class BouncingSprite;
class WhiteSmoke;

// Springs that squash and stretch and, while the planet is centred, puff smoke at each bounce.
class Chapter2 : public ChapterItem, protected SceneHooks {
public:
    Chapter2(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {}

    std::shared_ptr<BouncingSprite> CreateBouncingSprite(const std::string& name, float degrees,
                                                         tarvel2d::Vector2 position, float scale);
    // The puffs over the named sprite, hidden until a spring spits.
    std::shared_ptr<WhiteSmoke> CreateSmoke(const std::string& name);
    void OnSpringSpit(BouncingSprite& spring);

    const std::shared_ptr<WhiteSmoke>& Smoke() const { return smoke_; }

protected:
    void CreateSprites() override;
    std::shared_ptr<tarvel2d::Node> MakeOwn(const SceneRow& row) override;

private:
    std::shared_ptr<WhiteSmoke> smoke_;
};

} // namespace lumbrix
