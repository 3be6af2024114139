// Moving springs: the aimable spring's ring, steps, turning speed, touches, preview and restart;
// springs carried by a draggable block and by a turning wheel, with the creature they hold; the
// warnings when their block or wheel is missing and the load error without "Width".

#include "tests/objects/springvariants/VariantFixture.h"

#include "content/levels/LevelFileError.h"
#include "engine/animation/MovieClip.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/ropes/Trajectory.h"
#include "objects/springs/WhiteSmoke.h"
#include "objects/devices/DragableBodyClip.h"
#include "objects/devices/RotatorBodyClip.h"

#include <box2d/box2d.h>

#include <cmath>
#include <mutex>

namespace lumbrix::test {
namespace {

using Phase = LevelHarness::TouchPhase;

// Single-precision pi, used to convert degrees to radians and to check quarter-turn and
// perpendicular angles.
constexpr float VariantPi = 3.14159265f;

// Degrees to radians; for example, Rad(22.5) is about 0.3927 and Rad(45) is about 0.7854.
float Rad(float degrees) {
    return degrees * VariantPi / 180.0f;
}

// Copies a Box2D vector into the engine's vector type, component by component, so that body
// positions can be compared with the clips' own vectors.
tarvel2d::Vector2 Vec(const b2Vec2& v) {
    return {v.x, v.y};
}

// The warnings written while it is installed.
class WarningLog : public tarvel2d::ILoggerFactory {
public:
    // Captures whichever factory is installed when this object is built, so it must be constructed
    // before SetFactory installs it; otherwise Previous would hand back this logger itself.
    WarningLog() : previous_(tarvel2d::Log::Factory()) {}
    ~WarningLog() override = default;
    // Reports itself enabled only for the Warning level, whatever the category; entries at any
    // other level are declined.
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override {
        return level == tarvel2d::LogLevel::Warning;
    }
    // Appends under the lock, storing the category, a space and then the message as one string, so
    // a single search can find both the category and the text naming the file and item.
    void Write(const tarvel2d::LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        Lines.push_back(entry.Category + " " + entry.Message);
    }
    // The factory to reinstall once the test has finished capturing warnings.
    std::shared_ptr<ILoggerFactory> Previous() const { return previous_; }
    std::vector<std::string> Lines;

private:
    std::shared_ptr<ILoggerFactory> previous_;
    std::mutex mutex_;
};

// Runs one level at a time through a harness and drives it frame by frame, with the same touch
// phases for every test.
class SpringVariantTest : public ::testing::Test {
protected:
    // The old harness is destroyed before the next level is built. Every level is written under
    // the same file name, which the warning and load-error tests then look for in their messages.
    LevelHarness& Open(const VariantLevel& level) {
        harness_.reset();
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1085iPhone.xml"));
        return *harness_;
    }
    // Plays count frames beyond the harness's current frame and returns the events raised during
    // them.
    std::vector<std::string> Frames(int32_t count) { return Play(*harness_, harness_->Frame() + count); }
    // Steps until an event holds the text, at most limit frames.
    std::vector<std::string> Until(const std::string& text, int32_t limit = 300) {
        std::vector<std::string> events;
        // The match is checked before each frame, so the result holds every event up to and
        // including the frame that matched. If nothing matches, it gives up after limit frames
        // with whatever was collected, which is why callers assert that the match is present.
        for (int32_t i = 0; i < limit && Matching(events, text).empty(); ++i)
            for (std::string& event : Frames(1))
                events.push_back(std::move(event));
        return events;
    }
    // The level pixel at that distance and angle from the pixel centre.
    static tarvel2d::Vector2 Around(tarvel2d::Vector2 centre, float pixels, float degrees) {
        // Positive angles turn toward +y. For example, Around({400, 400}, 80, 90) gives about
        // (400, 480).
        return centre + tarvel2d::Vector2(pixels * std::cos(Rad(degrees)), pixels * std::sin(Rad(degrees)));
    }
    // Puts a body at the angle, as if it had turned there.
    static void Turn(b2Body* body, float radians) {
        // Only the angle changes: the position is written back unchanged, and angular velocity is
        // left alone, so callers zero it first.
        PhysicsWorld::Of(body).SetTransform(body, Vec(body->GetPosition()), radians);
    }
    // The frame time from the harness options, used to turn an expected angular change into a
    // speed.
    float Dt() const { return harness_->GetOptions().FrameTime; }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

TEST_F(SpringVariantTest, TheFingerTurnsTheSpringInStepsOf22Point5DegreesTheBoundaryAt11Point25) {
    struct Case {
        float fingerDegrees;
        float springDegrees;
    };
    const tarvel2d::Vector2 centre{400, 400};
    // The spring moves in 22.5-degree steps, rounded at half a step. 30/22.5 is 1.33, giving one
    // step; 34/22.5 is 1.51, giving two (45 degrees); 11 is below 11.25, giving none; 12 is above
    // it, giving one.
    for (const Case c : {Case{30, 22.5f}, Case{34, 45}, Case{-34, -45}, Case{11, 0}, Case{12, 22.5f}}) {
        SCOPED_TRACE(c.fingerDegrees);
        // The level is reopened for each case, so every case starts from an upright spring with no
        // touch held.
        Open(VariantLevel().Spring("RotatableSpringBodyClip", "r", centre.X, centre.Y, {{"Width", "96"}}));
        auto spring = VariantOf<RotatableSpringBodyClip>(*harness_, "r");
        ASSERT_NE(spring, nullptr);
        // Grabbed on the ring 20 degrees round, turned by the case's angle.
        harness_->SetTouch(1, Around(centre, 80, 20), Phase::Begin);
        std::vector<std::string> events = Frames(1);
        EXPECT_EQ(Matching(events, "begin owner r").size(), 1u);
        ASSERT_NE(spring->RotateTouch(), nullptr);
        harness_->SetTouch(1, Around(centre, 80, 20 + c.fingerDegrees), Phase::Move);
        Frames(1);
        EXPECT_NEAR(spring->TargetAngle(), Rad(c.springDegrees), 1e-5f);
        EXPECT_EQ(spring->TurnDirection(), c.fingerDegrees > 0 ? 1.0f : -1.0f);
        // Held there, the spring arrives and is set exactly on its step.
        Frames(90);
        // Exact equality: on arrival the angle is set to the target rather than left a float error
        // short of it.
        EXPECT_EQ(spring->Body()->GetAngle(), spring->TargetAngle());
        EXPECT_EQ(spring->Body()->GetAngularVelocity(), 0.0f);
        harness_->SetTouch(1, Around(centre, 80, 20 + c.fingerDegrees), Phase::End);
        Frames(1);
        // Ending the touch releases the spring's hold on that finger.
        EXPECT_EQ(spring->RotateTouch(), nullptr);
    }
}

TEST_F(SpringVariantTest, TheSpringClosesAFifthOfAGapAbove45DegreesATenthBelowAndIsSetWithin0Point0001) {
    Open(VariantLevel().Spring("RotatableSpringBodyClip", "r", 400, 400, {{"Width", "96"}}));
    auto spring = VariantOf<RotatableSpringBodyClip>(*harness_, "r");
    b2Body* body = spring->Body();
    Frames(2);
    // The aimable spring is driven as a kinematic body once the level has run two frames.
    ASSERT_EQ(body->GetType(), b2_kinematicBody);
    const float scale = harness_->Level().Builder()->TimeScale();
    struct Case {
        float gapDegrees;
        float k;
    };
    // Gaps above 45 degrees are closed a fifth at a time and gaps below it a tenth at a time; 46
    // and 44 sit on either side of that boundary.
    for (const Case c : {Case{60, 5}, Case{-60, 5}, Case{30, 10}, Case{-30, 10}, Case{46, 5}, Case{44, 10}}) {
        SCOPED_TRACE(c.gapDegrees);
        // The target stays 0: the body starts the gap short of it.
        body->SetAngularVelocity(0.0f);
        Turn(body, -Rad(c.gapDegrees));
        Frames(1);
        // For example, a 60-degree gap (1.0472 rad) with k of 5 asks for 0.2094 rad per frame
        // time, divided by Dt.
        EXPECT_NEAR(body->GetAngularVelocity(), Rad(c.gapDegrees) / Dt() / c.k, 1e-3f);
        // The next step turns it at that speed for the step's time.
        Frames(1);
        // An angle change of speed times Dt times scale means each step lasts the frame time
        // multiplied by the builder's time scale.
        EXPECT_NEAR(body->GetAngle(), -Rad(c.gapDegrees) + Rad(c.gapDegrees) * scale / c.k, 1e-4f);
    }
    // Offsets under 0.0001 rad are within the snapping tolerance, so the next frame sets angle and
    // speed exactly to zero.
    for (const float off : {0.00009f, -0.00009f}) {
        body->SetAngularVelocity(0.0f);
        Turn(body, off);
        Frames(1);
        EXPECT_EQ(body->GetAngle(), 0.0f) << off;
        EXPECT_EQ(body->GetAngularVelocity(), 0.0f) << off;
    }
}

TEST_F(SpringVariantTest, ATouchOnTheRingTurnsItOneFartherOutIsPassedOverAndOneNearTheCentreIsTheSpringsTap) {
    const tarvel2d::Vector2 centre{400, 400};
    Open(VariantLevel().Spring("RotatableSpringBodyClip", "r", centre.X, centre.Y, {{"Width", "96"}}));
    auto spring = VariantOf<RotatableSpringBodyClip>(*harness_, "r");
    Frames(2);
    ASSERT_TRUE(spring->Resting());
    struct Case {
        float pixels;
        int32_t priority;
        float distance;
        bool turns;
        bool puffs;
    };
    // Far first: the tap leaves the spring puffing.
    for (const Case c :
         {Case{130, -100, 50, false, false}, Case{100, 0, 20, true, false}, Case{30, -10, 30, false, true}}) {
        SCOPED_TRACE(c.pixels);
        const tarvel2d::Vector2 at = Around(centre, c.pixels, 0);
        // The spring's queries take world units, at 30 pixels per unit.
        const tarvel2d::Vector2 units = at / 30.0f;
        EXPECT_EQ(spring->Priority(units), c.priority);
        EXPECT_NEAR(spring->TouchDistance(units) * 30.0f, c.distance, 0.01f);
        harness_->SetTouch(1, at, Phase::Begin);
        const std::vector<std::string> events = Frames(1);
        // Only the ring touch at 100 pixels becomes the turning finger; at 130 pixels the touch
        // falls outside the 120-pixel circle and is passed over.
        EXPECT_EQ(spring->RotateTouch() != nullptr, c.turns);
        EXPECT_EQ(Matching(events, "sound perdelkaOutEmpty1").size(), c.puffs ? 1u : 0u);
        harness_->SetTouch(1, at, Phase::End);
        Frames(1);
        // Each case ends its finger, so the next case starts with no turning touch.
        EXPECT_EQ(spring->RotateTouch(), nullptr);
    }
    // While one finger turns the ring, another on the ring is not taken for it.
    harness_->SetTouch(1, Around(centre, 80, 0), Phase::Begin);
    Frames(1);
    tarvel2d::Touch* first = spring->RotateTouch();
    ASSERT_NE(first, nullptr);
    // While a finger is turning the spring, a second point on the ring is not counted as touching
    // the rotator.
    EXPECT_FALSE(spring->IsRotatorTouched(Around(centre, 80, 90) / 30.0f));
    harness_->SetTouch(2, Around(centre, 80, 90), Phase::Begin);
    Frames(1);
    EXPECT_EQ(spring->RotateTouch(), first);
}

TEST_F(SpringVariantTest, TurningWithACreatureHeldShowsThePreview80PixelsOutAlongTheAxisAtPowerWidthOver32) {
    const tarvel2d::Vector2 centre{400, 300};
    Open(VariantLevel()
             .Spring("RotatableSpringBodyClip", "r", centre.X, centre.Y, {{"Width", "96"}})
             .Hero(400, 341));
    auto spring = VariantOf<RotatableSpringBodyClip>(*harness_, "r");
    // Waits, for up to 300 frames, until the spring reports that it has fixed the hero in its
    // mouth.
    ASSERT_FALSE(Matching(Until("spring r fixed hero"), "fixed hero").empty());
    ASSERT_NE(spring->Preview(), nullptr);
    EXPECT_FALSE(spring->PreviewShown());
    b2Body* hero = harness_->BodyOf("hero");
    // The hero's place in the spring's own frame; it must stay the same while the spring turns.
    const tarvel2d::Vector2 held = Vec(spring->Body()->GetLocalPoint(hero->GetPosition()));

    harness_->SetTouch(1, Around(centre, 80, 0), Phase::Begin);
    Frames(1);
    // Turned without a creature the preview would stay hidden; with one it shows at once.
    harness_->SetTouch(1, Around(centre, 80, 34), Phase::Move);
    Frames(1);
    EXPECT_TRUE(spring->PreviewShown());
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        // The held creature stays in the mouth as the spring turns.
        const tarvel2d::Vector2 now = Vec(spring->Body()->GetLocalPoint(hero->GetPosition()));
        ASSERT_NEAR(now.X, held.X, 1e-3f) << i;
        ASSERT_NEAR(now.Y, held.Y, 1e-3f) << i;
    }
    const float angle = spring->Body()->GetAngle();
    ASSERT_NEAR(angle, Rad(45), 1e-5f);
    EXPECT_EQ(spring->Sticked(), harness_->Level().Registry().One<HeroBodyClip>());
    const Trajectory& preview = *spring->Preview();
    // The power is Width divided by 32: 96 / 32 = 3.
    EXPECT_FLOAT_EQ(preview.Power(), 96.0f / 32.0f);
    EXPECT_FLOAT_EQ(preview.Angle(), angle + VariantPi / 2);
    // The preview points along the spring's axis, a right angle past the body angle: 45 + 90 = 135
    // degrees. Eighty pixels out at that angle from (400, 300) is about (343.43, 356.57).
    const tarvel2d::Vector2 start = Around(centre, 80, 135);
    EXPECT_NEAR(preview.Position().X, start.X, 0.01f);
    EXPECT_NEAR(preview.Position().Y, start.Y, 0.01f);
    EXPECT_TRUE(preview.Visible());

