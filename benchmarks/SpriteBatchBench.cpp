// Sprite batching cost per frame: 10,000 sprites into the recording renderer (goal: under 1 ms).
#include "engine/content/SpriteData.h"
#include "engine/scene/BatchSelector.h"
#include "engine/scene/Quad.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"

// The benchmark program does not link the test-support library (tests may be off in release
// builds), so it compiles the recording renderer in directly.
#include "tests/support/RecordingRenderer.cpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tarvel2d;
using lumbrix::test::FakeTexture;
using lumbrix::test::RecordingRenderer;

constexpr int SpriteCount = 10000;

// The batcher alone: announce, open and append one quad per sprite, then the frame's flush.
void BM_BatchQuads(benchmark::State& state) {
    RecordingRenderer renderer;
    renderer.SetRecordGeometry(false);
    BatchSelector selector([&]() -> IRenderer& { return renderer; });
    selector.SetScreenSize({1280, 720});
    FakeTexture texture("atlas", 1024, 1024);
    std::vector<Quad> quads(SpriteCount);
    for (int i = 0; i < SpriteCount; ++i) {
        quads[i].RefreshTransformation(Matrix4x4::CreateTranslation(static_cast<float>(i % 1280), 100),
                                       {8, 8}, {16, 16});
        quads[i].RefreshTextureRect({0, 0, 16, 16}, {1024, 1024});
        quads[i].RefreshColor(Color::White());
    }
    for (auto _ : state) {
        renderer.Clear();
        for (Quad& quad : quads) {
            selector.BeginBatch(&texture, {});
            quad.Draw(selector);
        }
        selector.EndDraw();
        benchmark::DoNotOptimize(renderer.Calls().data());
    }
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}
BENCHMARK(BM_BatchQuads)->Unit(benchmark::kMicrosecond);

// A whole frame of a tree of sprites: transform pass, sprite draws and the final flush.
void BM_DrawSpriteTree(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    RecordingRenderer renderer;
    renderer.SetRecordGeometry(false);
    BatchSelector selector([&]() -> IRenderer& { return renderer; });
    auto texture = std::make_shared<FakeTexture>("atlas", 1024, 1024);
    auto data = std::make_shared<SpriteData>();
    data->SetTexture(texture);
    data->SetRect({0, 0, 16, 16});
    data->SetAnchor({0.5f, 0.5f});
    auto root = std::make_shared<RootNode>(1280, 720, Vector2(1, -1), &selector);
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < SpriteCount; ++i) {
        auto sprite = std::make_shared<Sprite>(data);
        sprite->SetPosition({static_cast<float>(i % 1280), static_cast<float>(i / 1280 * 20)});
        root->AddChild(sprite);
        sprites.push_back(sprite);
    }
    float t = 0;
    for (auto _ : state) {
        renderer.Clear();
        if (moving) {
            t += 1;
            for (auto& sprite : sprites) {
                sprite->SetRotation(t * 0.01f);
            }
        }
        root->DrawAll();
        benchmark::DoNotOptimize(renderer.Calls().data());
    }
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}
BENCHMARK(BM_DrawSpriteTree)->Arg(0)->Arg(1)->ArgNames({"moving"})->Unit(benchmark::kMicrosecond);

} // namespace
