#pragma once

#include "engine/Tarvel2DGame.h"

namespace lumbrix {

// A small stand-in game that exercises every step of the loop until the real game replaces it:
// a scene of placeholder sprites (textured with the program's icon), a turning primitive fan and
// a steady background colour, and a label when the generated fonts are there. It counts what the
// shell calls on it.
class ProbeGame : public tarvel2d::Tarvel2DGame {
public:
    ProbeGame();
    ~ProbeGame() override;

    void Initialize(tarvel2d::ApplicationController* controller) override;
    void Update(float seconds) override;
    void OnExiting() override;
    void OnDeactivated() override {
        ++deactivations_;
        active_ = false;
    }
    void OnActivated() override {
        Tarvel2DGame::OnActivated();
        active_ = true;
    }
    void OnApplicationViewChanged() override { ++viewChanges_; }

    int Deactivations() const { return deactivations_; }
    int ViewChanges() const { return viewChanges_; }
    int Updates() const { return static_cast<int>(updates_.size()); }
    // Updates that ran between a deactivation and the activation after it.
    int UpdatesWhileInactive() const { return updatesWhileInactive_; }
    // Every update's seconds, in order (the first is the start-up Update(0)).
    const std::vector<float>& UpdateSeconds() const { return updates_; }

protected:
    std::shared_ptr<tarvel2d::RootNode> CreateRootNode() override;

private:
    std::vector<float> updates_;
    int deactivations_ = 0;
    int updatesWhileInactive_ = 0;
    bool active_ = true;
    int viewChanges_ = 0;
    bool hasFonts_ = false;
};

} // namespace lumbrix
