/*
 * Gives each batched node its texture and batch key, and on every draw announces them to the
 * batcher before the subclass emits its quads. Without current scene services the key keeps the
 * struct's defaults.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/scene/IDrawer.h"
#include "engine/scene/ISceneServices.h"

namespace tarvel2d {

namespace {

tarvel2d::SpriteBatchProperties DefaultProperties() {
    ISceneServices* game = ISceneServices::Current();
    return game != nullptr ? game->DefaultBatchProperties() : tarvel2d::SpriteBatchProperties{};
}

} // namespace

SpriteBatchNode::SpriteBatchNode() : SpriteBatchNode(nullptr) {}

SpriteBatchNode::SpriteBatchNode(std::shared_ptr<ITexture> texture)
    : texture_(std::move(texture)), properties_(DefaultProperties()) {}

void SpriteBatchNode::Draw(VisualState& state) {
    Color color = state.Color;
    // Alpha 0.5 gives 127.5, which the int cast truncates to 127.
    color.SetA(static_cast<uint8_t>(static_cast<int>(state.Alpha * 255.0f)));
    BeginDraw(state);
    DrawSprite(state, color);
}

void SpriteBatchNode::BeginDraw(VisualState& state) {
    if (IDrawer* drawer = Drawer()) {
        drawer->BeginBatch(texture_.get(), properties_);
    }
}

} // namespace tarvel2d
