#include "engine/scene/SpriteBatchNode.h"

#include "engine/GameConfig.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/IDrawer.h"

namespace tarvel2d {

namespace {

tarvel2d::SpriteBatchProperties DefaultProperties() {
    Tarvel2DGame* game = Tarvel2DGame::Instance();
    const GameConfig* config = game != nullptr ? game->Config() : nullptr;
    return config != nullptr ? config->SpriteBatchProperties : tarvel2d::SpriteBatchProperties{};
}

} // namespace

SpriteBatchNode::SpriteBatchNode() : SpriteBatchNode(nullptr) {}

SpriteBatchNode::SpriteBatchNode(std::shared_ptr<ITexture> texture)
    : texture_(std::move(texture)), properties_(DefaultProperties()) {}

void SpriteBatchNode::Draw(VisualState& state) {
    Color color = state.Color;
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
