// Trampolines: the launch and its power, the pull's limits and preview, the carry-over window, which
// planks report to the trampoline, and the sample level's pull, fling and carry.

#include "tests/objects/ropes/RopesFixture.h"

#include "content/levels/LevelFileError.h"
#include "engine/input/Touch.h"
#include "engine/util/Exceptions.h"
#include "objects/ropes/Trajectory.h"
#include "objects/trampolines/TrampolineBodyClip.h"
#include "objects/trampolines/TrampolinePartBodyClip.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

// Physics units: a band of 196 pixels (scale 1) from (10, 12).
constexpr float BandLeft = 10.0f;
// The band's left end sits at (BandLeft, BandHeight), and Band stretches it along this height to
// BandLeft plus its span.
constexpr float BandHeight = 12.0f;

// Builds on the ropes fixture. The helpers below build a level with one band, fetch its clip, pose
// the middle plank and compute the launch power the clip is expected to use.
class TrampolineTest : public RopesTest {
protected:
    // The default span is the 196-pixel band. The level has a floor and one trampoline, t1, with
    // rotation 0. Tests chain further shapes onto the returned level.
    static RopeLevel Band(float span = 6.5333333f) {
        RopeLevel level;
        level.Floor().Rope("trampoline", {BandLeft, BandHeight}, {BandLeft + span, BandHeight},
                           {{"id", "t1"}, {"clipType", "TrampolineBodyClip"}, {"rotation", "0"}});
        return level;
    }
    std::shared_ptr<TrampolineBodyClip> Trampoline(const std::string& id = "t1") {
        return Object<TrampolineBodyClip>(id);
    }
    // Moves the middle plank, still, so that its centre of mass lies at the point.
    void PlaceMiddle(TrampolineBodyClip& trampoline, Vector2 centre) {
        b2Body* middle = trampoline.CenterBody();
        // SetTransform moves the body's origin, not its centre of mass. Shifting the origin by the
        // centre's offset from the point puts the centre exactly on it.
        const Vector2 shift = centre - ToVector2(middle->GetWorldCenter());
        World().SetTransform(middle, ToVector2(middle->GetPosition()) + shift, middle->GetAngle());
        // Every plank is stilled, so the launch sees only the pose and no motion left over from
        // the band's quiver.
        for (b2Body* plank : trampoline.Data()->Bodies)
            plank->SetLinearVelocity(b2Vec2_zero);
    }
    // The expected power is the stretch beyond the scaled rest stretch, divided by 3.378329. The
    // scale cancels out of the denominator. At scale 1, a stretch of 4 gives (4 - 1.621671) /
    // 3.378329 ≈ 0.704, and 1.621671 + 3.378329 = 5 is the largest stretch, where the power is 1.
    static float PowerOf(float stretch, float scale = 1.0f) {
        return (stretch - TrampolineBodyClip::RestStretch * scale) / (3.378329f * scale) * scale;
    }
};