    // Lifting the finger hides it; it fades out within a second.
    harness_->SetTouch(1, Around(centre, 80, 34), Phase::End);
    Frames(1);
    EXPECT_FALSE(spring->PreviewShown());
    // Seventy frames give the preview time to fade after being hidden.
    Frames(70);
    EXPECT_FALSE(preview.Visible());
    // A tap on the centre fires along the turned axis.
    harness_->SetTouch(1, centre, Phase::Begin);
    const std::vector<std::string> events = Frames(1);
    // The components are a 25-long vector at 135 degrees: 25 × cos 135° ≈ -17.68 and 25 × sin 135°
    // ≈ 17.68.
    EXPECT_EQ(Matching(events, "spring r launched hero velocity (-17.68, 17.68)").size(), 1u);
}

TEST_F(SpringVariantTest, ARestartTurnsTheSpringUprightTheShorterWay) {
    struct Case {
        float fromDegrees;
        float targetDegrees;
        float throughDegrees;
    };
    for (const Case c : {Case{170, 0, 90}, Case{190, 360, 270}, Case{-170, 0, -90}}) {
        SCOPED_TRACE(c.fromDegrees);
        Open(VariantLevel().Spring("RotatableSpringBodyClip", "r", 400, 400, {{"Width", "96"}}));
        auto spring = VariantOf<RotatableSpringBodyClip>(*harness_, "r");
        b2Body* body = spring->Body();
        Frames(1);
        // The target is set with the body so the spring is not pulled back to upright before
        // Restart is called.
        spring->SetTargetAngle(Rad(c.fromDegrees));
        Turn(body, Rad(c.fromDegrees));
        Frames(2);
        spring->Restart();
        // Restart also sets the last launch time to -0.2.
        EXPECT_FLOAT_EQ(spring->LastLaunchTime(), -0.2f);
        // The target is chosen the shorter way round: from 190 degrees, upright is reached by
        // going on to 360 rather than back to 0.
        EXPECT_NEAR(spring->TargetAngle(), Rad(c.targetDegrees), 1e-5f);
        bool through = false;
        float previous = body->GetAngle();
        for (int i = 0; i < 240; ++i) {
            Frames(1);
            const float now = body->GetAngle();
            // Monotonic toward the target, crossing the mark on the way.
            EXPECT_LE(std::abs(now - spring->TargetAngle()),
                      std::abs(previous - spring->TargetAngle()) + 1e-6f);
            // A product of the two signed differences that is zero or below means the mark lies
            // between this frame's angle and the previous one, or on one of them.
            through = through || (now - Rad(c.throughDegrees)) * (previous - Rad(c.throughDegrees)) <= 0.0f;
            previous = now;
        }
        EXPECT_TRUE(through);
        // After 240 frames the angle must equal the target exactly, because arrival snaps it.
        EXPECT_EQ(body->GetAngle(), spring->TargetAngle());
    }
}

TEST_F(SpringVariantTest, ASpringOnADraggedBlockMovesWithItAndItsFixedCreatureButDoesNotTurnWithIt) {
    Open(VariantLevel()
             .Platform("d1", 300, 300)
             .Spring("MovableSpringBodyClip", "m", 300, 321)
             .Hero(300, 362));
    auto spring = VariantOf<MovableSpringBodyClip>(*harness_, "m");
    auto block = VariantOf<DragableBodyClip>(*harness_, "d1");
    ASSERT_NE(spring, nullptr);
    ASSERT_NE(block, nullptr);
    ASSERT_FALSE(Matching(Until("spring m fixed hero"), "fixed hero").empty());
    EXPECT_EQ(spring->Base(), block);
    EXPECT_EQ(spring->Body()->GetType(), b2_kinematicBody);
    EXPECT_NEAR(spring->Offset().X, 0.0f, 1e-5f);
    EXPECT_NEAR(spring->Offset().Y, 21.0f / 30.0f, 1e-5f);
    b2Body* hero = harness_->BodyOf("hero");
    const tarvel2d::Vector2 held = Vec(hero->GetPosition()) - spring->PositionVec();

    // Dragged along the rail by its handle.
    harness_->SetTouch(1, {300, 270}, Phase::Begin);
    Frames(1);
    harness_->SetTouch(1, {380, 270}, Phase::Move);
    // On every frame of the drag, the spring must keep its offset from the block and the hero its
    // offset from the spring.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const tarvel2d::Vector2 offset = spring->PositionVec() - block->PositionVec();
        ASSERT_NEAR(offset.X, spring->Offset().X, 1e-4f) << i;
        ASSERT_NEAR(offset.Y, spring->Offset().Y, 1e-4f) << i;
        const tarvel2d::Vector2 carried = Vec(hero->GetPosition()) - spring->PositionVec();
        ASSERT_NEAR(carried.X, held.X, 1e-4f) << i;
        ASSERT_NEAR(carried.Y, held.Y, 1e-4f) << i;
    }
    harness_->SetTouch(1, {380, 270}, Phase::End);
    Frames(1);
    // The block must end up well past its starting x of 300, toward the finger at 380.
    EXPECT_GT(block->PositionVec().X * 30.0f, 370.0f);
    // While the spring holds the hero, the hero's body is kinematic.
    EXPECT_EQ(hero->GetType(), b2_kinematicBody);
    EXPECT_EQ(spring->Sticked(), harness_->Level().Registry().One<HeroBodyClip>());

