// Dragging the ground: the motion law of a segment, the bend of a drag between its anchors, drags
// refused near another or on a short ring, release by distance, crumbs, dust and a soft restart.

#include "tests/objects/plasticine/PlasticineFixture.h"

#include "engine/input/Touch.h"
#include "objects/particles/GroundFall.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/plasticine/DraggingItem.h"

#include <cmath>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;
using Phase = LevelHarness::TouchPhase;

class PlasticineDragTest : public PlasticineTest {
protected:
    // Positions of the whole ring.
    std::vector<Vector2> Positions() {
        std::vector<Vector2> positions;
        for (PlasticineItem* item : Items())
            positions.push_back(At(*item));
        return positions;
    }
    std::size_t LiveCrumbs() { return Level().Particles().GroundFallSystem->LiveParticles().size(); }
};

// The frame's two steps and then the objects' update, read between them.
struct SteppedFrame {
    float AfterSteps;
    float AfterUpdate;
    float Speed;
};

TEST_F(PlasticineDragTest, ASegmentCoversFourTenthsOfTheWayByTransformAndCarriesAtMost4point5) {
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
        Open(PlasticineLevel().Ground(StripOutline()), dt);
        Frames(1);
        LumbrixLevelBuilder& builder = Builder();
        PlasticinePartBodyClip& part = Items()[10]->Part();
        const Vector2 start = At(*Items()[10]);
        part.SetTargetPositionAngle(start + Vector2(10, 0), part.Body()->GetAngle());
        EXPECT_NEAR(part.RequestedVelocity().X, 10.0f / dt, 1e-2f);

        const float h = std::min(dt, builder.MaxStep()) * builder.TimeScale() * 0.5f;
        std::vector<SteppedFrame> frames;
        // The law as decided: a frame moves 0.4 of the rest at once, then its velocity, capped at
        // 4.5, carries it 1.2 frame times further in the next frame's steps.
        float expected = 0.0f;
        float velocity = 0.0f;
        for (int frame = 0; frame < 40; ++frame) {
            if (frame > 0) {
                builder.World().Step(h);
                builder.World().Step(h);
            }
            const float afterSteps = part.Body()->GetPosition().x - start.X;
            if (frame > 0)
                expected += velocity * 2.0f * h;
            EXPECT_NEAR(afterSteps, expected, 1e-3f) << "dt " << dt << " frame " << frame;
            builder.BodyUpdater().Update(dt);
            const float rest = 10.0f - expected;
            if (std::abs(rest) >= 0.01f) {
                velocity = std::min(rest * 0.5f / dt, 4.5f);
                expected += 0.4f * rest;
            } else {
                velocity = 0.0f;
            }
            const float speed = part.Body()->GetLinearVelocity().Length();
            EXPECT_LE(speed, 4.5f + 1e-4f);
            frames.push_back({afterSteps, part.Body()->GetPosition().x - start.X, speed});
        }
        if (dt > 0.03f) {
            EXPECT_NEAR(frames[1].AfterSteps, 4.18f, 0.005f);
            EXPECT_NEAR(frames[2].AfterSteps, 6.69f, 0.005f);
            EXPECT_NEAR(frames[3].AfterSteps, 8.19f, 0.005f);
        }
        int arrived = -1;
        for (std::size_t i = 0; i < frames.size() && arrived < 0; ++i)
            if (std::abs(frames[i].AfterSteps - 10.0f) < 0.01f)
                arrived = static_cast<int>(i);
        EXPECT_GT(arrived, 0) << dt;
        EXPECT_LE(arrived, dt > 0.03f ? 10 : 16) << dt;
        EXPECT_EQ(frames.back().Speed, 0.0f) << "at rest the velocity is taken away";
    }
}

