// The light enemy's presentation over a level on the manual clock and a recording audio layer: the footstep and
// spin picks over the 15-bit generator, the footsteps of a walk at 60 and at 12 frames a second, the strings'
// colours, screen fade and sway, the body's colour fade, the loop sound and the pause menu's list, and content short
// of what the enemy expects (sounds past its list, a puppet without its component).
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Random.h"
#include "tests/support/LightEnemyWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

// Calls the enemy's sound, string and colour methods directly, after setting the clocks and fields
// they read, and checks which sounds were played, where the string points lie and which colours
// came out. A sound check takes a LogMark before the call and reads PlayedSince with it
// afterwards, so that sounds of the set-up or of earlier calls do not count. Start serves the
// tests that take the level as it comes; where fields must hold their values before the set-up,
// Build, the writes and Init come in that order. A loop that needs a fresh enemy for each case
// calls NewLevel before it starts again.
class LightEnemyPresentation : public testing_support::LightEnemyWorld {
protected:
    // One footstep through the walk: the walk's clock put past a step frame, then the footsteps' look. The steps are
    // at frames 8 and 24 of its 32, and the clock goes from one to the other and back over the loop's end, so that
    // every look passes exactly one.
    void Footstep() {
        // Entered once only: later calls find the walk running and leave the last frame looked at
        // in place, which the next look needs to tell a passed step. A test that has started the
        // walk itself keeps its own step frames.
        if (enemy_->animState != LightEnemyCharacter::kAnimWalk) {
            enemy_->footstepFrames_ = {8, 24};
            enemy_->SetState(LightEnemyCharacter::kAnimWalk);
        }
        AnimatorLayer &base = animator_->layers_[Animator::kBaseLayer];
        // Of 32 frames, 0.8 is frame 25, just past the step at 24, and 0.3 is frame 9, just past
        // the step at 8 once the loop has come round.
        base.time = base.time > 0.5f ? 0.3f : 0.8f;
        enemy_->UpdateFootsteps();
    }
};

// Blended channels are compared with a tolerance, as halfway between 0.2 and 1 need not be exactly
// 0.6 in floats. Exact equality is kept for a fade that must land on its target.
void ExpectColour(const Color &actual, const Color &expected, const std::string &label) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << label;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << label;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << label;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << label;
}