TEST_F(TrampolineTest, AReleasedBandFlingsWhatLiesOnItOnceTowardTheRestCentreWhateverTheNumberOfPlanks) {
    // The ball starts above the band's middle, half of 6.5333333 along it.
    Open(Band().Circle({BandLeft + 3.2666667f, BandHeight + 0.8f}, 0.5f,
                       {{"id", "ball"}, {"dynamic", "true"}}));
    auto trampoline = Trampoline();
    ASSERT_NE(trampoline, nullptr);
    EXPECT_NEAR(trampoline->Span(), 6.5333333f, 1e-4f);
    EXPECT_NEAR(trampoline->LaunchScale(), 1.0f, 1e-4f);
    EXPECT_NEAR(trampoline->MinStretch(), 1.621671f, 1e-4f);
    EXPECT_NEAR(trampoline->MaxStretch(), 5.0f, 1e-4f);
    Frames(90);
    b2Body* ball = Body("ball");
    ASSERT_NE(ball, nullptr);
    // The band still quivers a little: wait for a step that ends with the ball on it.
    const auto onBand = [&] {
        for (b2ContactEdge* edge = ball->GetContactList(); edge != nullptr; edge = edge->next)
            if (edge->contact->IsTouching() && edge->other->GetType() == b2_dynamicBody)
                return true;
        return false;
    };
    // At most 60 single frames are waited before the assertion below gives up.
    for (int i = 0; i < 60 && !onBand(); ++i)
        Frames(1);
    ASSERT_TRUE(onBand());
    // With the ball still, the velocity checked below comes from the launch alone.
    ball->SetLinearVelocity(b2Vec2_zero);

    // The middle plank 4 units back from the rest centre, straight down.
    PlaceMiddle(*trampoline, trampoline->RestCentre() - Vector2(0.0f, 4.0f));
    trampoline->Launch();
    const float power = PowerOf(4.0f);
    EXPECT_NEAR(power, (4.0f - 1.621671f) / 3.378329f, 1e-5f);
    // The ball is on the list of launched bodies, which later stops it from being carried again.
    EXPECT_NE(std::find(trampoline->Launched().begin(), trampoline->Launched().end(), ball),
              trampoline->Launched().end());
    EXPECT_NEAR(ball->GetLinearVelocity().x, 0.0f, 0.001f);
    // The pull is straight down, so the fling is straight up: 22 × 0.704 ≈ 15.5 units per second,
    // with no sideways part.
    EXPECT_NEAR(ball->GetLinearVelocity().y, 22.0f * power, 0.01f);
    // The middle plank itself gets a smaller push of 6 × power, about 4.2.
    EXPECT_NEAR(trampoline->CenterBody()->GetLinearVelocity().y, 6.0f * power, 0.01f);
    // The carry impulse is kept for bodies that land shortly after. Its timer starts at zero at
    // the launch.
    EXPECT_NEAR(trampoline->CarryImpulse().Y, 22.0f * power, 0.01f);
    EXPECT_EQ(trampoline->CarryTime(), 0.0f);

    // A body listed once per plank it touches gets the impulse once in effect.
    const std::vector<b2Body*> thrice{ball, ball, ball};
    ball->SetLinearVelocity({3.0f, -7.0f});
    // The ball's starting velocity of (3, -7) is replaced, not added to, and the three entries
    // still leave exactly 10 × (0.6, 0.8).
    TrampolineBodyClip::LaunchBodiesImpulseDirection(thrice, 10.0f, {0.6f, 0.8f});
    EXPECT_NEAR(ball->GetLinearVelocity().x, 6.0f, 0.001f);
    EXPECT_NEAR(ball->GetLinearVelocity().y, 8.0f, 0.001f);
}

TEST_F(TrampolineTest, APullShorterThanTheRestStretchOnlyPlaysTheSound) {
    Open(Band().Circle({BandLeft + 3.2666667f, BandHeight + 0.8f}, 0.5f,
                       {{"id", "ball"}, {"dynamic", "true"}}));
    auto trampoline = Trampoline();
    Frames(90);
    b2Body* ball = Body("ball");
    struct Case {
        float stretch;
        bool launches;
    };
    // The rest stretch is 1.621671. The cases 1.0 and 1.6 fall short of it, and 1.7 passes it by
    // 0.078, which gives a power of about 0.023.
    for (const Case c : {Case{1.0f, false}, Case{1.6f, false}, Case{1.7f, true}}) {
        ball->SetLinearVelocity(b2Vec2_zero);
        // The -1 marks a callback that never ran. A case that does not launch must leave exactly
        // the 0 set above.
        float speed = -1.0f;
        // The pose, the launch and the reading all happen in one callback, so the speed is read
        // straight after Launch.
        harness->Step([&] {
            PlaceMiddle(*trampoline, trampoline->RestCentre() - Vector2(0.0f, c.stretch));
            trampoline->Launch();
            speed = ball->GetLinearVelocity().y;
        });
        // Taking the events empties them, so each case counts only its own step.
        const std::vector<std::string> events = harness->TakeEvents();
        // The sound plays for every pull. The launch event appears only once the rest stretch is
        // passed.
        EXPECT_EQ(Matching(events, "sound landing3 0.4").size(), 1u) << c.stretch;
        EXPECT_EQ(Matching(events, "trampoline t1 launch").size(), c.launches ? 1u : 0u) << c.stretch;
        if (c.launches)
            EXPECT_NEAR(speed, 22.0f * PowerOf(c.stretch), 0.01f) << c.stretch;
        else
            EXPECT_EQ(speed, 0.0f) << c.stretch;
        // The band and ball settle before the next case is posed.
        Frames(60);
    }
}