TEST_F(PlasticineDragTest, ATargetEqualToThePoseIsIgnoredAndOneSetBeforeTheFirstFrameHasNoSpeed) {
    Open(PlasticineLevel().Ground(StripOutline()));
    PlasticinePartBodyClip& hanging = Items()[40]->Part();
    ASSERT_TRUE(hanging.UpsideDown());
    // Before any frame: no frame time, so no speed and no crumbs, however far.
    hanging.SetTargetPositionAngle(At(*Items()[40]) + Vector2(0, -3), hanging.Body()->GetAngle());
    EXPECT_EQ(hanging.RequestedVelocity(), Vector2());
    hanging.SetTargetPositionAngle(hanging.RestPosition(), hanging.RestAngle());
    Frames(30);
    ASSERT_FALSE(hanging.Dirty());
    const std::size_t crumbs = LiveCrumbs();
    hanging.SetTargetPositionAngle(At(*Items()[40]), hanging.Body()->GetAngle());
    EXPECT_EQ(hanging.RequestedVelocity(), Vector2());
    EXPECT_FALSE(hanging.Dirty());
    Frames(1);
    EXPECT_FALSE(hanging.Dirty());
    EXPECT_EQ(LiveCrumbs(), crumbs);
    EXPECT_EQ(hanging.Body()->GetLinearVelocity(), b2Vec2(0, 0));
}

TEST_F(PlasticineDragTest, ADragBendsExactlyThe13ItemsBetweenItsAnchorsSymmetricallyToTheirTargets) {
    Open(PlasticineLevel().Ground(StripOutline()));
    Frames(2);
    const std::vector<Vector2> rest = Positions();
    PlasticineItem& pressed = *Items()[10];
    const Vector2 press = PressPoint(pressed);
    harness_->SetTouch(1, press, Phase::Begin);
    std::vector<std::string> events = Frames(1);
    ASSERT_EQ(Ground()->Draggings().size(), 1u);
    const DraggingItem& drag = *Ground()->Draggings().begin()->second;
    ASSERT_EQ(&drag.Item(), &pressed);
    EXPECT_EQ(Containing(events, "drag started item 10").size(), 1u);
    for (int k = 3; k <= 17; ++k)
        EXPECT_TRUE(Items()[k]->Part().IsDragged()) << k;
    EXPECT_FALSE(Items()[2]->Part().IsDragged());
    EXPECT_FALSE(Items()[18]->Part().IsDragged());

    harness_->SetTouch(1, press + Vector2(0, 60), Phase::Move);
    Frames(90);
    const std::vector<Vector2> bent = Positions();
    for (std::size_t i = 0; i < bent.size(); ++i) {
        const bool between = i >= 4 && i <= 16;
        EXPECT_EQ(Vector2::Distance(bent[i], rest[i]) > 1e-4f, between) << "item " << i;
    }
    // Pulled 60 pixels, held at 40.
    EXPECT_NEAR(bent[10].X, rest[10].X, 1e-3f);
    EXPECT_NEAR(bent[10].Y, rest[10].Y + 1.3333334f, 0.011f);
    for (int j = 1; j <= 6; ++j) {
        EXPECT_NEAR(bent[10 - j].X - bent[10].X, -(bent[10 + j].X - bent[10].X), 2e-3f) << j;
        EXPECT_NEAR(bent[10 - j].Y, bent[10 + j].Y, 2e-3f) << j;
        EXPECT_NEAR(Items()[10 - j]->Part().Body()->GetAngle(), -Items()[10 + j]->Part().Body()->GetAngle(),
                    2e-3f);
        EXPECT_GT(bent[10 - j + 1].Y, bent[10 - j].Y) << "the bump rises toward the pressed item";
    }
    for (int i = 4; i <= 16; ++i) {
        const PlasticinePartBodyClip& part = Items()[i]->Part();
        EXPECT_LT(Vector2::Distance(At(*Items()[i]), part.TargetPosition()), 0.01f) << i;
    }
    harness_->SetTouch(1, press + Vector2(0, 60), Phase::End);
    events = Frames(1);
    EXPECT_EQ(Containing(events, "drag ended item 10").size(), 1u);
    EXPECT_TRUE(Ground()->Draggings().empty());
    for (int k = 3; k <= 17; ++k)
        EXPECT_FALSE(Items()[k]->Part().IsDragged()) << k;
    // Let go, the bump stays.
    Frames(30);
    EXPECT_NEAR(At(*Items()[10]).Y, bent[10].Y, 0.011f);
}

