/*
 * Drives the final level's ending without a window: the saved stars are seeded before the build,
 * then frames are stepped until named events turn up in the fixture's log. RunEnding builds the
 * level and fetches the hero, and each test times later events against the tremble, walk and stop
 * events. The star count picks the branch: 240 stars save the rose, while 20 or 3 leave it
 * unsaved. Further cases back out during the stripes and swap the rose for another clip type.
 */
#include "tests/objects/rose/RoseFixture.h"

#include "engine/animation/MovieClip.h"
#include "objects/ending/BackMovieStripes.h"
#include "objects/ending/Outro.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/Button.h"
#include "objects/eyes/HeroEye.h"
#include "objects/ending/EndHeroBodyClip.h"
#include "objects/ending/EndRoseBodyClip.h"

#include <box2d/box2d.h>

namespace lumbrix::test::rose {

class EndingTest : public RoseTest {
protected:
    // The stars reach the fixture's prepare step, so the progress is in place before the level is
    // built. The optional edit rewrites the level XML text first.
    void RunEnding(int stars, const std::function<std::string(std::string)>& edit = {}) {
        Run(
            1699, 169, false, [stars] { GiveStars(stars); }, edit);
        hero = Object<EndHeroBodyClip>("hero");
        // A failed assert here returns only from this helper, so the calling test goes on running.
        ASSERT_NE(hero, nullptr);
    }
    // Every frame of the event.
    std::vector<int> FramesOf(const std::string& event) const {
        // Unlike FrameOf, which stops at the first match, this keeps every matching frame in log
        // order. That way a text logged twice can be matched once for each time it appears.
        std::vector<int> frames;
        for (const auto& [frame, text] : events_)
            if (text == event)
                frames.push_back(frame);
        return frames;
    }
    std::shared_ptr<EndHeroBodyClip> hero;
};

TEST_F(EndingTest, TheTwoEndingsFollowTheirTimelinesFromTheStop) {
    // Each step's At is in seconds after the ending stops event.
    struct Step {
        float At;
        const char* Event;
    };
    struct Case {
        int Stars;
        std::size_t Lights;
        std::vector<Step> Steps;
        const char* Outro;
    };
    const Case cases[] = {
        {240, 79u, {{0.2f, "ending look 135"}, {2.0f, "ending smile"}, {3.0f, "outro rose saved"}}, "saved"},
        // Stars ÷ 3 as a float: 20 stars give six lights, not five.
        {20,
         6u,
         {{0.2f, "ending look 135"},
          {1.5f, "rose tear"},
          {2.5f, "ending look 216"},
          {4.0f, "ending look 135"},
          {6.0f, "ending look 270"},
          {6.0f, "ending sad"},
          {7.0f, "outro rose not saved"}},
         "not saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stars);
        RunEnding(c.Stars);
        auto rose = Object<EndRoseBodyClip>("rose");
        ASSERT_NE(rose, nullptr);
        // The rose counts as saved exactly when the stars reach 240, and the level sends its
        // bonuses to this rose.
        EXPECT_EQ(rose->RoseSaved(), c.Stars >= 240);
        EXPECT_EQ(Level().Registry().BonusReceiver(), rose);

        // The last exit draws the hero in by itself.
        const std::optional<int> trembles = RunUntil("ending trembles", 5.0f);
        ASSERT_TRUE(trembles);
        ASSERT_NE(hero->Stripes(), nullptr);
        EXPECT_FALSE(Level().HintsAllowed());
        const std::optional<int> walks = RunUntil("ending walks", 9.0f);
        ASSERT_TRUE(walks);
        EXPECT_EQ(hero->Lights().size(), c.Lights);
        // Tremble to walk is 8 s, which is FrameAt(8.0) = 480 frames of 1/60 s, with two frames of
        // slack.
        EXPECT_NEAR(*walks - *trembles, FrameAt(8.0f), 2);

        const std::optional<int> stop = RunUntil("ending stops", 15.0f);
        ASSERT_TRUE(stop);
        // The start x minus the current x equals WalkDistance, within 10.
        EXPECT_NEAR(hero->WalkStartX() - hero->Clip()->X(), EndHeroBodyClip::WalkDistance, 10.0f);
        EXPECT_EQ(hero->Body()->GetType(), b2_staticBody);
        EXPECT_TRUE(hero->Sleeping());

        // Eight seconds after the stop passes the latest step, at 7.0 s, so every expected event
        // is logged before the steps are matched.
        Seconds(8.0f);
        std::vector<int> seen(64, 0);
        for (const Step& step : c.Steps) {
            SCOPED_TRACE(step.Event);
            const std::vector<int> frames = FramesOf(step.Event);
            // Each step writes to its own slot, indexed by its position in Steps.
            int& index = seen[static_cast<std::size_t>(&step - c.Steps.data())];
            // The n-th step of this text is its n-th event.
            int occurrence = 0;
            // Counts the earlier steps that have the same text. In the 20-star case the second
            // "ending look 135" (at 4.0 s) gets occurrence 1, so it is matched to the second
            // logged frame and not to the one at 0.2 s.
            for (const Step& earlier : c.Steps) {
                if (&earlier == &step)
                    break;
                occurrence += std::string(earlier.Event) == step.Event ? 1 : 0;
            }
            ASSERT_GT(frames.size(), static_cast<std::size_t>(occurrence));
            index = frames[static_cast<std::size_t>(occurrence)];
            // For a step at 2.5 s the event must come 150 frames after the stop, give or take two.
            EXPECT_NEAR(index - *stop, FrameAt(step.At), 2);
        }
        ASSERT_NE(hero->GetOutro(), nullptr);
        EXPECT_EQ(hero->GetOutro()->Parent(), &Level());
        EXPECT_EQ(hero->GetOutro()->Title()->Text().empty(), false);

        // A saved rose stayed open and awarded its achievement once; one not saved wilted.
        if (c.Stars >= 240) {
            EXPECT_TRUE(rose->Bloomed());
            EXPECT_FLOAT_EQ(rose->Brightness(), 1.0f);
            EXPECT_EQ(Count("achievement little_prince"), 1);
        } else {
            EXPECT_TRUE(rose->Wilting());
            EXPECT_FALSE(rose->Bloomed());
            EXPECT_LT(rose->RoseClip()->CurrentFrame(), 1.0f);
            // LastFrame must be within 0.05 of 55% of the rose clip's total frames.
            EXPECT_NEAR(rose->LastFrame(), 0.55f * rose->RoseClip()->TotalFrames(), 0.05f);
            // Three more seconds check that the achievement does not arrive late.
            Seconds(3.0f);
            EXPECT_EQ(Count("achievement little_prince"), 0);
        }
    }
}

TEST_F(EndingTest, ThreeStarsSendNoLightsAndTheRoseStaysClosedButTheOutroComes) {
    RunEnding(3);
    auto rose = Object<EndRoseBodyClip>("rose");
    ASSERT_NE(rose, nullptr);
    ASSERT_TRUE(RunUntil("outro rose not saved", 40.0f));
    // With three stars GiveStars fills one place, and the hero gets no lights. The rose never
    // starts and stays at frame 0, yet the walk, the look and the outro still come.
    EXPECT_TRUE(hero->Lights().empty());
    EXPECT_FALSE(rose->Started());
    EXPECT_FLOAT_EQ(rose->StartTime(), 0.0f);
    EXPECT_FLOAT_EQ(rose->RoseClip()->CurrentFrame(), 0.0f);
    EXPECT_TRUE(FrameOf("ending walks"));
    EXPECT_TRUE(FrameOf("ending look 135"));
}

TEST_F(EndingTest, BackDuringTheStripesLeavesOnceAndDisposesTheOutro) {
    RunEnding(240);
    ASSERT_TRUE(RunUntil("outro rose saved", 40.0f));
    std::shared_ptr<Outro> outro = hero->GetOutro();
    ASSERT_NE(outro, nullptr);
    Seconds(0.5f);
    Tap(*hero->Stripes()->BackButton());
    // The tap and the direct OnBackClick both ask to go back, but only one back event may be
    // logged.
    hero->Stripes()->OnBackClick();
    Frames(2);
    EXPECT_EQ(Count("back"), 1);
    EXPECT_EQ(hero->GetOutro(), nullptr);
    // The test's own shared_ptr keeps the outro alive after disposal, so its cleared parent can
    // still be read.
    EXPECT_EQ(outro->Parent(), nullptr);
}

TEST_F(EndingTest, AFinalLevelWithoutItsRoseEndsWithoutLightsAndRose) {
    RunEnding(240, [](std::string text) {
        const std::string from = "clipType=\"EndRoseBodyClip\"";
        // Retypes the first EndRoseBodyClip so no rose is built. If the text is missing, find
        // returns npos and replace throws std::out_of_range.
        text.replace(text.find(from), from.size(), "clipType=\"StickyBodyClip\"");
        return text;
    });
    ASSERT_TRUE(RunUntil("outro rose saved", 40.0f));
    // Even without a rose, 240 stars still lead to the saved outro.
    EXPECT_EQ(Count("ending without rose"), 1);
    EXPECT_TRUE(hero->Lights().empty());
}

} // namespace lumbrix::test::rose