    // A turn of the block does not turn the spring; the block's move still carries it.
    b2Body* blockBody = block->Body();
    // Moves the block by 0.5 units (15 pixels) and turns it to 0.5 rad in one go.
    PhysicsWorld::Of(blockBody).SetTransform(
        blockBody, Vec(blockBody->GetPosition()) + tarvel2d::Vector2(0.5f, 0.0f), 0.5f);
    Frames(3);
    // The spring keeps angle 0, and its offset stays unrotated even though the block has turned.
    EXPECT_EQ(spring->Body()->GetAngle(), 0.0f);
    const tarvel2d::Vector2 offset = spring->PositionVec() - block->PositionVec();
    EXPECT_NEAR(offset.X, spring->Offset().X, 1e-4f);
    EXPECT_NEAR(offset.Y, spring->Offset().Y, 1e-4f);
}

TEST_F(SpringVariantTest, ASpringOnATurningWheelKeepsItsPlaceOnItWithItsCreatureAndItsSmokeFollows) {
    // The spring sits 50 pixels from the wheel centre, and the hero 41 pixels past the spring.
    Open(VariantLevel().Wheel("r1", 800, 300).Spring("JoinableSpringBodyClip", "j", 800, 350).Hero(800, 391));
    auto spring = VariantOf<JoinableSpringBodyClip>(*harness_, "j");
    auto wheel = VariantOf<RotatorBodyClip>(*harness_, "r1");
    ASSERT_NE(spring, nullptr);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(spring->Rotator(), wheel);
    EXPECT_NEAR(spring->LocalPosition().Y, 50.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(spring->AngleOffset(), 0.0f, 1e-6f);
    ASSERT_FALSE(Matching(Until("spring j fixed hero"), "fixed hero").empty());
    EXPECT_FALSE(spring->IsMoving());
    b2Body* hero = harness_->BodyOf("hero");
    b2Body* wheelBody = wheel->Body();
    const tarvel2d::Vector2 held = Vec(spring->Body()->GetLocalPoint(hero->GetPosition()));

    // A quarter turn to the left.
    wheel->SetTargetAngle(VariantPi / 2);
    bool moved = false;
    for (int i = 0; i < 120; ++i) {
        // The smoke is turned before the view follows the body: it points along last frame's axis.
        const float before = spring->View()->Rotation();
        Frames(1);
        // Where the spring should be: the point 50 pixels along the wheel's local y axis, carried
        // round as the wheel turns.
        const tarvel2d::Vector2 place = Vec(wheelBody->GetWorldPoint({0.0f, 50.0f / 30.0f}));
        ASSERT_NEAR(spring->PositionVec().X, place.X, 1e-3f) << i;
        ASSERT_NEAR(spring->PositionVec().Y, place.Y, 1e-3f) << i;
        ASSERT_NEAR(spring->Body()->GetAngle(), wheelBody->GetAngle(), 1e-3f) << i;
        const tarvel2d::Vector2 now = Vec(spring->Body()->GetLocalPoint(hero->GetPosition()));
        ASSERT_NEAR(now.X, held.X, 1e-3f) << i;
        ASSERT_NEAR(now.Y, held.Y, 1e-3f) << i;
        if (spring->IsMoving()) {
            moved = true;
            // The smoke's centre angle is the view rotation in degrees plus 90.
            ASSERT_NEAR(spring->Smoke()->Settings.Angle.Centre, before * 180.0f / VariantPi + 90.0f, 0.01f)
                << i;
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(spring->IsMoving());
    EXPECT_NEAR(spring->Body()->GetAngle(), VariantPi / 2, 1e-3f);
    // A quarter turn carries the local point (0, 50) to (-50, 0), so the spring ends at (750, 300)
    // pixels.
    EXPECT_NEAR(spring->PositionVec().X * 30.0f, 750.0f, 0.1f);
    EXPECT_NEAR(spring->PositionVec().Y * 30.0f, 300.0f, 0.1f);
    EXPECT_EQ(spring->Sticked(), harness_->Level().Registry().One<HeroBodyClip>());
}

TEST_F(SpringVariantTest, ASpringWithoutItsBlockOrWheelWarnsOnceNamingTheFileAndItemAndStaysPut) {
    struct Case {
        const char* clipType;
        const char* text;
    };
    for (const Case c : {Case{"MovableSpringBodyClip", "no draggable block within 100 pixels"},
                         Case{"JoinableSpringBodyClip", "no rotator within 50 pixels"}}) {
        SCOPED_TRACE(c.clipType);
        // The logger is built and installed before the level opens, so warnings raised while
        // loading are captured too.
        auto log = std::make_shared<WarningLog>();
        tarvel2d::Log::SetFactory(log);
        // Both just out of reach.
        Open(VariantLevel()
                 .Platform("d1", 300, 300)
                 .Wheel("r1", 800, 300)
                 .Spring(c.clipType, "lonely", 520, 200));
        auto spring = VariantOf<SpringBodyClip>(*harness_, "lonely");
        const b2Vec2 start = spring->Body()->GetPosition();
        Frames(5);
        // The previous factory is restored before any ASSERT, so an early return cannot leave this
        // logger installed for later tests.
        tarvel2d::Log::SetFactory(log->Previous());
        const std::vector<std::string> warnings = Matching(log->Lines, c.text);
        // Exactly one warning is expected across the load and the five frames.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Lumbrix.Level"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("level1085iPhone.xml"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("lonely"), std::string::npos) << warnings[0];
        // With nothing found to follow, the spring stays a static body in the place where it was
        // loaded.
        EXPECT_EQ(spring->Body()->GetType(), b2_staticBody);
        EXPECT_EQ(spring->Body()->GetPosition(), start);
    }
}

TEST_F(SpringVariantTest, AnAimableSpringWithoutWidthFailsTheLoadNamingTheFileItemAndKey) {
    const std::string file = VariantLevel()
                                 .Spring("RotatableSpringBodyClip", "aimless", 400, 400)
                                 .Write(folder_.Path(), "level1085iPhone.xml");
    // Loading must throw an InvalidDataException. Any other exception type escapes the catch and
    // fails the test.
    try {
        MakeHarness(file);
        ADD_FAILURE() << "loaded";
    } catch (const tarvel2d::InvalidDataException& error) {
        // The described message must name the file, the item's id and the missing key.
        const std::string message = LevelFileError::Describe(error);
        for (const char* part : {"level1085iPhone.xml", "aimless", "Width"})
            EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    }
}

} // namespace
} // namespace lumbrix::test