TEST_F(TrampolineTest,
       ThePullIsClampedTheTargetNeverLeadsTheMiddleBy50PixelsAndThePreviewShowsBeyond2Point62) {
    RopeLevel level = Band();
    level.Rope("trampoline", {BandLeft, BandHeight - 5.0f}, {BandLeft + 9.8f, BandHeight - 5.0f},
               {{"id", "t2"}, {"clipType", "TrampolineBodyClip"}, {"rotation", "0"}});
    Open(level);
    Frames(30);
    struct Case {
        const char* id;
        float pull;
        bool shown;
    };
    // The pulls 2.55 and 2.7 straddle the preview threshold. A pull of 9.0 is beyond t1's largest
    // stretch of 5, so it is clamped. For t2, a pull of 1.0 is below the rest stretch.
    for (const Case c : {Case{"t1", 2.55f, false}, Case{"t1", 2.7f, true}, Case{"t1", 9.0f, true},
                         Case{"t2", 2.55f, false}, Case{"t2", 2.7f, true}, Case{"t2", 1.0f, false}}) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.pull));
        auto trampoline = Trampoline(c.id);
        tarvel2d::Touch touch;
        // Starting a drag must create the mouse joint that pulls the middle plank.
        trampoline->StartDrag(touch);
        ASSERT_TRUE(trampoline->MouseJoint());
        const Vector2 offset{0.0f, -c.pull};
        // The drag goes straight down by the pull over one 60th of a second.
        trampoline->UpdateDragPositionTime(offset, 1.0f / 60.0f);
        const float clamped = std::min(c.pull, trampoline->MaxStretch());
        EXPECT_EQ(trampoline->PreviewShown(), c.shown);
        ASSERT_NE(trampoline->Trajectory(), nullptr);
        // The preview's power is the clamped excess over the unscaled rest stretch, floored at 0
        // and times the scale. For t1 at 9.0: (5 - 1.621671) × 1 ≈ 3.378.
        EXPECT_NEAR(trampoline->Trajectory()->Power(),
                    std::max(clamped - TrampolineBodyClip::RestStretch, 0.0f) * trampoline->LaunchScale(),
                    1e-4f);
        // The preview points away from the pull.
        EXPECT_NEAR(trampoline->Trajectory()->Angle(), 3.1415927f / 2.0f, 1e-4f);
        const Vector2 middle = ToVector2(trampoline->CenterBody()->GetWorldCenter());
        const Vector2 target = trampoline->DragTarget();
        // The joint's target may lead the middle plank by at most TargetLead, and it may lie no
        // farther than the largest stretch from the rest centre.
        EXPECT_LE(Vector2::Distance(target, middle), TrampolineBodyClip::TargetLead + 1e-4f);
        EXPECT_LE(Vector2::Distance(target, trampoline->RestCentre()), trampoline->MaxStretch() + 1e-4f);
        // Stopping the drag both hides the preview and removes the joint.
        trampoline->StopDrag();
        EXPECT_FALSE(trampoline->PreviewShown());
        EXPECT_FALSE(trampoline->MouseJoint());
    }
    EXPECT_NEAR(Trampoline("t2")->LaunchScale(), 1.5f, 1e-3f);
}

TEST_F(TrampolineTest, APreviewShownAgainWhileItFadesOutStaysShown) {
    Open(Band());
    auto trampoline = Trampoline();
    Frames(30);
    // This is a reference to the preview the trampoline holds, so it follows the same object
    // throughout.
    const std::shared_ptr<lumbrix::Trajectory>& preview = trampoline->Trajectory();
    ASSERT_NE(preview, nullptr);
    // Pulled, eased off below the threshold, pulled again within the second the fade-out takes.
    for (const int gap : {1, 20, 50}) {
        SCOPED_TRACE(gap);
        preview->Show();
        Frames(40);
        preview->Hide();
        Frames(gap);
        preview->Show();
        Frames(90);
        EXPECT_TRUE(preview->Visible());
        EXPECT_NEAR(preview->OpacityFloat(), 1.0f, 1e-3f);
        preview->Hide();
        Frames(90);
        EXPECT_FALSE(preview->Visible());
    }
}

