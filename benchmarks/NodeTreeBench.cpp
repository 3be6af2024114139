/*
 * Builds one fixed tree of 100 groups with 100 leaves each under a RootNode and times three passes
 * over it: UpdateNode on the whole tree, CalculateTransforms after every leaf has moved, and
 * CalculateTransforms with nothing changed. Each benchmark reports a rate per node through
 * SetItemsProcessed.
 */
#include "engine/scene/Node.h"
#include "engine/scene/RootNode.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tarvel2d;

// 100 groups of 100 nodes under the root: 10,100 nodes in all.
std::shared_ptr<RootNode> MakeTree(std::vector<std::shared_ptr<Node>>& leaves) {
    auto root = std::make_shared<RootNode>(1280, 720, Vector2(1, -1));
    for (int g = 0; g < 100; ++g) {
        auto group = std::make_shared<Node>();
        group->SetPosition({static_cast<float>(g), 0});
        // The second argument cycles through -1, 0 and 1 over the groups, and through 0 and 1 over
        // the leaves below, so siblings do not all share one value.
        root->AddChild(group, g % 3 - 1);
        for (int i = 0; i < 100; ++i) {
            auto leaf = std::make_shared<Node>();
            leaf->SetPosition({static_cast<float>(i), static_cast<float>(g)});
            leaf->SetRotation(0.01f * static_cast<float>(i));
            group->AddChild(leaf, i % 2);
            // The leaves are kept so TransformMovingTree can reach each one directly.
            leaves.push_back(leaf);
        }
    }
    return root;
}

void UpdateTree(benchmark::State& state) {
    std::vector<std::shared_ptr<Node>> leaves;
    auto root = MakeTree(leaves);
    for (auto _ : state) {
        root->UpdateNode(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 10100);
}
BENCHMARK(UpdateTree)->Unit(benchmark::kMillisecond);

// Every leaf moves every frame: every global matrix is rebuilt.
void TransformMovingTree(benchmark::State& state) {
    std::vector<std::shared_ptr<Node>> leaves;
    auto root = MakeTree(leaves);
    float x = 0;
    for (auto _ : state) {
        // x grows by one each frame, so every SetX gives a value unlike the one before.
        x += 1.0f;
        for (auto& leaf : leaves) {
            leaf->SetX(x);
        }
        root->CalculateTransforms();
    }
    state.SetItemsProcessed(state.iterations() * 10100);
}
BENCHMARK(TransformMovingTree)->Unit(benchmark::kMillisecond);

// Nothing moves: only opacity and colour are refreshed.
void TransformStillTree(benchmark::State& state) {
    std::vector<std::shared_ptr<Node>> leaves;
    auto root = MakeTree(leaves);
    // One pass before timing, so the timed passes start from transforms already computed.
    root->CalculateTransforms();
    for (auto _ : state) {
        root->CalculateTransforms();
    }
    state.SetItemsProcessed(state.iterations() * 10100);
}
BENCHMARK(TransformStillTree)->Unit(benchmark::kMillisecond);

} // namespace
