/*
 * Builds the lit rim of a ground. The constructor walks the ring from the head and makes one
 * highlite per segment, then sizes a single triangle strip to the wide border's top edge. Each
 * frame in which drawing happens, Update first refreshes every dirty highlite's positions and then
 * lets each one try to refresh its stretch of the strip. The destructor unhooks each highlite from
 * its segment.
 */
#include "objects/plasticine/PlasticineHighliteBorder.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/plasticine/PlasticinePartHighlite.h"
#include "objects/plasticine/PlasticineWideBorder.h"

namespace lumbrix {

PlasticineHighliteBorder::PlasticineHighliteBorder(PlasticineItem& head, PlasticineWideBorder& wide)
    : wide_(wide) {
    int32_t k = 0;
    PlasticineItem* item = &head;
    do {
        // Each highlite starts at strip vertex 4k + 2: segment 0 at 2, segment 3 at 14.
        highlites_.push_back(std::make_unique<PlasticinePartHighlite>(item->Part(), *this, 4 * k + 2));
        ++k;
        item = item->Next();
    } while (item != &head);
    vertices_.assign(wide.TopEdge().size(), tarvel2d::Vertex());
}

PlasticineHighliteBorder::~PlasticineHighliteBorder() {
    for (const auto& highlite : highlites_) {
        // Clears the part's pointer only if it still points at this highlite.
        if (highlite->Part().Highlite() == highlite.get())
            highlite->Part().SetHighlite(nullptr);
    }
}

void PlasticineHighliteBorder::Update(float dt) {
    // Only drawn (updated by its ground and as a node).
    if (!tarvel2d::Tarvel2DGame::Drawn())
        return;
    // Two passes, so every highlite's positions are current before any TryRefresh runs.
    for (const auto& highlite : highlites_) {
        if (highlite->Dirty())
            highlite->RefreshPositions();
    }
    for (const auto& highlite : highlites_)
        highlite->TryRefresh();
}

void PlasticineHighliteBorder::DrawPrimitives() {
    tarvel2d::GraphUtil::DrawTriangleStrip(vertices_);
}

} // namespace lumbrix