TEST_F(PlasticineDragTest, ASecondPressWithin14ItemsIsRefusedAnd15AwayIsTakenAlsoAcrossTheSeam) {
    struct Case {
        int First;
        int Second;
        bool Taken;
    };
    const Case cases[] = {
        {2, 16, false}, {2, 17, true},  {3, 49, false}, // 14 back across the seam
        {3, 48, true},  {55, 9, false},                 // 14 forward across the seam
        {55, 10, true},
    };
    for (const Case& c : cases) {
        Open(PlasticineLevel().Ground(StripOutline()));
        Frames(2);
        harness_->SetTouch(1, PressPoint(*Items()[c.First]), Phase::Begin);
        Frames(1);
        ASSERT_EQ(Ground()->Draggings().size(), 1u);
        ASSERT_EQ(&Ground()->Draggings().begin()->second->Item(), Items()[c.First]);
        // The second finger straight on the item (the level would offer a refused touch to the
        // next segment under it).
        tarvel2d::Touch second;
        second.SetPosition(harness_->ToScreen(PressPoint(*Items()[c.Second])));
        const std::vector<std::string> before = harness_->TakeEvents();
        EXPECT_EQ(Ground()->StartDragItemTouch(*Items()[c.Second], second), c.Taken)
            << c.First << " " << c.Second;
        EXPECT_EQ(Ground()->Draggings().size(), c.Taken ? 2u : 1u) << c.First << " " << c.Second;
        if (c.Taken)
            Ground()->StopDragTouch(second);
        EXPECT_EQ(Ground()->Draggings().size(), 1u);
    }
}

TEST_F(PlasticineDragTest, ARingOfFewerThan15SegmentsRefusesEveryDrag) {
    Open(PlasticineLevel().Ground({{10, 10}, {13.5f, 13.5f}, {12, 10}}));
    ASSERT_EQ(Ground()->SegmentCount(), 14);
    Frames(2);
    harness_->SetTouch(1, PressPoint(*Items()[10]), Phase::Begin);
    const std::vector<std::string> events = Frames(1);
    EXPECT_FALSE(Containing(events, "drag refused").empty());
    EXPECT_TRUE(Ground()->Draggings().empty());
    for (PlasticineItem* item : Items())
        EXPECT_FALSE(item->Part().IsDragged());
}

TEST_F(PlasticineDragTest, ATouch100PixelsOffTheSurfaceLetsGoAndIsFreeForOthers) {
    Open(PlasticineLevel().Ground(StripOutline()));
    Frames(2);
    const Vector2 press = PressPoint(*Items()[10]);
    harness_->SetTouch(1, press, Phase::Begin);
    Frames(1);
    // 80 pixels up: the segment's centre is 12.5 pixels under the surface, so 92.5 from it.
    harness_->SetTouch(1, press + Vector2(0, 80), Phase::Move);
    std::vector<std::string> events = Frames(1);
    EXPECT_EQ(Ground()->Draggings().size(), 1u);
    EXPECT_TRUE(Containing(events, "released").empty());
    harness_->SetTouch(1, press + Vector2(0, 160), Phase::Move);
    events = Frames(1);
    EXPECT_EQ(Containing(events, "drag released far item 10").size(), 1u);
    EXPECT_EQ(Containing(events, "drag ended item 10").size(), 1u);
    EXPECT_TRUE(Ground()->Draggings().empty());
    EXPECT_EQ(Level().Touches().FreeTouches().size(), 1u);
    // The bend of that last move was still made: the pressed item heads for the pull limit.
    EXPECT_GT(Items()[10]->Part().TargetPosition().Y, Items()[10]->RestPosition().Y + 1.3f);
    harness_->SetTouch(1, press + Vector2(0, 160), Phase::End);
    Frames(1);
    EXPECT_TRUE(Level().Touches().FreeTouches().empty());
}

