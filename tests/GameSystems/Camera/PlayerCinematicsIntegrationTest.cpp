// The player cinematics on a level as scenes hold it, run by the game's own update on the manual clock with the
// real player and puppet: the "Start" and "End" trigger volumes under the cinematics object, the call-back of a
// deployed puppet, the wait before the walk in real time, the walk on the physics with its clip and its loop on a
// recording audio layer, the controls taken away, the doors, the end that asks for the next scene through the Level
// Transition, the unload and the missing characters.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematicsNames.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Level/FlowerDoor.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kLight = 1; // mouse button 1
const Vector3D kAway{40.0f, -20.0f, 40.0f};

class PlayerCinematicsWalk : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        Input::GamepadConnected = 0;
        Clip(PlayerClip::kCallbackPuppet, 0.5f);
        Clip(PuppetClip::kLightAttack1, 1.0f);
        SetMatrix({{"Player", {"Cinematic", "Floor"}},
                   {"PulledPlayer", {"Cinematic", "Floor"}},
                   {"Puppet", {"Cinematic", "Floor"}}});
    }
    void TearDown() override {
        for (int key : {'W', 'A'}) {
            hl::ReleaseKey(key);
        }
        hl::ReleaseMouseButton(kLight);
        PuppetWorld::TearDown();
    }

    // The level: a floor, the characters (the puppet with a collider of its own, tagged as its prefab is), the
    // cinematics object with its two volumes out of reach, a list of two scenes and a Level Transition; then the
    // characters' set-up and the cinematics'.
    void StartLevel() {
        Build();
        if (puppetObject_ != nullptr) {
            puppetObject_->SetTag("Puppet");
            puppetObject_->AddComponent<SphereCollider>()->OnInit();
        }
        if (player_ != nullptr) {
            player_->SetTag("Player");
        }
        AABBCollider3D *floor = MakeCollider<AABBCollider3D>("Floor", "Floor", {0.0f, -0.5f, 0.0f});
        floor->negOffsets = Vector3D(-50.0f, -0.5f, -50.0f);
        floor->posOffsets = Vector3D(50.0f, 0.5f, 50.0f);
        floor->UpdateWorldShape();

        GameObject *level = Make("Level End");
        SceneManager::AddToScene(level);
        start_ = Volume(level, PlayerCinematicsChild::kStart);
        end_ = Volume(level, PlayerCinematicsChild::kEnd);
        cinematics_ = level->AddComponent<PlayerCinematics>();

        SceneManager::ScenePaths = {"Root\\Scenes\\Level.scn", "Root\\Scenes\\Next.scn"};
        SceneManager::CurrentSceneIndex = 0;
        transitionObject_ = Make("Level Transition");
        Made().push_back(transitionObject_->uid_);
        transitionObject_->AddComponent<SpriteRenderer>();
        transition_ = transitionObject_->AddComponent<LevelTransition>();
        transition_->fadeInSpeed = 2.0f;
        transition_->fadeOutSpeed = 2.0f;
        transition_->OnLoad();
        SceneManager::LevelTransitionObject = transitionObject_;
        SceneManager::LevelTransition = transition_;

        Init();
        // The player rides in the saddle, as the level holds him.
        if (seat_ != nullptr && player_ != nullptr) {
            seat_->transform_.AddChild(&player_->transform_);
            puppet_->MountPlayer(false);
        }
        testing_support::CaptureOutput();
        cinematics_->OnInit();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    }

    // A trigger box of two units a side on the layer of the cinematics' volumes, under the level object.
    GameObject *Volume(GameObject *level, const char *name) {
        GameObject *volume = MakeChild(level, name, kAway);
        volume->SetTag("Cinematic");
        auto *box = volume->AddComponent<AABBCollider3D>();
        box->negOffsets = Vector3D(-1.0f, -1.0f, -1.0f);
        box->posOffsets = Vector3D(1.0f, 1.0f, 1.0f);
        box->isTrigger = true;
        box->OnInit();
        box->UpdateWorldShape();
        return volume;
    }
    static void Place(GameObject *volume, const Vector3D &at) {
        volume->transform_.SetPosition(at);
        volume->GetComponent<AABBCollider3D>()->UpdateWorldShape();
    }
    // The puppet out on its own beside the player, both at rest on the floor.
    void Deploy() {
        puppet_->DismountPlayer();
        Frame(kStep);
        puppetObject_->transform_.SetPosition({6.0f, 0.5f, 0.0f});
        player_->transform_.SetPosition({0.0f, 1.0f, 0.0f});
        puppetBody_->SetVelocity({0.0f, 0.0f, 0.0f});
        playerBody_->SetVelocity({0.0f, 0.0f, 0.0f});
        puppet_->distToPlayer_ = 6.0f;
        Frame(kStep);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame(kStep);
        }
    }
    // Frames with a click of the light attack every four.
    void FramesClicking(int count) {
        for (int i = 0; i < count; ++i) {
            if (i % 4 == 0) {
                hl::PressMouseButton(kLight);
            } else if (i % 4 == 2) {
                hl::ReleaseMouseButton(kLight);
            }
            Frame(kStep);
        }
    }
    // Frames until the condition holds (at most the limit); the frames it took.
    int FramesUntil(const std::function<bool()> &condition, int limit) {
        int frames = 0;
        while (!condition() && frames < limit) {
            Frame(kStep);
            ++frames;
        }
        return frames;
    }
    SoundPlayer::SoundInstance &WalkSound() { return puppetSounds_->sounds[PlayerPuppet::kMovingSound]; }
    bool Walking() const { return Plays("puppet13") > 0; }
    bool Locked() const { return character_->cinematicLock_ && puppet_->cinematicLock_; }

    GameObject *start_ = nullptr;
    GameObject *end_ = nullptr;
    PlayerCinematics *cinematics_ = nullptr;
    GameObject *transitionObject_ = nullptr;
    LevelTransition *transition_ = nullptr;
};

