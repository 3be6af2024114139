#pragma once

#include "objects/particles/ParticleSystem.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"

#include "engine/content/MovieClipData.h"
#include "engine/content/SpriteData.h"
#include "engine/util/Maths.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace particles_test {

using tarvel2d::Vector2;

// An atlas clip of `frames` trimmed frames (each a different size and offset), or none.
inline std::shared_ptr<tarvel2d::MovieClipData> MakeClip(int frames) {
    auto clip = std::make_shared<tarvel2d::MovieClipData>();
    clip->SetTexture(std::make_shared<lumbrix::test::FakeTexture>("atlas", 256, 256));
    clip->SetName("test/McClip");
    std::vector<tarvel2d::FrameData> list;
    for (int i = 0; i < frames; ++i)
        list.push_back(
            {Vector2(-0.1f * static_cast<float>(i), -0.05f), tarvel2d::Rectangle{i * 40, 0, 20 + i * 4, 16}});
    clip->SetFrames(list);
    clip->SetAnchor({0.5f, 0.25f});
    clip->SetSize({40.0f, 20.0f});
    clip->SetScale(2.0f);
    return clip;
}

inline std::shared_ptr<tarvel2d::SpriteData> MakeSprite() {
    auto sprite = std::make_shared<tarvel2d::SpriteData>();
    sprite->SetTexture(std::make_shared<lumbrix::test::FakeTexture>("atlas", 256, 256));
    sprite->SetName("test/McSprite");
    sprite->SetRect({8, 8, 24, 12});
    sprite->SetAnchor({0.25f, 0.75f});
    sprite->SetScale(1.0f);
    return sprite;
}

// The system's lists and children agree: live and pooled are disjoint and duplicate-free, the
// children are exactly the live particles, pooled ones are hidden orphans, and the recycle queue is
// empty between updates.
inline void ExpectConsistent(const lumbrix::ParticleSystem& system) {
    std::set<const tarvel2d::Node*> live, hidden, children;
    for (const auto& p : system.LiveParticles())
        live.insert(p.get());
    for (const auto& p : system.HiddenParticles()) {
        hidden.insert(p.get());
        EXPECT_FALSE(p->Visible());
        EXPECT_EQ(p->Parent(), nullptr);
    }
    for (int i = 0; i < system.Children().Count(); ++i)
        children.insert(system.Children()[i].get());
    EXPECT_EQ(live.size(), system.LiveParticles().size()) << "a live particle is listed twice";
    EXPECT_EQ(hidden.size(), system.HiddenParticles().size()) << "a pooled particle is listed twice";
    for (const auto* p : live)
        EXPECT_EQ(hidden.count(p), 0u) << "a particle is both live and pooled";
    EXPECT_EQ(children, live);
    EXPECT_EQ(static_cast<std::size_t>(system.Children().Count()), system.LiveParticles().size());
    EXPECT_TRUE(system.RecycleQueue().empty());
}

// A game running headless on the build folder's generated content, for the effects that load their
// images by name.
class ContentFixture : public testing::Test {
protected:
    ContentFixture() {
        platform.Start(game);
        tarvel2d::Maths::Seed(1234);
    }

    lumbrix::HeadlessPlatform platform{64, 64, LUMBRIX_BUILD_DIR};
    lumbrix::HeadlessGame game;
};

} // namespace particles_test
