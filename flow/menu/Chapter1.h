#pragma once

#include "flow/menu/ChapterItem.h"
#include "flow/menu/SceneBuilder.h"

namespace lumbrix {

class PlanetEye;
class PlanetSnotContainer;

// The rose garden: rope creatures that lean the way the planet's eye looks, while it is centred.
class Chapter1 : public ChapterItem, private SceneHooks {
public:
    Chapter1(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {}

    // The eye blinks only while the planet is centred.
    void SetDepth(float value) override;

    std::shared_ptr<PlanetSnotContainer> CreateSnotRotationScale(tarvel2d::Vector2 position, float degrees,
                                                                 float scale);
    const std::shared_ptr<PlanetEye>& GetPlanetEye() const { return planetEye_; }
    const std::shared_ptr<tarvel2d::Sprite>& Foreground() const { return foreground_; }

protected:
    void CreateSprites() override;

private:
    std::shared_ptr<tarvel2d::Node> MakeOwn(const SceneRow& row) override;
    void Made(const SceneRow& row, const std::shared_ptr<tarvel2d::Node>& node) override;

    std::shared_ptr<tarvel2d::Sprite> foreground_;
    std::shared_ptr<PlanetEye> planetEye_;
};

} // namespace lumbrix