struct StartRow {
    const char *name;
    bool deployed;
    const char *playerTag;
    bool onPuppet; // the volume round the puppet, else round the player
    bool begins;
};

class PlayerCinematicsStart : public PlayerCinematicsWalk, public testing::WithParamInterface<StartRow> {};

TEST_P(PlayerCinematicsStart, BeginsForThePlayerOrThePuppetBackWithHimButNotForTheDeployedPuppet) {
    const StartRow &row = GetParam();
    StartLevel();
    cinematics_->activationDelayTime_ = 0.5f;
    if (row.deployed) {
        Deploy();
    }
    player_->SetTag(row.playerTag);
    const int callBacks = Plays("player17");
    Place(start_, (row.onPuppet ? puppetObject_ : player_)->transform_.GetPosition());
    Frames(2);
    EXPECT_EQ(cinematics_->active_, row.begins);
    EXPECT_EQ(character_->cinematicLock_, row.begins);
    EXPECT_EQ(puppet_->cinematicLock_, row.begins);
    if (row.begins && row.deployed) {
        // The call-back waits for the activation delay, then comes once.
        const int waited = FramesUntil([this] { return puppet_->calledBack_; }, 120);
        EXPECT_NEAR((waited + 2) * kStep, 0.5f, 1.5f * kStep);
        Frames(20);
        EXPECT_EQ(Plays("player17") - callBacks, 1) << "called back once";
        EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kWarpAway) ||
                    puppetAnimator_->IsPlaying(PuppetClip::kWarpBack));
    } else {
        Frames(40);
        EXPECT_EQ(Plays("player17") - callBacks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, PlayerCinematicsStart,
                         testing::Values(StartRow{"TheDeployedPuppet", true, "Player", true, false},
                                         StartRow{"ThePlayer", true, "Player", false, true},
                                         StartRow{"ThePulledPlayer", true, "PulledPlayer", false, true},
                                         StartRow{"ThePuppetBackWithThePlayer", false, "NoCollision", true, true}),
                         [](const testing::TestParamInfo<StartRow> &info) { return std::string(info.param.name); });

TEST_F(PlayerCinematicsWalk, StartContactsWhileTheWalkRunsRestartNoTimerAndEndBeforeStartDoesNothing) {
    StartLevel();
    cinematics_->activationDelayTime_ = 2.0f;
    cinematics_->puppetMoveDelayTime_ = 1.0f;
    // "End" first: nothing starts or ends.
    Place(end_, player_->transform_.GetPosition());
    Frames(10);
    EXPECT_FALSE(cinematics_->active_);
    EXPECT_FALSE(character_->cinematicLock_ || puppet_->cinematicLock_);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
    EXPECT_EQ(transition_->state_, TRANSITION_IDLE);
    Place(end_, kAway);

    Place(start_, player_->transform_.GetPosition());
    Frame(kStep);
    ASSERT_TRUE(cinematics_->active_);
    const float begun = cinematics_->activationTimer_;
    // The player stays in the volume, and then leaves and comes back: the timers run on.
    Frames(30);
    Place(start_, kAway);
    Frames(5);
    Place(start_, player_->transform_.GetPosition());
    Frames(5);
    EXPECT_NEAR(cinematics_->activationTimer_, begun - 40 * kStep, 1e-4f);
    EXPECT_FLOAT_EQ(cinematics_->moveTimer_, 1.0f);
    EXPECT_TRUE(Locked());
}

class PlayerCinematicsDelay : public PlayerCinematicsWalk, public testing::WithParamInterface<float> {
protected:
    void TearDown() override {
        TimeScale = 1.0f;
        PlayerCinematicsWalk::TearDown();
    }
};

TEST_P(PlayerCinematicsDelay, TheWalkStartsTheMoveDelayInRealTimeAfterThePuppetIsFree) {
    StartLevel();
    cinematics_->activationDelayTime_ = 0.5f;
    cinematics_->puppetMoveDelayTime_ = 1.5f;
    ASSERT_FALSE(puppet_->isDeployed_) << "the puppet is back with the player";
    cinematics_->Begin();
    TimeScale = GetParam();
    // The activation delay first, in real time too; the frame that ends it counts towards the move delay.
    const int activated = FramesUntil([this] { return cinematics_->activationTimer_ <= 0.0f; }, 200);
    EXPECT_NEAR(activated * kStep, 0.5f, 1.5f * kStep);
    const float left = cinematics_->moveTimer_;
    EXPECT_NEAR(left, 1.5f - kStep, 1e-4f);
    // A charged send-out for 30 frames and a transition clip for 30 more: neither counts.
    puppet_->sendOutCharged_ = true;
    Frames(30);
    puppet_->sendOutCharged_ = false;
    EXPECT_FLOAT_EQ(cinematics_->moveTimer_, left);
    puppetAnimator_->Restart(PuppetClip::kWarpBack, Animator::kBaseLayer);
    ASSERT_TRUE(puppet_->IsPlayingTransitionClip());
    Frames(30);
    EXPECT_FLOAT_EQ(cinematics_->moveTimer_, left);
    EXPECT_FALSE(Walking());
    puppetAnimator_->StopAll();
    ASSERT_FALSE(puppet_->IsPlayingTransitionClip());
    const int waited = FramesUntil([this] { return Walking(); }, 200);
    EXPECT_NEAR((waited + 1) * kStep, 1.5f, 1.5f * kStep) << "1.5 s of real time";
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kMoveDefense));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PlayerCinematicsDelay, testing::Values(1.0f, 0.02f),
                         [](const testing::TestParamInfo<float> &info) {
                             return info.param == 1.0f ? std::string("FullSpeed") : std::string("SlowMotion");
                         });

