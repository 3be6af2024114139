#pragma once

#include "world/capabilities/IPositionDepedent.h"
#include "objects/eyes/RandomAnimationEye.h"

#include <memory>

namespace lumbrix {

class IVectorPositionProvider;

// The eye of ropes, flies, flowers, suckers and menu creatures: opens and closes, and looks at a
// thing drawn at random from the level's position providers, changing its mind every 3 to 15
// seconds, at once when its thing goes, and with even odds when a new one comes. It watches the
// level's providers from Init on; the level holds it weakly, so a disposed eye drops out.
class MonsterEye : public RandomAnimationEye, public IPositionDepedent {
public:
    // position: the eye's place in the level, physics units.
    MonsterEye(LevelScene* game, bool open, tarvel2d::Vector2 position);

    void Update(float dt) override;
    const std::vector<EyeAnimation>& Animations() const override;
    void PlayAnimation(const EyeAnimation& animation, bool force) override;
    virtual void ChangePositionProvider();

    void ProviderAdded(const std::shared_ptr<IVectorPositionProvider>& provider) override;
    void ProviderRemove(const std::shared_ptr<IVectorPositionProvider>& provider) override;

    bool Open() const { return open_; }
    void SetOpen(bool open);
    bool FollowsProvider() const { return followsProvider_; }
    void SetFollowsProvider(bool value) { followsProvider_ = value; }
    float AngleOffset() const { return angleOffset_; }
    void SetAngleOffset(float radians) { angleOffset_ = radians; }
    std::shared_ptr<IVectorPositionProvider> ForcedProvider() const { return forcedProvider_.lock(); }
    void SetForcedProvider(const std::shared_ptr<IVectorPositionProvider>& provider) {
        forcedProvider_ = provider;
    }
    std::shared_ptr<IVectorPositionProvider> Provider() const { return provider_.lock(); }
    // Physics units.
    tarvel2d::Vector2 Home() const { return home_; }
    // Waiting for the closing animation to end.
    bool Closing() const { return closing_; }

    static constexpr int ProviderTweenTag = 100;

protected:
    void Init() override;
    void CreateDefaultView() override;

private:
    void OnCloseEnd();
    // The eye's position in the level's content node, pixels; none off the level's tree.
    std::optional<tarvel2d::Vector2> PositionInContent() const;

    tarvel2d::Action closeEndHandler_;
    std::weak_ptr<IVectorPositionProvider> forcedProvider_;
    std::weak_ptr<IVectorPositionProvider> provider_;
    tarvel2d::Vector2 home_;
    float angleOffset_ = 0.0f;
    bool followsProvider_ = true;
    bool open_ = true;
    bool initialOpen_;
    bool closing_ = false;
};

} // namespace lumbrix
