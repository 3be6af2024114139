#pragma once

#include "engine/Tarvel2DGame.h"

#include <string>

namespace lumbrix {

// The engine's game base with nothing of its own: a root of the host's size whose y axis points up
// (as in the game), the content below "Assets/Content", and the "default" fonts when they are there.
// Probes and tests put their nodes on Root() and run it on a HeadlessPlatform.
class HeadlessGame : public tarvel2d::Tarvel2DGame {
public:
    void Initialize(tarvel2d::ApplicationController* controller) override;
    bool HasFonts() const { return hasFonts_; }
    // The root, made now if it is not there yet.
    tarvel2d::RootNode& Scene() { return EnsureRoot(); }

protected:
    std::shared_ptr<tarvel2d::RootNode> CreateRootNode() override;

private:
    bool hasFonts_ = false;
};

} // namespace lumbrix