TEST_F(LightEnemyPresentation, FootstepAndSpinPicksNeverRepeatAndStayInTheirRange) {
    // Twelve one-shot sounds, so that every range of the cases plays.
    soundNames_.clear();
    // The highest sound in the cases is 10, so twelve names keep each expected pick inside the
    // list; a pick past the end would be silent and spoil the count.
    for (int i = 0; i < 12; ++i) {
        soundNames_.push_back("Enemies\\LightEnemy\\Pick" + std::to_string(i));
    }
    Start();
    struct Case {
        const char *label;
        bool spin;
        unsigned footsteps;
        unsigned spins;
        std::set<unsigned> range; // the sounds a pick may play
    };
    // Footsteps begin at sound 5 and the spins follow straight after them, so the first spin moves
    // with the number of footsteps: 5 + 1 = 6 after one, 5 + 3 = 8 after three.
    const Case cases[] = {
        {"one footstep", false, 1, 0, {5}},
        {"three footsteps", false, 3, 0, {5, 6, 7}},
        {"one spin after one footstep", true, 1, 1, {6}},
        {"three spins after one footstep", true, 1, 3, {6, 7, 8}},
        {"three spins after three footsteps", true, 3, 3, {8, 9, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        enemy_->numFootstepSounds_ = c.footsteps;
        enemy_->numSpinSounds_ = c.spins;
        // The remembered picks go back to 0 because a case with three sounds can leave an index of
        // 2, which a following case with one sound does not have.
        enemy_->lastFootstepIndex = enemy_->lastSpinSoundIndex = 0;
        // The fixed seed gives the same thousand picks on each run, so the check that the whole
        // range turns up cannot fail by chance.
        platform::srand(2024);
        const std::size_t mark = LogMark();
        for (int i = 0; i < 1000; ++i) {
            if (c.spin) {
                enemy_->PlaySpinSound();
            } else {
                Footstep();
            }
        }
        const std::vector<unsigned> played = PlayedSince(mark);
        // The loop below takes played[i] as the sound of pick i, which holds only with exactly one
        // sound to each pick.
        ASSERT_EQ(played.size(), 1000u) << "one sound a pick";
        std::set<unsigned> seen;
        for (std::size_t i = 0; i < played.size(); ++i) {
            ASSERT_EQ(c.range.count(played[i]), 1u) << "pick " << i << " played " << played[i];
            // A range of one sound has to repeat itself, and the first pick has nothing before it
            // to repeat.
            if (c.range.size() > 1 && i > 0) {
                ASSERT_NE(played[i], played[i - 1]) << "pick " << i << " repeats";
            }
            seen.insert(played[i]);
        }
        EXPECT_EQ(seen, c.range) << "every sound of the range is picked";
    }
}

TEST_F(LightEnemyPresentation, NoSoundsOfAKindPlayNothingAndDrawNoNumber) {
    Start();
    enemy_->numFootstepSounds_ = 0;
    enemy_->numSpinSounds_ = 0;
    platform::srand(99);
    const int first = platform::rand();
    // Seeding again rewinds the generator, so the number noted above comes next unless one of the
    // calls in between has taken it.
    platform::srand(99);
    const std::size_t mark = LogMark();
    enemy_->PlaySpinSound();
    // The clock still passes a step frame here, so the silence comes from the count of 0 and not
    // from a step that was never reached.
    Footstep();
    EXPECT_TRUE(PlayedSince(mark).empty());
    EXPECT_EQ(platform::rand(), first) << "no number was drawn";
    // Both are unsigned and small, so a sum of 0 means that neither remembered pick has moved.
    EXPECT_EQ(enemy_->lastFootstepIndex + enemy_->lastSpinSoundIndex, 0u);
}

TEST_F(LightEnemyPresentation, APickPastTheSoundListPlaysNothing) {
    Start();
    // Six footsteps from 5 on, of which the content's list of nine holds 5 to 7 and its loop at 8.
    enemy_->numFootstepSounds_ = 6;
    platform::srand(5);
    int beyond = 0;
    for (int i = 0; i < 300; ++i) {
        // The mark is taken for each step anew, to match one pick with its own sound or silence.
        const std::size_t mark = LogMark();
        Footstep();
        // The remembered pick counts from the first footstep, so the index runs from 5 to 10. Of
        // these, 9 and 10 lie past the nine listed sounds, and 8, the loop, is left out of the
        // checks.
        const unsigned index = LightEnemyCharacter::kFirstFootstepSound + enemy_->lastFootstepIndex;
        const std::vector<unsigned> played = PlayedSince(mark);
        if (index >= 9) {
            ++beyond;
            EXPECT_TRUE(played.empty()) << "sound " << index << " is not listed";
        } else if (index < 8) {
            EXPECT_EQ(played, std::vector<unsigned>{index});
        }
    }
    // Without a pick of 9 or 10 among the 300, the silent branch would never have run and the test
    // would pass without proving it.
    EXPECT_GT(beyond, 0) << "the picks reach past the list";
}

// A walk of 32 frames a second with footsteps at frames 7 and 28, three whole cycles on the clock at a frame rate:
// every step sounds once a cycle, in the update whose frame reached or passed it.
TEST_F(LightEnemyPresentation, AWalkSoundsEachFootstepOnceACycleAt60And12FramesASecond) {
    for (const float fps : {60.0f, 12.0f}) {
        SCOPED_TRACE(testing::Message() << fps << " frames a second");
        NewLevel();
        Start();
        enemy_->numFootstepSounds_ = 1;
        enemy_->footstepFrames_ = {7, 28};
        enemy_->SetState(LightEnemyCharacter::kAnimWalk);
        AnimatorLayer &base = animator_->layers_[Animator::kBaseLayer];
        std::vector<std::int32_t> stepFrames;
        int wraps = 0;
        float lastTime = base.time;
        // The loop ends at the fourth wrap. The bound of ten seconds, 600 updates at 60 and 120 at
        // 12, only stops a walk that never loops, which the count of wraps then reports.
        for (int update = 0; update < 10 * static_cast<int>(fps) && wraps < 4; ++update) {
            Frame(1.0f / fps);
            const std::size_t mark = LogMark();
            enemy_->UpdateFootsteps();
            // The clip's time falls only when it starts over, so a smaller time than in the last
            // update marks a new cycle.
            if (base.time < lastTime) {
                ++wraps;
            }
            lastTime = base.time;
            const std::size_t steps = PlayedSince(mark).size();
            // The steps are 21 frames apart, and 11 over the loop's end, while the longest update
            // covers about 2.7 frames, so no update can pass two of them.
            ASSERT_LE(steps, 1u);
            // Only the three cycles between the first and the fourth wrap count; the opening one,
            // with the start of the walk in it, is left out. The late step cannot slip into the
            // wrapping update: from 28 to the end are 4 frames, more than one update covers.
            if (steps == 1 && wraps >= 1 && wraps < 4) {
                stepFrames.push_back(characters::ClipFrame(base));
            }
        }
        ASSERT_EQ(wraps, 4) << "the walk loops";
        ASSERT_EQ(stepFrames.size(), 6u) << "two steps in each of three cycles";
        // Each step in the update that reached or passed its frame: no later than one update's frames after it.
        const int reach = static_cast<int>(std::ceil(32.0f / fps));
        for (std::size_t i = 0; i < stepFrames.size(); ++i) {
            // Collecting began right after a wrap, so the even entries are the steps at 7 and the
            // odd ones those at 28.
            const int step = i % 2 == 0 ? 7 : 28;
            EXPECT_GE(stepFrames[i], step) << i;
            EXPECT_LE(stepFrames[i], step + reach) << i;
        }
    }
}

TEST_F(LightEnemyPresentation, FootstepsCountFromTheStartOfAWalkThatStartsAgain) {
    Start();
    enemy_->numFootstepSounds_ = 1;
    // Frame 0 is the edge case: a walk starts on it, so it counts as reached only if the last
    // frame looked at begins below it, at -1.
    enemy_->footstepFrames_ = {0};
    enemy_->SetState(LightEnemyCharacter::kAnimWalk);
    const std::size_t mark = LogMark();
    enemy_->UpdateFootsteps();
    EXPECT_EQ(PlayedSince(mark).size(), 1u) << "frame 0 is reached as the walk starts";
    enemy_->UpdateFootsteps();
    EXPECT_EQ(PlayedSince(mark).size(), 1u) << "and not again on the same frame";
    enemy_->SetState(LightEnemyCharacter::kAnimIdle);
    // The look outside the walk puts the last frame back to -1, so that frame 0 of the next walk
    // sounds again.
    enemy_->UpdateFootsteps();
    EXPECT_EQ(enemy_->lastFootstepFrame, -1) << "not walking";
    enemy_->SetState(LightEnemyCharacter::kAnimWalk);
    enemy_->UpdateFootsteps();
    // The mark is still the one from before the first walk, so the two are one step from each
    // walk.
    EXPECT_EQ(PlayedSince(mark).size(), 2u);
}

TEST_F(LightEnemyPresentation, TheStringsTakeTheHealthColourAndFadeTowardTheTopAsHealthGoes) {
    Build();
    enemy_->stringHealthyEmissiveCol_ = Color(0.2f, 1.0f, 0.4f, 1.0f);
    enemy_->stringDeadEmissiveCol_ = Color(1.0f, 0.2f, 0.0f, 0.5f);
    Init();
    struct Case {
        float maxHp;
        float hp;
        Color colour;
        float fade;
    };
    // The half case by hand: red is midway from 1.0 to 0.2, so 0.6; green from 0.2 to 1.0, so 0.6;
    // blue from 0 to 0.4, so 0.2; alpha from 0.5 to 1, so 0.75. The fade is 0.2 times the health
    // lost, here 0.1.
    const Case cases[] = {
        {30.0f, 30.0f, Color(0.2f, 1.0f, 0.4f, 1.0f), 0.0f},
        {30.0f, 15.0f, Color(0.6f, 0.6f, 0.2f, 0.75f), 0.1f},
        {30.0f, 0.0f, Color(1.0f, 0.2f, 0.0f, 0.5f), 0.2f},
        {0.0f, 0.0f, Color(1.0f, 0.2f, 0.0f, 0.5f), 0.2f}, // no hit points to measure: finite, as dead
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxHp);
        enemy_->maxHp_ = c.maxHp;
        enemy_->currHp_ = c.hp;
        enemy_->UpdateStrings();
        for (LineRenderer *line : lines_) {
            ExpectColour(line->colorStart, c.colour, "start");
            ExpectColour(line->colorEnd, c.colour, "end");
            // Health as a share of a maximum of 0 would be 0 / 0, which is not a number and would
            // spread into each channel.
            EXPECT_TRUE(std::isfinite(line->colorStart.r) && std::isfinite(line->colorStart.a));
            EXPECT_NEAR(line->fadeScreenFactor, c.fade, 1e-6f);
        }
    }
}

// Holds strings of four points on a known tick, with the frame's step set after the set-up, so
// that a test can say on which call the points move.
class LightEnemyStrings : public testing_support::LightEnemyWorld {
protected:
    void SetUp() override {
        LightEnemyWorld::SetUp();
        Build();
        // Count and size are written before Init because the set-up lays the points from them: 0,
        // 0.5, 1 and 1.5 above each bone.
        enemy_->puppetStringNumSegments_ = 4;
        enemy_->segmentSize_ = 0.5f;
        enemy_->puppetStringUpdateTick_ = 0.04f;
        Init();
        DeltaTime = 1.0f / 60.0f;
    }
    // The bones' positions after the model moves sideways, away from where the strings hang.
    void MoveModel() { mesh_->transform_.SetLocalPosition(1.5f, 0.25f, -0.75f); }
    // Returns a copy, so that points taken before a tick can be compared with those after it.
    std::vector<Vector3D> Points(std::size_t side) const { return lines_[side]->points; }
};

TEST_F(LightEnemyStrings, TheStringsRelaxOnlyOnceTheTimerPassesTheTick) {
    MoveModel();
    const std::vector<Vector3D> hung = Points(0);
    // 0, 1/60 and 2/60 are not past 0.04; 3/60 is.
    for (int call = 0; call < 3; ++call) {
        // A call compares the timer with the tick before it adds the frame's step, so the first
        // three see at most 0.033 and the fourth is the first to see 0.05.
        enemy_->UpdateStrings();
        EXPECT_EQ(Points(0), hung) << "call " << call;
    }
    enemy_->UpdateStrings();
    EXPECT_NE(Points(0), hung) << "relaxed";
    EXPECT_FLOAT_EQ(enemy_->stringUpdateTimer, 1.0f / 60.0f) << "the timer restarts, then takes the frame's step";

    // A timer exactly at the tick is not past it.
    enemy_->stringUpdateTimer = 0.04f;
    const std::vector<Vector3D> before = Points(0);
    enemy_->UpdateStrings();
    EXPECT_EQ(Points(0), before);
}

TEST_F(LightEnemyStrings, TheUpperPointsKeepOrTakeThePlaceOfThePointBelowByTheLerp) {
    for (const float lerp : {0.0f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "lerp " << lerp);
        enemy_->stringLerp_ = lerp;
        // The pass before has left the points elsewhere, so they are first put back above the
        // bones; the model's move then gives the tick a distance to close.
        enemy_->StraightenStrings();
        MoveModel();
        for (std::size_t side = 0; side < 2; ++side) {
            // Read again for each side: UpdateStrings takes no side, so the call made for the left
            // string may have moved the right one too.
            const std::vector<Vector3D> before = Points(side);
            // Well past the tick, so that this single call relaxes the strings.
            enemy_->stringUpdateTimer = 1.0f;
            enemy_->UpdateStrings();
            const std::vector<Vector3D> after = Points(side);
            const Vector3D bone = bones_[side]->transform_.GetPosition();
            ASSERT_EQ(after.size(), 4u);
            EXPECT_EQ(after[0], bone) << "the lowest point follows its bone";
            for (std::size_t k = 1; k < after.size(); ++k) {
                // With 1 a point takes the place the point below had before the tick (the lowest one's new place).
                const Vector3D below = k == 1 ? bone : before[k - 1];
                const Vector3D &own = before[k];
                EXPECT_NEAR(after[k].x, lerp == 0.0f ? own.x : below.x, 1e-5f) << k;
                EXPECT_NEAR(after[k].z, lerp == 0.0f ? own.z : below.z, 1e-5f) << k;
                // Height is not subject to the lerp: it is counted up from the bone, which the
                // move has raised by 0.25, so the topmost point sits 1.5 above it under either
                // value.
                EXPECT_NEAR(after[k].y, bone.y + 0.5f * static_cast<float>(k), 1e-5f) << k;
            }
        }
        // MoveModel sets a fixed place, so without going back the next pass would straighten the
        // strings there already and its move would change nothing.
        mesh_->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
    }
}

TEST_F(LightEnemyStrings, StraighteningPutsThePointsAboveTheBonesAndKeepsTheirHeights) {
    MoveModel();
    // Three points at uneven heights, unlike the four evenly spaced ones of the set-up, show that
    // straightening keeps number and heights: (6, 7, 8) keeps its 7 and takes only x and z from
    // the bone.
    lines_[1]->points = {Vector3D(5, 1, 5), Vector3D(6, 7, 8), Vector3D(-1, 9, 2)};
    const std::vector<Vector3D> before = Points(1);
    enemy_->StraightenStrings();
    const Vector3D bone = bones_[1]->transform_.GetPosition();
    const std::vector<Vector3D> after = Points(1);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], bone);
    for (std::size_t i = 1; i < after.size(); ++i) {
        EXPECT_EQ(after[i], Vector3D(bone.x, before[i].y, bone.z)) << i;
    }
}