TEST_F(PlayerCinematicsWalk, ThePuppetWalksAlongItsForwardOnOneResumedLoopAndNeitherCharacterTakesControls) {
    StartLevel();
    cinematics_->activationDelayTime_ = 0.5f;
    Frames(30); // settled on the floor
    cinematics_->Begin();
    // During the delay the keys and the clicks move neither character and start no attack.
    const Vector3D puppetAt = puppetObject_->transform_.GetPosition();
    const Vector3D playerAt = player_->transform_.GetPosition();
    const Vector3D forward = puppetObject_->transform_.GetForward();
    hl::PressKey('W');
    hl::PressKey('A');
    FramesClicking(20);
    EXPECT_LT((puppetObject_->transform_.GetPosition() - puppetAt).Length(), 0.01f);
    EXPECT_LT((player_->transform_.GetPosition() - playerAt).Length(), 0.01f);
    EXPECT_FALSE(puppetAnimator_->IsPlaying(PuppetClip::kLightAttack1)) << "no attack";
    EXPECT_FALSE(puppet_->sendOutCharged_);
    EXPECT_FALSE(Walking());

    // The walk, the keys still held: straight on along the puppet's forward, the player riding along.
    const int walkedAfter = FramesUntil([this] { return Walking(); }, 60);
    EXPECT_NEAR((walkedAfter + 20) * kStep, 0.5f, 1.5f * kStep);
    FramesClicking(60);
    const Vector3D moved = puppetObject_->transform_.GetPosition() - puppetAt;
    const float along = moved.x * forward.x + moved.z * forward.z;
    const float across = std::fabs(moved.x * forward.z - moved.z * forward.x);
    EXPECT_GT(along, 1.0f) << "pushed by its move force through the physics";
    EXPECT_LT(across, 0.05f) << "A turned and pushed nothing";
    const Vector3D heading = puppetObject_->transform_.GetForward();
    EXPECT_NEAR(heading.x, forward.x, 1e-3f);
    EXPECT_NEAR(heading.z, forward.z, 1e-3f);
    EXPECT_GT(puppetBody_->vel_.x * forward.x + puppetBody_->vel_.z * forward.z, 0.5f);
    const Vector3D rider = player_->transform_.GetPosition() - puppetObject_->transform_.GetPosition();
    EXPECT_NEAR(rider.x, (playerAt - puppetAt).x, 0.05f) << "the player rides along";
    EXPECT_NEAR(rider.z, (playerAt - puppetAt).z, 0.05f);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kMoveDefense));
    EXPECT_FALSE(puppetAnimator_->IsPlaying(PuppetClip::kLightAttack1));
    // The loop started once and plays on: each later request resumes the same channel.
    EXPECT_EQ(Plays("puppet13"), 1);
    ASSERT_TRUE(WalkSound().channel);
    const testing_support::RecordingAudioSystem::Channel *channel = Audio().Find(WalkSound().channel);
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->paused);
    EXPECT_GE(Audio().Count("SetPaused " + std::to_string(WalkSound().channel.id) + " false"), 60);
}