TEST_F(TrampolineTest, ABodyLandingWithinThreeTenthsOfASecondOfALaunchIsFlungTheSameWay) {
    // The box starts at x = 25, clear of the band, which runs from 10 to about 16.5. Only the
    // direct collision calls below reach it.
    Open(Band().Box({25.0f, 2.5f}, 0.5f, 0.5f, {{"id", "box"}, {"dynamic", "true"}}));
    auto trampoline = Trampoline();
    Frames(60);
    b2Body* box = Body("box");
    struct Case {
        int frames;
        bool carried;
    };
    // 12 frames are 0.2 s, 24 are 0.4 s.
    for (const Case c : {Case{12, true}, Case{24, false}}) {
        // A stretch of 3 gives a power of (3 - 1.621671) / 3.378329 ≈ 0.408, so a carried box
        // should leave at about 8.98.
        PlaceMiddle(*trampoline, trampoline->RestCentre() - Vector2(0.0f, 3.0f));
        trampoline->Launch();
        Frames(c.frames);
        box->SetLinearVelocity(b2Vec2_zero);
        // The landing is simulated by calling the collision handler directly, 12 or 24 frames
        // after the launch.
        trampoline->OnCollisionStart(box);
        EXPECT_NEAR(box->GetLinearVelocity().y, c.carried ? 22.0f * PowerOf(3.0f) : 0.0f, 0.01f) << c.frames;
        // Once carried it is on the list and is not carried again.
        box->SetLinearVelocity(b2Vec2_zero);
        trampoline->OnCollisionStart(box);
        EXPECT_EQ(box->GetLinearVelocity().y, 0.0f) << c.frames;
        // The 90 frames let the band settle and the window close before the next case.
        Frames(90);
    }
}

TEST_F(TrampolineTest, OnlyTheInnerPlanksAndTheLastReportToTheTrampolineAndStartItsPull) {
    // The hero starts off the band, so only the direct calls below make it touch a plank.
    Open(Band().Circle({25.0f, 3.0f}, 0.8f,
                       {{"id", "hero"}, {"dynamic", "true"}, {"clipType", "HeroBodyClip"}}));
    auto trampoline = Trampoline();
    const std::vector<b2Body*> planks = trampoline->Data()->Bodies;
    const int n = static_cast<int>(planks.size());
    // The band has an odd count of at least 7 planks, so it has a middle plank and at least three
    // inner reporting ones.
    ASSERT_EQ(n % 2, 1);
    ASSERT_GE(n, 7);
    int touched = 0;
    trampoline->HeroTouched().AddListener([&] { ++touched; });
    int started = 0;
    trampoline->DragStarted().AddListener([&] { ++started; });
    b2Body* hero = Body("hero");
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // For 7 planks, indices 2, 3 and 4 report, along with the last, 6. That makes n - 3 = 4
        // drag starts in all, as checked after the loop.
        const bool reports = (i >= 2 && i <= n - 3) || i == n - 1;
        // ObjectOf maps a plank's body to the clip that owns it.
        std::shared_ptr<BodyClip> object = PhysicsWorld::ObjectOf(planks[static_cast<std::size_t>(i)]);
        ASSERT_NE(object, nullptr);
        // The last plank is the trampoline's own body, which hands on to its part.
        EXPECT_EQ(object == trampoline, i == n - 1);
        const int before = touched;
        object->OnCollisionStartPoint(hero, nullptr);
        EXPECT_EQ(touched - before, reports ? 1 : 0);

        auto* clickable = dynamic_cast<IClickable*>(object.get());
        ASSERT_NE(clickable, nullptr);
        // A reporting plank must accept free touches. The others may or may not.
        EXPECT_TRUE(clickable->AcceptFreeTouches() || !reports);
        tarvel2d::Touch touch;
        // Only a reporting plank takes the touch, which starts the drag and counts one dragged
        // object in the level.
        EXPECT_EQ(clickable->TouchBegan(touch), reports);
        EXPECT_EQ(trampoline->Dragging(), reports);
        EXPECT_EQ(Level().DraggedCount(), reports ? 1 : 0);
        if (reports) {
            // A second finger is refused while the band is pulled.
            tarvel2d::Touch second;
            EXPECT_FALSE(clickable->TouchBegan(second));
            // The drag is stopped so that the next plank starts from a free band.
            trampoline->StopDrag();
        }
    }
    EXPECT_EQ(started, n - 3);
    // Stopping again leaves the count at 0.
    trampoline->StopDrag();
    EXPECT_EQ(Level().DraggedCount(), 0);
}