TEST_F(LightEnemyPresentation, TheBodyFadeReachesItsTargetAtItsLastStepAtAnyFrameRate) {
    Start();
    for (const float fps : {60.0f, 12.0f}) {
        SCOPED_TRACE(testing::Message() << fps << " frames a second");
        DeltaTime = 1.0f / fps;
        renderer_->colorEmissive = Color(1.0f, 0.5f, 0.25f, 1.0f);
        enemy_->colourFadeTarget = Color(0.0f, 0.0f, 0.0f, 1.0f);
        enemy_->colourFadeTimer = enemy_->colourFadeDuration = 0.5f;
        int steps = 0;
        Color previous = renderer_->colorEmissive;
        // The limit of 100 steps ends the loop if the timer never runs out; the step count below
        // then fails.
        while (enemy_->colourFadeTimer > 0.0f && steps < 100) {
            enemy_->UpdateColourFade();
            ++steps;
            if (enemy_->colourFadeTimer > 0.0f) {
                // Equality is allowed because the first step finds no time gone and leaves the
                // colour as it was.
                EXPECT_LE(renderer_->colorEmissive.r, previous.r) << "darker each step";
                EXPECT_GT(renderer_->colorEmissive.r, 0.0f) << "not there before the last step, " << steps;
            }
            previous = renderer_->colorEmissive;
        }
        // Taking 1/60 off 0.5 again and again may leave a tiny rest after thirty steps, which
        // costs one more; hence the tolerance of one.
        EXPECT_NEAR(steps, 0.5f * fps, 1.0f);
        // Exact, because the last step has to set the target outright: going part of the remaining
        // way each time would only come near it.
        EXPECT_EQ(renderer_->colorEmissive, Color(0.0f, 0.0f, 0.0f, 1.0f)) << "on the target at the last step";
        enemy_->UpdateColourFade();
        EXPECT_EQ(renderer_->colorEmissive, Color(0.0f, 0.0f, 0.0f, 1.0f)) << "and the fade is over";
    }
    // At 12 frames a second the fade is still well short of black one step before its end.
    DeltaTime = 1.0f / 12.0f;
    renderer_->colorEmissive = Color(1.0f, 1.0f, 1.0f, 1.0f);
    enemy_->colourFadeTimer = enemy_->colourFadeDuration = 0.5f;
    // Five calls: the first leaves the colour alone, the next four go 1/6, 2/6, 3/6 and 4/6 of the
    // way still left, so about 0.093 of the white remains with one step to go.
    for (int i = 0; i < 5; ++i) {
        enemy_->UpdateColourFade();
    }
    EXPECT_NEAR(renderer_->colorEmissive.r, 120.0f / 1296.0f, 1e-5f) << "1 x 5/6 x 4/6 x 3/6 x 2/6 of the way left";
}