class PlayerCinematicsEnd : public PlayerCinematicsWalk, public testing::WithParamInterface<bool> {};

TEST_P(PlayerCinematicsEnd, GivesTheControlsBackStopsTheLoopAndAsksForTheNextSceneOnce) {
    const bool fades = GetParam();
    StartLevel();
    WalkSound().hasFade = fades;
    cinematics_->Begin();
    Frames(30);
    ASSERT_TRUE(Walking());
    Place(end_, puppetObject_->transform_.GetPosition());
    Frame(kStep);
    EXPECT_FALSE(cinematics_->active_);
    EXPECT_FALSE(character_->cinematicLock_);
    EXPECT_FALSE(puppet_->cinematicLock_);
    if (fades) {
        EXPECT_EQ(WalkSound().state, SoundPlayer::kFadingOut);
    } else {
        ASSERT_NE(Audio().Find(WalkSound().channel), nullptr);
        EXPECT_TRUE(Audio().Find(WalkSound().channel)->paused);
    }
    EXPECT_EQ(SceneManager::TransitionPending, 1);
    EXPECT_EQ(SceneManager::PendingSceneName, "Next");
    EXPECT_EQ(transition_->state_, TRANSITION_FADING_OUT) << "the Level Transition covers";
    // The puppet stays in "End": no second request comes.
    SceneManager::TransitionPending = 0;
    transition_->Reset();
    const int walked = Plays("puppet13");
    Frames(10);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
    EXPECT_EQ(transition_->state_, TRANSITION_IDLE);
    EXPECT_EQ(Plays("puppet13"), walked) << "the walk is over";
}

INSTANTIATE_TEST_SUITE_P(WalkLoops, PlayerCinematicsEnd, testing::Bool(), [](const testing::TestParamInfo<bool> &info) {
    return info.param ? std::string("Fading") : std::string("WithoutFade");
});