TEST_F(TrampolineTest, ABandWithoutItsRotationFailsTheLoadNamingTheFileAndItem) {
    RopeLevel level;
    // The attributes are Band's, without rotation.
    level.Floor().Rope("trampoline", {BandLeft, BandHeight}, {BandLeft + 6.5f, BandHeight},
                       {{"id", "norot"}, {"clipType", "TrampolineBodyClip"}});
    try {
        Open(level);
        // Reaching this line means the level loaded without the required rotation.
        ADD_FAILURE() << "loaded";
    } catch (const tarvel2d::InvalidDataException& error) {
        // The message must carry the level file's name, the item's id and the missing attribute.
        const std::string message = LevelFileError::Describe(error);
        EXPECT_NE(message.find("level1002iPhone.xml"), std::string::npos) << message;
        EXPECT_NE(message.find("norot"), std::string::npos) << message;
        EXPECT_NE(message.find("rotation"), std::string::npos) << message;
    }
}

TEST_F(TrampolineTest, TheSampleBandIsPulledFlingsTheHeroAndCarriesABoxDroppedOnItJustAfter) {
    // Each run builds a fresh harness on sample level 1082 and plays 260 frames. The touch goes
    // down on the band at frame 150, is dragged 120 pixels down over two frames and is lifted at
    // frame 200.
    const auto pull = [this](bool withBox) {
        // The old harness is dropped before the new one is built, so only one is alive at a time.
        harness.reset();
        harness = MakeHarness(SampleLevel(1082));
        std::map<int32_t, std::function<void()>> actions;
        const auto touch = [this](Vector2 at, LevelHarness::TouchPhase phase) {
            return [this, at, phase] { harness->SetTouch(1, at, phase); };
        };
        actions[150] = touch({533, 200}, LevelHarness::TouchPhase::Begin);
        actions[151] = touch({533, 140}, LevelHarness::TouchPhase::Move);
        actions[152] = touch({533, 80}, LevelHarness::TouchPhase::Move);
        actions[200] = touch({533, 80}, LevelHarness::TouchPhase::End);
        const auto place = [this](const std::string& id, Vector2 pixels) {
            return [this, id, pixels] {
                b2Body* body = harness->BodyOf(id);
                // Pixel positions are divided by RopeUnit to get physics units.
                World().SetTransform(body, pixels / RopeUnit, body->GetAngle(), true);
                body->SetAwake(true);
            };
        };
        // With the box, the hero is moved away at frame 100, so it is not on the band at the
        // launch. The box is dropped over the band's middle one frame after the release.
        if (withBox) {
            actions[100] = place("hero", {150, 300});
            actions[201] = place("box", {533, 240});
        }
        // The events come back prefixed with "frame N: ".
        return Play(*harness, 260, actions);
    };
    std::vector<std::string> events = pull(false);
    const std::vector<std::string> launches = Matching(events, "trampoline t1 launch stretch ");
    ASSERT_EQ(launches.size(), 1u);
    // The launch happens on the release frame.
    EXPECT_EQ(launches[0].rfind("frame 200: ", 0), 0u) << launches[0];
    float stretch = 0, power = 0, scale = 0;
    ASSERT_EQ(std::sscanf(launches[0].c_str(), "frame 200: trampoline t1 launch stretch %f power %f scale %f",
                          &stretch, &power, &scale),
              3);
    EXPECT_GT(stretch, 3.5f);
    // The logged power follows the same rule as PowerOf, with the logged scale.
    EXPECT_NEAR(power, (stretch - 1.621671f * scale) / 3.378329f, 0.001f);
    const std::vector<std::string> flung = Matching(events, "trampoline t1 flung hero velocity (0.00, ");
    ASSERT_EQ(flung.size(), 1u);
    // The vertical speed is the number after the last ", " in the velocity.
    const float speed = std::strtof(flung[0].substr(flung[0].rfind(", ") + 2).c_str(), nullptr);
    EXPECT_NEAR(speed, 22.0f * power, 0.01f);

    events = pull(true);
    const std::vector<std::string> carried = Matching(events, "trampoline t1 carried box velocity (0.00, ");
    ASSERT_EQ(carried.size(), 1u);
    // The 6 skips the "frame " prefix, leaving atoi at the frame number.
    const int frame = std::atoi(carried[0].c_str() + 6);
    EXPECT_GT(frame, 200);
    // The limit is 218 because 18 frames after the release at frame 200 make the 0.3 s window at
    // 60 frames a second.
    EXPECT_LE(frame, 218);
    EXPECT_NEAR(std::strtof(carried[0].substr(carried[0].rfind(", ") + 2).c_str(), nullptr), 22.0f * power,
                0.01f);
    // The hero was moved off the band, so nothing is flung in this run. The box is carried
    // instead.
    EXPECT_TRUE(Matching(events, "flung").empty());
}

} // namespace
} // namespace lumbrix::test
