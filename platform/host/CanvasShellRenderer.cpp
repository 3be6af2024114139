/*
 * Wraps a CanvasRenderer as a ShellRenderer: each lambda captures the renderer's raw pointer, and
 * ownership moves into made.Renderer, so the lambdas work only while that member holds it.
 */
#include "platform/host/CanvasShellRenderer.h"

#include "backends/render/CanvasRenderer.h"

#include <memory>

namespace lumbrix {

ShellRenderer MakeCanvasShellRenderer() {
    auto renderer = std::make_unique<CanvasRenderer>();
    CanvasRenderer* target = renderer.get();
    ShellRenderer made;
    made.SetTarget = [target](canvas::Canvas& canvas, int width, int height) {
        target->SetTarget(&canvas, width, height);
    };
    made.FinishImages = [target] { target->FinishImages(); };
    made.MissedDraws = [target] { return target->MissedDraws(); };
    made.SetFinishesImages = [target](bool finishes) { target->SetFinishesImages(finishes); };
    // Moving the unique_ptr keeps the object's address, so the captured pointer still refers to
    // it.
    made.Renderer = std::move(renderer);
    return made;
}

} // namespace lumbrix