TEST_F(PlayerCinematicsWalk, TheSceneUnloadedMidWalkEmptiesTheUnusedListsAndStopsTheLoop) {
    StartLevel();
    cinematics_->positions_ = {Vector3D(1.0f, 0.0f, 0.0f), Vector3D(2.0f, 0.0f, 0.0f)};
    cinematics_->rotations_ = {Vector3D(0.0f, 90.0f, 0.0f)};
    cinematics_->moveForces_ = {5.0f, 6.0f, 7.0f};
    cinematics_->Begin();
    Frames(20);
    ASSERT_TRUE(Walking());
    ASSERT_NE(WalkSound().state, SoundPlayer::kFadingOut);
    testing_support::CaptureOutput();
    scene_->root_->BroadcastOnUnload();
    testing_support::TakeCapturedOutput();
    EXPECT_TRUE(cinematics_->positions_.empty());
    EXPECT_TRUE(cinematics_->rotations_.empty());
    EXPECT_TRUE(cinematics_->moveForces_.empty());
    EXPECT_EQ(WalkSound().state, SoundPlayer::kFadingOut);
}

TEST_F(PlayerCinematicsWalk, BeginOpensTheOpenListsDoorsClosesTheCloseListsAndPassesOverTheRestSilently) {
    StartLevel();
    GameObject *opened = Make("Door A");
    SceneManager::AddToScene(opened);
    FlowerDoor *openedDoor = opened->AddComponent<FlowerDoor>();
    GameObject *closed = Make("Door B");
    SceneManager::AddToScene(closed);
    FlowerDoor *closedDoor = closed->AddComponent<FlowerDoor>();
    closedDoor->flowerState_ = UNLOCKED;
    SceneManager::AddToScene(Make("Plain"));
    cinematics_->doorsToOpenAtStart_ = {"Door A", "Nowhere", "Plain", ""};
    cinematics_->doorsToCloseAtStart_ = {"", "Plain", "Door B", "Nowhere"};
    testing_support::CaptureOutput();
    cinematics_->Begin();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_EQ(openedDoor->flowerState_, UNLOCKED);
    EXPECT_EQ(closedDoor->flowerState_, LOCKED);
    EXPECT_TRUE(cinematics_->active_);
}

struct MissingRow {
    const char *name;
    const char *object;    // left out of the scene
    const char *component; // left off its object
};

class PlayerCinematicsMissing : public PlayerCinematicsWalk, public testing::WithParamInterface<MissingRow> {};

TEST_P(PlayerCinematicsMissing, BeginTheWalkAndEndDoNothingAndPrintNothing) {
    const MissingRow &row = GetParam();
    if (*row.object != '\0') {
        skip_ = {row.object};
    }
    if (*row.component != '\0') {
        skipComponents_ = {row.component};
    }
    Build();
    GameObject *level = Make("Level End");
    SceneManager::AddToScene(level);
    GameObject *end = Volume(level, PlayerCinematicsChild::kEnd);
    GameObject *other = puppetObject_ != nullptr ? puppetObject_ : player_;
    auto *otherCollider = other->AddComponent<SphereCollider>();
    other->SetTag("Puppet");
    PlayerCinematics *cinematics = level->AddComponent<PlayerCinematics>();
    cinematics->activationDelayTime_ = 0.5f;
    testing_support::CaptureOutput();
    cinematics->OnInit();
    cinematics->Begin();
    EXPECT_FALSE(cinematics->active_);
    // Forced on, the walk still does nothing: no timer runs and "End" asks for no scene.
    cinematics->active_ = true;
    cinematics->activationTimer_ = 0.5f;
    for (int i = 0; i < 10; ++i) {
        cinematics->OnUpdate();
    }
    CollisionInfo contact;
    contact.colliderA = end->GetComponent<AABBCollider3D>();
    contact.colliderB = otherCollider;
    contact.isTrigger = true;
    cinematics->OnTrigger(contact);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_TRUE(cinematics->active_);
    EXPECT_FLOAT_EQ(cinematics->activationTimer_, 0.5f);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
    if (puppet_ != nullptr) {
        EXPECT_FALSE(puppet_->cinematicLock_);
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, PlayerCinematicsMissing,
                         testing::Values(MissingRow{"NoPlayer", "Player", ""}, MissingRow{"NoPuppet", "Puppet", ""},
                                         MissingRow{"NoPlayerCharacter", "", "PlayerCharacter"}),
                         [](const testing::TestParamInfo<MissingRow> &info) { return std::string(info.param.name); });

} // namespace