TEST_F(PlasticineDragTest, ADraggedOverhangDropsCrumbsAndATopSurfaceNever) {
    Open(PlasticineLevel().Ground(StripOutline()));
    Frames(2);
    const std::size_t before = LiveCrumbs();
    const Vector2 top = PressPoint(*Items()[10]);
    harness_->SetTouch(1, top, Phase::Begin);
    Frames(1);
    harness_->SetTouch(1, top + Vector2(0, 40), Phase::Move);
    Frames(30);
    harness_->SetTouch(1, top + Vector2(0, 40), Phase::End);
    Frames(2);
    EXPECT_EQ(LiveCrumbs(), before) << "a surface that faces up drops nothing";

    const Vector2 under = PressPoint(*Items()[40]);
    harness_->SetTouch(2, under, Phase::Begin);
    Frames(1);
    // Pulled down slowly, 2 pixels a frame, so the whole bump moves slower than the speed above
    // which no crumbs fall: every moving segment gets its chances, whatever the random draws.
    for (int i = 1; i <= 20; ++i) {
        harness_->SetTouch(2, under + Vector2(0, -2.0f * static_cast<float>(i)), Phase::Move);
        Frames(1);
    }
    EXPECT_GT(LiveCrumbs(), before) << "the overhang crumbles while it moves";
    // Crumbs start between 12.5 pixels above the underside and 7.5 below it, and fall.
    for (const auto& crumb : Level().Particles().GroundFallSystem->LiveParticles())
        EXPECT_LT(crumb->Position().Y, 8.2f / Box2DConfig::DefaultConfig().Scale + 13.0f);
}

TEST_F(PlasticineDragTest, DustRisesUnderAFastDustySliderOnAFreeTopSurfaceOnly) {
    struct Case {
        const char* Name;
        const char* HasDust;
        float Speed;
        bool Drag;
        bool Dust;
    };
    const Case cases[] = {
        {"fast and dusty", "true", 3.0f, false, true},
        {"dusty as text in capitals", " TRUE ", 3.0f, false, true},
        {"too slow", "true", 0.9f, false, false},
        {"not dusty", "false", 3.0f, false, false},
        {"unreadable", "yes", 3.0f, false, false},
        {"on a dragged stretch", "true", 3.0f, true, false},
    };
    for (const Case& c : cases) {
        Open(PlasticineLevel()
                 .Ground(StripOutline())
                 .Box({10, 10.45f}, 0.4f,
                      {{"id", "slider"},
                       {"dynamic", "true"},
                       {"clipType", "PlasticineSlider"},
                       {"hasDust", c.HasDust}}));
        Frames(20);
        if (c.Drag) {
            harness_->SetTouch(1, PressPoint(*Items()[13]), Phase::Begin);
            Frames(1);
        }
        b2Body* slider = harness_->BodyOf("slider");
        ASSERT_NE(slider, nullptr);
        std::size_t puffs = 0;
        for (int i = 0; i < 40; ++i) {
            slider->SetLinearVelocity({c.Speed, 0});
            slider->SetAwake(true);
            Frames(1);
            for (PlasticineItem* item : Items())
                puffs += item->Part().Dusts().size();
        }
        EXPECT_EQ(puffs > 0, c.Dust) << c.Name;
        EXPECT_EQ(!Level().Particles().Dust->LiveParticles().empty(), c.Dust) << c.Name;
    }
}

