#pragma once

#include "engine/GameConfig.h"
#include "engine/UpdateDrawCounter.h"
#include "engine/animation/IAnimationServices.h"
#include "engine/content/IContentServices.h"
#include "engine/content/IMovieClipData.h"
#include "engine/content/ISpriteData.h"
#include "engine/input/IInputServices.h"
#include "engine/input/KeyboardController.h"
#include "engine/input/KeysController.h"
#include "engine/input/TouchController.h"
#include "engine/scene/ISceneServices.h"
#include "engine/scene/SpriteClicksListener.h"
#include "engine/sound/ISoundServices.h"
#include "engine/text/ITextServices.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Color.h"
#include "engine/util/ConcurrentDelayedActions.h"
#include "engine/util/DisposableBase.h"
#include "engine/util/Scheduler.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvel2d {

class ApplicationController;
class BatchSelector;
class IFileLoader;
class IInputSource;
class FontRegistry;
class RootNode;
class TarvelContentManager;

// The game base: the engine frame over the node tree, and the process-wide services engine code
// reaches. The folders below reach them through their own services interfaces (each the most
// recently constructed game), the rest through Instance(). The game's application class derives
// from it.
class Tarvel2DGame : public DisposableBase,
                     public IContentServices,
                     public IInputServices,
                     public ISceneServices,
                     public ITextServices,
                     public IAnimationServices,
                     public ISoundServices {
public:
    using DisposableBase::Dispose;
    Tarvel2DGame();
    ~Tarvel2DGame() override;

    // The most recently constructed game, or none.
    static Tarvel2DGame* Instance() { return instance_; }

    virtual void Initialize(ApplicationController* controller);
    // The engine frame; seconds is the real time since the last update.
    virtual void Update(float seconds);
    void Draw();
    virtual void OnExiting();
    virtual void OnApplicationViewChanged() {}
    virtual void OnDeactivated() {}
    virtual void OnActivated() {}
    // Whether what the screen shows is still on its way (a fade, a panel sliding in): a window
    // that loses focus goes on updating until it has arrived, then idles.
    virtual bool Settling() const { return false; }

    // The game asks to quit (the platform loop ends when it sees the flag), and OnExiting sets it.
    bool IsExiting() const { return isExiting_.load(); }
    void SetIsExiting(bool exiting) { isExiting_.store(exiting); }
    bool InputEnabled() const final { return inputEnabled_; }
    void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }

    KeysController& Keys() { return keys_; }
    tarvel2d::Scheduler& Scheduler() final { return scheduler_; }
    TouchController& Touches() final { return touches_; }
    SpriteClicksListener& SpriteClicks() final { return *spriteClicks_; }
    tarvel2d::Tweener& GetTweener() { return *tweener_; }
    UpdateDrawCounter& Counter() { return counter_; }
    // Made by Initialize.
    GameConfig* Config() { return config_.get(); }
    KeyboardController& Keyboard() { return keyboard_; }
    ConcurrentDelayedActions& DelayedActions() { return delayedActions_; }
    ApplicationController* Controller() const { return controller_; }
    RootNode* Root() const { return root_.get(); }
    std::shared_ptr<RootNode> RootPtr() const { return root_; }

    // Made on the first request, drawing through the controller's renderer.
    tarvel2d::BatchSelector& GetBatchSelector() final;
    // InvalidOperationException before LoadFonts.
    FontRegistry& Fonts() final;
    TarvelContentManager& ContentManager();
    // Loads the font set key from "fonts" below the content root; a previous set's face is disposed.
    void LoadFonts(const std::string& key);
    // A resource ("group/item") from the graphics loader of Config().
    template <typename T> std::shared_ptr<T> LoadResource(const std::string& name) {
        return Config()->Loader->template Load<T>(name);
    }
    std::shared_ptr<ISpriteData> LoadSpriteData(const std::string& name) final {
        return LoadResource<ISpriteData>(name);
    }
    std::shared_ptr<IMovieClipData> LoadMovieClipData(const std::string& name) final {
        return LoadResource<IMovieClipData>(name);
    }

    // The rest of the services of the folders below, read off the controller and the config.
    TarvelContentManager* ControllerContent() final;
    IInputSource* InputSource() final;
    float MouseSpeed() final;
    bool IsHostActive() final;
    bool IsHostFullScreen() final;
    Point HostClientSize() final;
    void CountUpdatedNode() final { counter_.CountUpdatedNode(); }
    tarvel2d::SpriteBatchProperties DefaultBatchProperties() final;
    IFileLoader* ControllerFiles() final;
    float FrameRate() final;

    void SetExiting(std::function<void()> action) { exiting_ = std::move(action); }
    tarvel2d::Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(tarvel2d::Color color) { backgroundColor_ = color; }
    std::optional<float> MaxElapsedTime() const { return maxElapsedTime_; }
    // Whether anything draws the nodes or looks at them. A headless replay that reads only what
    // happened (events, bodies) clears it, and updates that only feed the picture (a tuft's sway,
    // a strip's mesh) skip their work. Without a game, everything is drawn.
    static bool Drawn() { return instance_ == nullptr || instance_->drawn_; }
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    void SetMaxElapsedTime(std::optional<float> seconds) { maxElapsedTime_ = seconds; }

protected:
    // The game's root node; called once, on the first Update or Draw unless the game made it before.
    virtual std::shared_ptr<RootNode> CreateRootNode() = 0;
    // Makes the root now when there is none.
    RootNode& EnsureRoot();
    void Dispose(bool disposing) override;

private:
    static inline Tarvel2DGame* instance_ = nullptr;

    std::atomic<bool> isExiting_{false};
    bool inputEnabled_ = true;
    bool drawn_ = true;
    KeysController keys_;
    tarvel2d::Scheduler scheduler_;
    TouchController touches_;
    std::unique_ptr<SpriteClicksListener> spriteClicks_;
    std::unique_ptr<tarvel2d::Tweener> tweener_;
    UpdateDrawCounter counter_;
    std::unique_ptr<GameConfig> config_;
    std::unique_ptr<FontRegistry> fonts_;
    std::unique_ptr<tarvel2d::BatchSelector> batchSelector_;
    KeyboardController keyboard_;
    ConcurrentDelayedActions delayedActions_;
    ApplicationController* controller_ = nullptr;
    std::shared_ptr<RootNode> root_;
    std::function<void()> exiting_;
    tarvel2d::Color backgroundColor_ = tarvel2d::Color::Black();
    std::optional<float> maxElapsedTime_ = 0.04f;
};

} // namespace tarvel2d
