#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarvel2d {
class Sprite;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class IDepthDependent;
class MainMenu;
class RadiusClickListener;

// A chapter's planet on the menu carousel. It fades between its blur far from the centre and its
// scene near it, runs its decorations at a speed that falls with the distance, and reports a click
// only while centred. Made in two phases (Make) so that the scene makers may be overridden.
class ChapterItem : public tarvel2d::Node {
    // Builds the chapter scenes into the planet's parts.
    friend class SceneBuilder;

public:
    ChapterItem(int chapter, MainMenu* menu);
    ~ChapterItem() override;

    template <typename T, typename... Args> static std::shared_ptr<T> Make(Args&&... args) {
        auto item = std::make_shared<T>(std::forward<Args>(args)...);
        item->Construct();
        return item;
    }

    int Chapter() const { return chapter_; }
    float Angle() const { return angle_; }
    MainMenu* Menu() const { return menu_; }
    bool Constructed() const { return constructed_; }
    // cos of the signed distance from the carousel's centre; 1 when centred, -1 before the first layout.
    float Depth() const { return depth_; }
    virtual void SetDepth(float value);
    void SetOpacityFloat(float v) override;

    void SetSelectEvent(std::function<void(int)> select) { selectEvent_ = std::move(select); }
    // The planet updates u with its depth-scaled step; a node stops being updated by the tree.
    void AddUpdating(const std::shared_ptr<tarvel2d::IUpdatable>& u);

    virtual void RefreshDepth();
    virtual void RemoveListeners();
    virtual void OnClick();
    void Update(float dt) override;

    const std::shared_ptr<tarvel2d::Sprite>& Background() const { return background_; }
    const std::shared_ptr<tarvel2d::Sprite>& Blur() const { return blur_; }
    const std::shared_ptr<tarvel2d::Node>& Content() const { return content_; }
    RadiusClickListener* GetClickListener() const { return clickListener_.get(); }
    const std::vector<std::shared_ptr<tarvel2d::Node>>& DepthFaded() const { return depthFaded_; }
    std::vector<std::shared_ptr<tarvel2d::Node>>& Parts() { return parts_; }

protected:
    virtual void CreateClickListener();
    virtual void CreateSprites();
    void Construct();

    std::vector<std::shared_ptr<tarvel2d::IUpdatable>> updatables_;
    std::vector<std::shared_ptr<tarvel2d::Node>> depthFaded_;
    std::shared_ptr<tarvel2d::Sprite> background_;
    std::shared_ptr<tarvel2d::Sprite> blur_;
    std::unique_ptr<RadiusClickListener> clickListener_;
    std::shared_ptr<tarvel2d::Node> content_;
    std::vector<std::shared_ptr<IDepthDependent>> depthDependents_;
    std::vector<std::shared_ptr<tarvel2d::Node>> parts_;

private:
    MainMenu* menu_;
    std::function<void(int)> selectEvent_;
    tarvel2d::Callback<tarvel2d::Touch*> clickHandler_;
    float depth_ = -1.0f;
    int chapter_;
    float angle_ = 0.0f;
    bool constructed_ = false;
};

} // namespace lumbrix