TEST_F(LightEnemyPresentation, TheLoopSoundPlaysOnceListedAndStopsOffTheList) {
    Start();
    const unsigned loop = static_cast<unsigned>(sounds_->sounds.size() - 1);
    // Counts only the entries of this enemy's player, as the list is shared and need not be its
    // own.
    const auto listed = [this]() {
        int entries = 0;
        for (UIManager::PausedSound &entry : UIManager::PausedSounds) {
            entries += entry.Player() == sounds_ ? 1 : 0;
        }
        return entries;
    };
    const std::size_t mark = LogMark();
    enemy_->PlayLoopSound();
    enemy_->PlayLoopSound(); // a hit while it wakes activates it again
    const std::vector<unsigned> played = PlayedSince(mark);
    ASSERT_FALSE(played.empty());
    // How often the two calls play the loop is left open; what matters is that they touch no other
    // sound and leave one entry in the list.
    for (unsigned index : played) {
        EXPECT_EQ(index, loop) << "only the last sound";
    }
    EXPECT_EQ(listed(), 1) << "listed once";
    ASSERT_EQ(UIManager::PausedSounds.back().index, static_cast<int>(loop));
    // Copied before the stop, which clears the player's own handle; the checks after it still need
    // the id.
    const audio::ChannelHandle channel = sounds_->sounds[loop].channel;
    ASSERT_TRUE(channel);

    enemy_->StopLoopSound();
    EXPECT_EQ(Audio().Count("Stop " + std::to_string(channel.id)), 1);
    EXPECT_FALSE(Audio().IsChannelValid(channel));
    EXPECT_FALSE(sounds_->sounds[loop].channel) << "the channel is forgotten";
    EXPECT_EQ(listed(), 0);

    const std::size_t beforeResume = LogMark();
    // Stopping and resuming is what a pause does to the list, so an entry left behind would be
    // heard here.
    UIManager::StopPausedSounds();
    UIManager::ResumePausedSounds();
    EXPECT_TRUE(PlayedSince(beforeResume).empty()) << "the pause menu plays nothing of the enemy";
}

TEST_F(LightEnemyPresentation, ThePuppetIsDownOnlyWhenItsPuppetComponentSaysSo) {
    struct Case {
        const char *label;
        bool puppetObject;
        bool component;
        bool dead;
        bool down;
    };
    const Case cases[] = {
        {"alive", true, true, false, false},
        {"dead", true, true, true, true},
        {"an object without the puppet's component", true, false, false, false},
        {"no puppet", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        NewLevel();
        // The skip sets outlast a level, so what one case left out would be missing from the next
        // as well.
        skip_.clear();
        skipComponents_.clear();
        if (!c.puppetObject) {
            skip_.insert("Puppet");
        }
        if (!c.component) {
            skipComponents_.insert("PlayerPuppet");
        }
        Start();
        // Without the component there is nothing to write the flag to, and in the last case there
        // is no puppet object either.
        if (c.component) {
            puppet_->GetComponent<PlayerPuppet>()->isDead_ = c.dead;
        }
        EXPECT_EQ(enemy_->IsPuppetDown(), c.down);
    }
}

} // namespace
