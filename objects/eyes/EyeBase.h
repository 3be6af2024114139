#pragma once

#include "engine/scene/Node.h"
#include "engine/util/Vector2.h"
#include "objects/eyes/EyeAnimation.h"

#include <memory>
#include <string>

namespace tarvel2d {
class IAnimatedNode;
}

namespace lumbrix {

class LevelScene;

// An eye: a white with a pupil drifting toward where the eye looks, and the swapping of either for an
// animation's clip. Two-phase: make eyes with Make, which runs the virtual set-up (Init) once the
// object is shared. The owner updates the eye node itself (UpdateNode); its parent does not.
class EyeBase : public tarvel2d::Node {
public:
    template <class T, class... Args> static std::shared_ptr<T> Make(Args&&... args) {
        auto eye = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<EyeBase&>(*eye).Init();
        return eye;
    }

    // game may be none (eyes outside a level).
    explicit EyeBase(LevelScene* game);

    void Update(float dt) override;

    // Pixels per update the pupil moves.
    virtual float EyeStep() const { return eyeStepValue_; }
    virtual bool MaskEyeBall() const { return false; }
    // How far the pupil may go from the centre, pixels.
    virtual float ViewRadius() const { return 7.0f; }
    // An animation's clip name as this eye's catalog knows it.
    virtual std::string ProcessName(const std::string& name) const { return name; }

    void SetDefaultView();
    void SetEyeContent(const EyeAnimation& animation);
    // Takes the pupil and the white out of their parents.
    void SuspendLayout();
    void Refresh() { RefreshLayout(); }

    float LookDistance() const { return lookDistance_; }
    // Clamped to [0, 1].
    void SetLookDistance(float value);
    float LookAngle() const { return lookAngle_; }
    void SetLookAngle(float value);
    tarvel2d::Vector2 LookOffset() const { return lookOffset_; }
    bool PinX() const { return pinX_; }
    bool PinY() const { return pinY_; }

    LevelScene* Game() const { return game_; }
    const std::shared_ptr<tarvel2d::Node>& DefaultEye() const { return defaultEye_; }
    const std::shared_ptr<tarvel2d::Node>& DefaultEyeBall() const { return defaultEyeBall_; }
    const std::shared_ptr<tarvel2d::Node>& EyeClip() const { return eyeClip_; }
    const std::shared_ptr<tarvel2d::Node>& EyeBallClip() const { return eyeBallClip_; }
    const std::shared_ptr<tarvel2d::Node>& EyeNode() const { return eyeNode_; }
    const std::shared_ptr<tarvel2d::Node>& EyeBallParent() const { return eyeBallParent_; }
    // The clip whose end is awaited, or none.
    tarvel2d::IAnimatedNode* AnimatedClip() const { return animatedClip_; }
    const std::shared_ptr<tarvel2d::Node>& AnimatedNode() const { return animatedNode_; }

protected:
    // The second phase of construction: the views, through the virtuals.
    virtual void Init();
    virtual void CreateDefaultView();
    virtual void RefreshLayout();

    std::shared_ptr<tarvel2d::Node> defaultEye_;
    std::shared_ptr<tarvel2d::Node> defaultEyeBall_;

private:
    void SetAnimated(const std::shared_ptr<tarvel2d::Node>& node);

    std::shared_ptr<tarvel2d::Node> animatedNode_;
    tarvel2d::IAnimatedNode* animatedClip_ = nullptr;
    std::shared_ptr<tarvel2d::Node> eyeClip_;
    std::shared_ptr<tarvel2d::Node> eyeBallClip_;
    std::shared_ptr<tarvel2d::Node> eyeNode_;
    std::shared_ptr<tarvel2d::Node> eyeBallParent_;
    LevelScene* game_;
    float eyeStepValue_ = 0.5f;
    float lookDistance_ = 0.0f;
    float lookAngle_ = 0.0f;
    bool pinX_ = false;
    bool pinY_ = false;
    bool dirty_ = true;
    tarvel2d::Vector2 lookOffset_;
};

} // namespace lumbrix
