/*
 * Shared base for drawing tests: nodes added under root_ are drawn with DrawAll, and Draws()
 * returns the DrawTriangles calls that reached renderer_. MakeData builds sprite data whose frames
 * all sit on one 256 × 256 fake atlas, texture_.
 */
#pragma once

#include "engine/content/SpriteData.h"
#include "engine/scene/BatchSelector.h"
#include "engine/scene/RootNode.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <memory>

// A root over a batcher that records into a RecordingRenderer; no game needed.
class DrawFixture : public testing::Test {
protected:
    // Members are built in declaration order: renderer_, then selector_, then root_, which gets
    // the selector's address. The root's axis (1, −1) mirrors Y, which the sprite tests rely on.
    explicit DrawFixture(int width = 800, int height = 600)
        : selector_([this]() -> tarvel2d::IRenderer& { return renderer_; }),
          root_(std::make_shared<tarvel2d::RootNode>(width, height, tarvel2d::Vector2(1, -1), &selector_)) {}

    std::shared_ptr<tarvel2d::SpriteData> MakeData(tarvel2d::Rectangle rect, tarvel2d::Vector2 anchor,
                                                   float scale = 1.0f, const std::string& name = "") {
        // Each call makes new data, so a test can change one sprite's data without touching
        // another's. All of them point at the same texture_.
        auto data = std::make_shared<tarvel2d::SpriteData>();
        data->SetTexture(texture_);
        data->SetRect(rect);
        data->SetAnchor(anchor);
        data->SetScale(scale);
        data->SetName(name);
        return data;
    }

    std::vector<lumbrix::test::RecordedCall> Draws() const {
        return renderer_.CallsOf(lumbrix::test::RecordedKind::DrawTriangles);
    }

    lumbrix::test::RecordingRenderer renderer_;
    tarvel2d::BatchSelector selector_;
    std::shared_ptr<tarvel2d::RootNode> root_;
    std::shared_ptr<lumbrix::test::FakeTexture> texture_ =
        std::make_shared<lumbrix::test::FakeTexture>("atlas", 256, 256);
};