TEST_F(PlasticineDragTest, ASoftRestartGlidesEverySegmentBackAndTwiceChangesNothing) {
    Open(PlasticineLevel().Ground(StripOutline()));
    Frames(2);
    const std::vector<Vector2> rest = Positions();
    const Vector2 press = PressPoint(*Items()[10]);
    harness_->SetTouch(1, press, Phase::Begin);
    Frames(1);
    harness_->SetTouch(1, press + Vector2(0, -30), Phase::Move);
    Frames(40);
    harness_->SetTouch(1, press + Vector2(0, -30), Phase::End);
    Frames(1);
    EXPECT_LT(At(*Items()[10]).Y, rest[10].Y - 0.3f) << "pushed in 10 pixels";

    Level().SoftRestart();
    Level().SoftRestart();
    for (PlasticineItem* item : Items()) {
        EXPECT_EQ(item->Part().TargetPosition(), item->RestPosition());
        EXPECT_NEAR(item->Part().TargetAngle(), item->RestAngle(), 1e-5f);
    }
    Frames(1);
    EXPECT_NEAR(Vector2::Distance(At(*Items()[10]), rest[10]), 0.2f, 0.02f) << "it glides, not jumps";
    Frames(60);
    const std::vector<Vector2> back = Positions();
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_LT(Vector2::Distance(back[i], rest[i]), 0.011f) << i;
}

// The ground is pulled up under the hero while it appears (a static body the ground passes through).
// How the hero comes out of that ground once it plays must not hang on the level's height, which
// only changes the world's borders (and with them the order the world meets its contacts): the same
// touches on the same items play the same, and the hero ends on top of the bump.
TEST_F(PlasticineDragTest, GroundPulledUnderTheAppearingHeroLiftsItTheSameAtEveryLevelHeight) {
    const Vector2 spawn{8.0f, 10.75f};
    std::vector<std::vector<Vector2>> tracks;
    const std::vector<float> heights{600.0f, 640.0f, 660.0f, 700.0f, 750.0f, 800.0f};
    for (const float height : heights) {
        SCOPED_TRACE("height " + std::to_string(static_cast<int>(height)));
        Open(PlasticineLevel(1066.0f, height)
                 .Ground(StripOutline())
                 .Circle(spawn, 0.8f, {{"type", "circle"}, {"id", "hero"}, {"dynamic", "true"},
                                       {"clipType", "HeroBodyClip"}, {"viewType", "McHeroBackView"}}));
        Frames(2);
        // Item 11 lies under the hero's left side: the bump rises under it.
        const Vector2 press = PressPoint(*Items()[11]);
        harness_->SetTouch(1, press, Phase::Begin);
        Frames(6);
        harness_->SetTouch(1, press + Vector2(0.0f, 20.0f), Phase::Move);
        Frames(6);
        harness_->SetTouch(1, press + Vector2(0.0f, 40.0f), Phase::Move);
        // Held up until the hero plays (it appears 1.4 s after the level starts).
        bool playing = false;
        for (int frame = 0; frame < 240 && !playing; ++frame)
            playing = !Containing(Frames(1), "hero playing").empty();
        harness_->SetTouch(1, press + Vector2(0.0f, 40.0f), Phase::End);
        ASSERT_TRUE(playing) << "the hero plays while the ground is up";
        b2Body* hero = harness_->BodyOf("hero");
        ASSERT_NE(hero, nullptr);
        std::vector<Vector2> track;
        for (int k = 0; k < 12; ++k) {
            Frames(10);
            track.push_back(ToVector2(hero->GetPosition()));
        }
        // On top of the bump: higher than it started, never inside the ground.
        EXPECT_GT(track.front().Y, spawn.Y + 0.5f);
        tracks.push_back(track);
    }
    for (std::size_t h = 1; h < tracks.size(); ++h)
        for (std::size_t k = 0; k < tracks[h].size(); ++k)
            EXPECT_LT(Vector2::Distance(tracks[h][k], tracks[0][k]), 1e-4f)
                << "height " << heights[h] << " against " << heights[0] << ", sample " << k;
}

} // namespace
} // namespace lumbrix::test
