// The control prompts and the revive prompt on the game's own update passes, with the real player and puppet
// walking into trigger boxes and the real puppet killed in a kill box: the grow, the pulse and the shrink, their
// sounds once per entry and exit at any frame rate, the pad swap, the prompts for the ridden and the deployed
// puppet, the single-use prompt, the facing, the attack prompt's images on the player, and the revive prompt's
// image by distance and pad.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MathConstants.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Level/PuppetKillBox.h"
#include "EngineLib/GameSystems/UI/AttackPrompt.h"
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"
#include "EngineLib/GameSystems/UI/DeployPrompt.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/ReturnPrompt.h"
#include "EngineLib/GameSystems/UI/RevivePrompt.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

// The tests treat one frame of this length as one physics step; a third of it brings a step on
// every third frame.
constexpr float kFrame60 = 1.0f / 60.0f;
// Width and height differ, so a test that expects half or full size also notices swapped axes.
const Vector3D kImageScale{0.4f, 0.2f, 1.0f};
// Lies outside the prompt boxes of these tests, which reach one unit around points with x from 0
// to 20 and z at 0.
const Vector3D kFar{40.0f, 1.0f, 40.0f};

// Builds prompts around the real player and puppet. Both are parked away from the boxes, and a
// test moves one in with Place, runs Frame and reads the sprite scale, the label and the count of
// chimes. Nothing walks by itself: a position holds until the next Place.
class HudPrompts : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        Clip(PuppetClip::kDeath, 1.0f, 3);
        Clip(PuppetClip::kRevive, 1.0f, 1);
        Clip(PuppetClip::kFlinchDefense, 0.5f);
        Start();
        // Pairs the prompt layer with the two bodies that can set a prompt off; the tags set below
        // tell the one from the other.
        SetMatrix({{"Prompt", {"Player", "Puppet"}}});
        // Without gravity the bodies stay at the height Place gives them, so a long run of frames
        // cannot drop them out of a trigger box.
        puppetBody_->SetGravity(false);
        puppetObject_->SetTag("Puppet");
        player_->SetTag("Player");
        puppetObject_->AddComponent<CapsuleCollider>()->OnInit();
        character_->EnablePhysics();
        // Once detached, the player no longer moves with a parent, so the player and the puppet
        // can be placed independently.
        player_->transform_.DetachFromParent();
        playerBody_->SetGravity(false);
        player_->GetComponent<CapsuleCollider>()->OnInit();
        // The parking places lie on opposite sides, 30 units from the origin. The ridden and
        // deployed rows send their visitors back to these same points.
        Place(player_, {-30.0f, 1.0f, 0.0f});
        Place(puppetObject_, {30.0f, 1.0f, 0.0f});
    }
    void TearDown() override {
        hl::DisconnectPad();
        // The flag is written by the pad poll, and no poll follows the unplugging here, so it is
        // cleared by hand lest the next test start with the controller image.
        Input::GamepadConnected = 0;
        // Image takes these sheets from the pool, and the fixture gives them back. The animators
        // hold the same plain pointers, so no frame may run after this loop.
        for (SpriteAnimation *clip : sheets_) {
            MemoryPool::Delete(clip);
        }
        PuppetWorld::TearDown();
    }

    static void Place(GameObject *object, const Vector3D &at) {
        object->transform_.SetPosition(at);
        // Speed left over from earlier frames would carry the body away from its new place. An
        // object without a rigid body is just moved.
        if (RigidBody *body = object->GetComponent<RigidBody>()) {
            body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        }
    }

    // A sound player of the two sounds on a new child of that name.
    SoundPlayer *Chimes(GameObject *parent, const std::string &name, const std::string &prefix) {
        SoundPlayer *player = MakeChild(parent, name)->AddComponent<SoundPlayer>();
        player->sounds.clear();
        // The order matters: the show sound gets index 0 and the hide sound index 1 in the
        // player's list. With the prefix "prompt" the names are promptShow and promptHide, the
        // ones Shows and Hides count.
        for (const char *which : {"Show", "Hide"}) {
            SoundPlayer::SoundInstance sound;
            sound.assetName.soundName = prefix + which;
            player->sounds.push_back(sound);
            const std::string path = "Root\\Sounds\\" + prefix + which + ".ogg";
            // The same path is created in both modes, so the chime exists for a 3D and for a 2D
            // player alike.
            SoundSystem::CreateSound(path, SoundSystem::kMode3D, true);
            SoundSystem::CreateSound(path, SoundSystem::kMode2D, false);
        }
        // The list must be complete before these two run, since they set the player up from it.
        player->OnLoad();
        player->OnInit();
        return player;
    }

    // An image child: a sprite of the image scale with an animator that knows one clip of that name.
    GameObject *Image(GameObject *parent, const std::string &name, const std::string &clipName) {
        GameObject *image = MakeChild(parent, name, {0.0f, 1.5f, 0.0f});
        image->transform_.SetLocalScale(kImageScale);
        image->AddComponent<SpriteRenderer>();
        auto *animator = image->AddComponent<SpriteAnimator>();
        auto *sheet = MemoryPool::New<SpriteAnimation>();
        sheet->name_ = clipName;
        sheet->duration = 1.0f;
        sheet->endingKeyFrame = 3;
        sheets_.push_back(sheet);
        // The sheet goes straight into the map and the built flag is set, so the animator finds it
        // by name without building its clips from assets.
        animator->clips_[clipName] = sheet;
        animator->clipsBuilt_ = true;
        return image;
    }

    // A trigger box two units wide on the prompt layer at the point, with the prompt of class P, its two images, its
    // label and its chimes; set up with the fade and pulse durations.
    template <class P> P *MakePrompt(const Vector3D &at, float fade, float idle, bool attackImages = false) {
        AABBCollider3D *box = MakeCollider<AABBCollider3D>("Prompt", "Prompt", at);
        box->isTrigger = true;
        // The offsets are measured from the object's position: a box made at x = 10 covers x from
        // 9 to 11.
        box->negOffsets = Vector3D(-1.0f, -1.0f, -1.0f);
        box->posOffsets = Vector3D(1.0f, 1.0f, 1.0f);
        GameObject *object = box->owner_.Get();
        SceneManager::AddToScene(object);
        // The label is a component on the prompt's own object, while the images and the sound
        // player are children found by name.
        object->AddComponent<FontRenderer>();
        Image(object, attackImages ? PromptChild::kKeyboardAttackImage : PromptChild::kKeyboardImage,
              PromptClip::kKeyboardDeploy);
        Image(object, attackImages ? PromptChild::kControllerAttackImage : PromptChild::kControllerImage,
              PromptClip::kControllerDeploy);
        Chimes(object, PromptChild::kSoundPlayer, "prompt");
        // The prompt comes after its label and children, and OnInit after the durations and clip
        // names, because OnInit looks the children up and hides what it finds. A child added later
        // would be missed.
        P *prompt = object->AddComponent<P>();
        prompt->fadeDuration_ = fade;
        prompt->idleDuration_ = idle;
        prompt->keyboardAnimName_ = PromptClip::kKeyboardDeploy;
        prompt->controllerAnimName_ = PromptClip::kControllerDeploy;
        prompt->OnInit();
        return prompt;
    }

    // Reads the local scale, the one Image sets and the prompt animates, so a parent's scale does
    // not enter the comparison.
    static Vector3D Scale(SpriteRenderer *image) { return image->GetTransform()->localScale_; }
    static void ExpectScale(SpriteRenderer *image, const Vector3D &expected, const char *what) {
        const Vector3D s = Scale(image);
        EXPECT_NEAR(s.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(s.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(s.z, expected.z, 1e-4f) << what;
    }
    // These counts run on through the whole test and are not reset between visits; a test with
    // several rows compares the difference.
    int Shows() const { return Plays("promptShow"); }
    int Hides() const { return Plays("promptHide"); }

    // Sheets made by Image, owned by the fixture until TearDown.
    std::vector<SpriteAnimation *> sheets_;
};

TEST_F(HudPrompts, ThePlayerWalkingInGrowsPulsesAndShrinksThePromptWithOneChimeEachWay) {
    // With a fade of 0.25 s and a pulse of 1 s, a frame of 0.125 s is half a fade or an eighth of
    // a pulse, so the expected sizes below can be worked out by hand.
    ButtonPrompt *prompt = MakePrompt<ButtonPrompt>({0.0f, 1.0f, 0.0f}, 0.25f, 1.0f);
    SpriteRenderer *image = prompt->KeyboardImage();
    FontRenderer *label = prompt->Label();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(image->owner_.Get()->isActiveSelf);
    EXPECT_FALSE(prompt->ControllerImage()->owner_.Get()->isActiveSelf) << "no pad: the keyboard image";
    // Hidden means a zero width and height on an image that is still active; z keeps its 1.
    ExpectScale(image, {0.0f, 0.0f, 1.0f}, "hidden at the start");
    EXPECT_EQ(label->fontSize, 0.0f);

    Place(player_, {0.0f, 1.0f, 0.0f});
    Frame(0.125f); // the step of this frame finds him inside
    // The entry chime sounds in the very frame whose step finds the player, while the growth first
    // shows in the frame after it.
    EXPECT_EQ(Shows(), 1);
    auto *animator = image->owner_.Get()->GetComponent<SpriteAnimator>();
    ASSERT_NE(animator->Clip(), nullptr);
    EXPECT_EQ(animator->Clip()->name_, PromptClip::kKeyboardDeploy);
    Frame(0.125f);
    // The fade stands at 0.125 / 0.25 = 0.5, so the image has half of 0.4 by 0.2, the label half
    // of its 50 points, and the label's alpha is 0.5.
    ExpectScale(image, {0.2f, 0.1f, 1.0f}, "half grown");
    EXPECT_FLOAT_EQ(label->fontSize, 25.0f);
    EXPECT_FLOAT_EQ(label->color.a, 0.5f);
    Frame(0.125f);
    ExpectScale(image, kImageScale, "grown");
    EXPECT_EQ(label->fontSize, 50.0f);
    EXPECT_FLOAT_EQ(prompt->idleTimer_, 0.0f) << "the period that ended at the start keeps the full size";
    Frame(0.125f);
    // The timer stands at 0.125 of a 1 s period, so the angle is a quarter of pi and the sine
    // about 0.707. The pulse adds 0.1 times that, about 0.071, to x and y alike, giving roughly
    // 0.471 by 0.271; it is a sum, not a factor.
    const float eighth = 0.1f * std::sin(kPi / 4.0f);
    ExpectScale(image, {0.4f + eighth, 0.2f + eighth, 1.0f}, "an eighth of the period");
    Frame(0.125f);
    // A quarter of the period: the sine at its peak.
    EXPECT_NEAR(label->fontSize, 55.0f, 1e-3f);
    // At the peak the full 0.1 is added, so 0.4 by 0.2 becomes 0.5 by 0.3, while the label gains 5
    // points on its 50.
    ExpectScale(image, {0.5f, 0.3f, 1.0f}, "a quarter period");
    EXPECT_EQ(Shows(), 1) << "staying inside plays nothing";

    Place(player_, kFar);
    Frame(0.125f); // the step finds nobody
    // The exit is noticed one frame later than the entry was: the step that finds nobody plays
    // nothing, and the next frame plays the hide sound and starts the shrink.
    EXPECT_EQ(Hides(), 0);
    Frame(0.125f);
    EXPECT_EQ(Hides(), 1);
    // Half of the resting size, not of the pulsed one: the shrink is measured from 0.4 by 0.2 even
    // though the pulse had the image larger when the player left.
    ExpectScale(image, {0.2f, 0.1f, 1.0f}, "half shrunk");
    Frame(0.125f);
    ExpectScale(image, {0.0f, 0.0f, 1.0f}, "hidden");
    EXPECT_EQ(label->fontSize, 0.0f);
    EXPECT_EQ(label->color.a, 0.0f);
    // Another half second with nobody inside must neither replay a chime nor restart the fade.
    for (int i = 0; i < 4; ++i) {
        Frame(0.125f);
    }
    EXPECT_EQ(Hides(), 1);
    EXPECT_EQ(Shows(), 1);
}

TEST_F(HudPrompts, ZeroDurationsAndAFrozenClock) {
    struct Row {
        const char *what;
        float fade;
        float idle;
        float timeScale;
    };
    const Row rows[] = {
        {"no fade: full size in the entry frame, hidden in the exit frame", 0.0f, 1.0f, 1.0f},
        {"no idle period: no pulse", 0.25f, 0.0f, 1.0f},
        {"time scale 0: frozen", 0.25f, 1.0f, 0.0f},
    };
    // Prompts of earlier rows stay in the scene, so each row builds its own ten units further on,
    // where the boxes, two units wide, cannot overlap.
    float x = 0.0f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ButtonPrompt *prompt = MakePrompt<ButtonPrompt>({x, 1.0f, 0.0f}, row.fade, row.idle);
        SpriteRenderer *image = prompt->KeyboardImage();
        // The clock is slowed after the prompt is set up and put back at the end of the row,
        // because the value is global and the next row needs time to run.
        TimeScale = row.timeScale;
        Place(player_, {x, 1.0f, 0.0f});
        Frame(0.125f);
        // The second frame gives the fade its first chance to advance after the step of the first
        // frame has found the player.
        Frame(0.125f);
        if (row.fade == 0.0f) {
            ExpectScale(image, kImageScale, "the entry frame");
        } else if (row.timeScale == 0.0f) {
            ExpectScale(image, {0.0f, 0.0f, 1.0f}, "nothing grows");
            EXPECT_EQ(prompt->fadeTimer_, 0.0f);
        }
        for (int i = 0; i < 6; ++i) {
            Frame(0.125f);
            // The fade of 0.25 s is half done after the two frames above and complete in the first
            // frame of this loop, so the size has to hold from i = 0 on.
            if (row.idle == 0.0f) {
                ASSERT_TRUE(prompt->fadeDone_);
                ExpectScale(image, kImageScale, "never pulses");
                EXPECT_EQ(prompt->Label()->fontSize, 50.0f);
            }
        }
        if (row.timeScale == 0.0f) {
            ExpectScale(image, {0.0f, 0.0f, 1.0f}, "still nothing");
        }
        Place(player_, kFar);
        Frame(0.125f);
        Frame(0.125f);
        if (row.fade == 0.0f) {
            ExpectScale(image, {0.0f, 0.0f, 1.0f}, "the exit frame");
        }
        TimeScale = 1.0f;
        x += 10.0f;
    }
}

// In and out between two physics steps, then three frames to a step: one chime each way all the same.
TEST_F(HudPrompts, EachEntryAndExitChimesOnceWhateverTheFrameRate) {
    ButtonPrompt *prompt = MakePrompt<ButtonPrompt>({0.0f, 1.0f, 0.0f}, 0.1f, 1.0f);
    Place(player_, {0.0f, 1.0f, 0.0f});
    Frame(kFrame60);
    Place(player_, kFar);
    EXPECT_EQ(Shows(), 1) << "the step that saw him inside";
    // Nine thirds of a 1/60 s frame are 0.05 s and hold three physics steps. Between steps the
    // trigger state does not change, so a chime tied to frames instead of to the change would
    // sound several times.
    for (int i = 0; i < 9; ++i) {
        Frame(kFrame60 / 3.0f); // a step every third frame
    }
    EXPECT_EQ(Shows(), 1);
    EXPECT_EQ(Hides(), 1) << "once, not on every frame until the next step";
    EXPECT_FALSE(prompt->fadeDone_) << "still shrinking: 0.05 s of a 0.1 s fade";
    EXPECT_GT(prompt->fadeTimer_, 0.0f);

    Place(player_, {0.0f, 1.0f, 0.0f});
    // Six thirds hold two steps, so one of them finds the player inside wherever the leftover time
    // of the earlier frames stands.
    for (int i = 0; i < 6; ++i) {
        Frame(kFrame60 / 3.0f);
    }
    Place(player_, kFar);
    for (int i = 0; i < 9; ++i) {
        Frame(kFrame60 / 3.0f);
    }
    EXPECT_EQ(Shows(), 2);
    EXPECT_EQ(Hides(), 2);

    // The chimes' object gone mid-scene: the prompt goes on in silence.
    GameObject::Destroy(FindChild(prompt->owner_.Get(), PromptChild::kSoundPlayer), true);
    Place(player_, {0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 6; ++i) {
        Frame(kFrame60 / 3.0f);
    }
    // The state still turns to shown without a sound player, while the chime counts below stay at
    // 2.
    EXPECT_TRUE(prompt->shown_);
    Place(player_, kFar);
    for (int i = 0; i < 9; ++i) {
        Frame(kFrame60 / 3.0f);
    }
    EXPECT_EQ(Shows(), 2);
    EXPECT_EQ(Hides(), 2);
}

TEST_F(HudPrompts, APadPluggedInWhileShownTakesOverTheKeyboardImagesSize) {
    ButtonPrompt *prompt = MakePrompt<ButtonPrompt>({0.0f, 1.0f, 0.0f}, 0.5f, 1.0f);
    SpriteRenderer *keyboard = prompt->KeyboardImage();
    SpriteRenderer *controller = prompt->ControllerImage();
    Place(player_, {0.0f, 1.0f, 0.0f});
    // The first frame finds the player and the second grows the image by 0.125 / 0.5, a quarter of
    // full size, which leaves plenty of growth for the swap to interrupt.
    Frame(0.125f);
    Frame(0.125f);
    ASSERT_GT(Scale(keyboard).x, 0.0f);
    // A zeroed pad is connected with no button down, so the swap comes from the connection alone
    // and not from a press.
    hl::SetPad(XINPUT_GAMEPAD{});
    Frame(0.125f); // the pass's pad poll, after the update, sees it
    ASSERT_TRUE(Input::GamepadConnected);
    // Taken after the frame that polled the pad but before the one that swaps, so it is the last
    // size the keyboard image reaches.
    const Vector3D growing = Scale(keyboard);
    Frame(0.125f);
    EXPECT_TRUE(controller->owner_.Get()->isActiveSelf);
    EXPECT_FALSE(keyboard->owner_.Get()->isActiveSelf);
    EXPECT_GT(Scale(controller).x, growing.x) << "taken over and grown on";
    EXPECT_LT(Scale(controller).x, kImageScale.x);
    EXPECT_EQ(Scale(keyboard).x, growing.x) << "the keyboard image is left as it was";

    hl::DisconnectPad();
    // Unplugging needs two frames as well: the poll at the end of the first notices the loss, and
    // the update of the second swaps the images.
    Frame(0.125f);
    Frame(0.125f);
    EXPECT_TRUE(keyboard->owner_.Get()->isActiveSelf) << "and back on unplugging";
    EXPECT_FALSE(controller->owner_.Get()->isActiveSelf);
}

TEST_F(HudPrompts, ThePuppetPromptsShowForTheDeployedOrTheRiddenPuppetOnly) {
    ReturnPrompt *back = MakePrompt<ReturnPrompt>({0.0f, 1.0f, 0.0f}, 0.0f, 1.0f);
    DeployPrompt *out = MakePrompt<DeployPrompt>({10.0f, 1.0f, 0.0f}, 0.0f, 1.0f);
    ButtonPrompt *puppetOnly = MakePrompt<ButtonPrompt>({20.0f, 1.0f, 0.0f}, 0.0f, 1.0f);
    // Set after OnInit, which works because the flag is consulted when something enters the box.
    puppetOnly->triggeredByPlayer = false;
    struct Row {
        const char *what;
        GameObject *who;
        bool deployed;
        Vector3D at;
        ButtonPrompt *prompt;
        bool shows;
    };
    // With the fade at 0 a prompt is fully shown or hidden within a visit. The return prompt
    // answers to the puppet while deployed, the deploy prompt to the puppet while ridden, and
    // neither to the player.
    const Row rows[] = {
        {"the player at the return prompt", player_, false, {0.0f, 1.0f, 0.0f}, back, false},
        {"the ridden puppet at the return prompt", puppetObject_, false, {0.0f, 1.0f, 0.0f}, back, false},
        {"the deployed puppet at the return prompt", puppetObject_, true, {0.0f, 1.0f, 0.0f}, back, true},
        {"the player at the deploy prompt", player_, false, {10.0f, 1.0f, 0.0f}, out, false},
        {"the deployed puppet at the deploy prompt", puppetObject_, true, {10.0f, 1.0f, 0.0f}, out, false},
        {"the ridden puppet at the deploy prompt", puppetObject_, false, {10.0f, 1.0f, 0.0f}, out, true},
        {"the player at a prompt for the puppet", player_, false, {20.0f, 1.0f, 0.0f}, puppetOnly, false},
        {"the puppet at a prompt for the puppet", puppetObject_, true, {20.0f, 1.0f, 0.0f}, puppetOnly, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The flag is written directly, without playing a deployment, and before the move, so the
        // step that finds the visitor already sees the row's state.
        puppet_->isDeployed_ = row.deployed;
        // Chimes of earlier rows are still counted, so the row checks the increase.
        const int shows = Shows();
        Place(row.who, row.at);
        Frame(kFrame60);
        Frame(kFrame60);
        EXPECT_EQ(row.prompt->shown_, row.shows);
        EXPECT_EQ(Shows() - shows, row.shows ? 1 : 0);
        // The visitor goes back to its own parking place before the next row, so a box meets one
        // visitor at a time and the prompt has time to hide.
        Place(row.who, row.who == player_ ? Vector3D(-30.0f, 1.0f, 0.0f) : Vector3D(30.0f, 1.0f, 0.0f));
        Frame(kFrame60);
        Frame(kFrame60);
        EXPECT_FALSE(row.prompt->shown_);
    }
}

TEST_F(HudPrompts, ASingleUsePromptNeverShowsAgainAfterItsFirstExit) {
    ButtonPrompt *prompt = MakePrompt<ButtonPrompt>({0.0f, 1.0f, 0.0f}, 0.0f, 1.0f);
    prompt->repeat_ = false;
    for (int visit = 0; visit < 3; ++visit) {
        Place(player_, {0.0f, 1.0f, 0.0f});
        Frame(kFrame60);
        Frame(kFrame60);
        // The first visit is complete, with a show and a hide; the second and third enter the same
        // box and find the prompt spent.
        EXPECT_EQ(prompt->shown_, visit == 0) << "visit " << visit;
        Place(player_, kFar);
        Frame(kFrame60);
        Frame(kFrame60);
    }
    EXPECT_TRUE(prompt->spent_);
    EXPECT_EQ(Shows(), 1);
    EXPECT_EQ(Hides(), 1);
    ExpectScale(prompt->KeyboardImage(), {0.0f, 0.0f, 1.0f}, "hidden for good");
}

TEST_F(HudPrompts, TheShownImageFacesThePivotsHeading) {
    GameObject *pivot = Make(HudObject::kCameraPivot);
    SceneManager::AddToScene(pivot);
    // Pitch and roll are nonzero on purpose: an image that copied the whole rotation would fail
    // the checks of x and z, and one that ignored the pivot would fail the check of y.
    pivot->transform_.SetRotation(15.0f, 35.0f, 5.0f);
    ButtonPrompt *prompt = MakePrompt<ButtonPrompt>({0.0f, 1.0f, 0.0f}, 0.0f, 1.0f);
    SpriteRenderer *image = prompt->KeyboardImage();
    Place(player_, {0.0f, 1.0f, 0.0f});
    Frame(kFrame60);
    Frame(kFrame60);
    const Vector3D facing = image->GetTransform()->GetRotation();
    EXPECT_NEAR(facing.x, 0.0f, 1e-3f);
    // Both angles are read back through GetRotation, so a small conversion error of the 35 degrees
    // falls on both sides.
    EXPECT_NEAR(facing.y, pivot->transform_.GetRotation().y, 1e-3f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-3f);

    // The pivot gone mid-scene: the prompt goes on without turning.
    GameObject::Destroy(pivot);
    // The prompt is still shown when the pivot goes, so this frame runs its facing step without a
    // pivot.
    Frame(kFrame60);
    EXPECT_TRUE(prompt->shown_);
}

TEST_F(HudPrompts, TheAttackPromptsImagesRideUnderThePlayerAtTheOffset) {
    GameObject *holder = Make("AttackPrompt");
    SceneManager::AddToScene(holder);
    // Image places its child at a height of 1.5 under the holder, so the local position checked
    // below can come only from the prompt's offset.
    GameObject *keyboard = Image(holder, PromptChild::kKeyboardAttackImage, PromptClip::kKeyboardAttack);
    GameObject *controller = Image(holder, PromptChild::kControllerAttackImage, PromptClip::kControllerAttack);
    auto *prompt = holder->AddComponent<AttackPrompt>();
    prompt->offset_ = Vector3D(0.5f, 2.0f, 0.25f);
    // Here the images change parents: they leave the holder for the player and take the offset as
    // their local position. The offset must therefore be set before this call.
    prompt->OnInit();
    for (GameObject *image : {keyboard, controller}) {
        EXPECT_EQ(image->transform_.GetParent(), &player_->transform_);
        const Vector3D local = image->transform_.localPosition_;
        EXPECT_NEAR(local.x, 0.5f, 1e-5f);
        EXPECT_NEAR(local.y, 2.0f, 1e-5f);
        EXPECT_NEAR(local.z, 0.25f, 1e-5f);
    }
    EXPECT_EQ(prompt->baseScale_, kImageScale) << "the keyboard image's size, taken before the move";
    // The holder was given no font renderer, and the prompt must run its frames without one.
    EXPECT_EQ(prompt->Label(), nullptr) << "no label";
    Frame(kFrame60);
    ExpectScale(prompt->KeyboardImage(), {0.0f, 0.0f, 1.0f}, "the first frame hides it");
    Place(player_, {3.0f, 1.0f, 3.0f});
    // Read without a frame in between: being children of the player, the images follow at once.
    // The player at 3 plus offsets of 0.5 and 0.25 gives x = 3.5 and z = 3.25.
    const Vector3D at = keyboard->transform_.GetPosition();
    EXPECT_NEAR(at.x, 3.5f, 1e-4f) << "it rides along";
    EXPECT_NEAR(at.z, 3.25f, 1e-4f);
}

// The revive prompt over the real puppet killed in a kill box.
class RevivePromptTest : public HudPrompts {
protected:
    void SetUp() override {
        HudPrompts::SetUp();
        // The hazard layer meets the puppet alone, so the player can later stand near the dead
        // puppet without setting off the kill box that remains there.
        SetMatrix({{"Prompt", {"Player", "Puppet"}}, {"Hazard", {"Puppet"}}});
        holder_ = Make("RevivePrompt");
        SceneManager::AddToScene(holder_);
        const char *clips[] = {PromptClip::kKeyboardRevive, PromptClip::kKeyboardPull, PromptClip::kControllerRevive,
                               PromptClip::kControllerPull};
        const char *names[] = {ReviveChild::kKeyboardRevive, ReviveChild::kKeyboardPull, ReviveChild::kControllerRevive,
                               ReviveChild::kControllerPull};
        // The two arrays must keep the order of RevivePrompt's image constants, because the tests
        // use those constants as indexes into images_.
        for (int i = 0; i < RevivePrompt::kImageCount; ++i) {
            images_[i] = Image(holder_, names[i], clips[i]);
        }
        Chimes(holder_, ReviveChild::kSoundPlayer, "revive");
        prompt_ = holder_->AddComponent<RevivePrompt>();
        // Clip names are given for the two revive images and not for the pull images, which the
        // test of the animators relies on.
        prompt_->keyboardReviveAnimName_ = PromptClip::kKeyboardRevive;
        prompt_->controllerReviveAnimName_ = PromptClip::kControllerRevive;
        prompt_->OnInit();
    }

    // The puppet walks into a kill box at the point and dies there.
    void KillPuppetAt(const Vector3D &at) {
        AABBCollider3D *box = MakeCollider<AABBCollider3D>("PuppetKillBox", "Hazard", at);
        box->isTrigger = true;
        box->negOffsets = Vector3D(-1.0f, -1.0f, -1.0f);
        box->posOffsets = Vector3D(1.0f, 1.0f, 1.0f);
        SceneManager::AddToScene(box->owner_.Get());
        box->owner_.Get()->AddComponent<PuppetKillBox>();
        Place(puppetObject_, at);
        Frame(kFrame60);
        // A failed assertion here leaves this helper but not the test that called it, so the
        // caller's own checks still run.
        ASSERT_TRUE(puppet_->isDead_);
        // The death starts a slow-motion ramp. It is stopped and the clock put back to full speed,
        // so later frames have their nominal length.
        puppet_->slowMoRampIn_ = false;
        TimeScale = 1.0f;
        // The body is kept where it died, since the tests derive their distances from that point.
        puppetBody_->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    }
    // The one active image, or -1 when none or several are.
    int Shown() const {
        int shown = -1;
        for (int i = 0; i < RevivePrompt::kImageCount; ++i) {
            if (images_[i]->isActiveSelf) {
                if (shown != -1) {
                    // Two or more active images give -2, which matches neither an image index nor
                    // the -1 for none, so a doubled hint fails every comparison.
                    return -2;
                }
                shown = i;
            }
        }
        return shown;
    }

    GameObject *holder_ = nullptr;
    GameObject *images_[RevivePrompt::kImageCount] = {};
    RevivePrompt *prompt_ = nullptr;
};

TEST_F(RevivePromptTest, FarThePullHintNearTheReviveHintAndThePadVersionsNextFrame) {
    Frame(kFrame60);
    EXPECT_EQ(Shown(), -1) << "all four hidden while the puppet lives";
    KillPuppetAt({10.0f, 1.0f, 0.0f});
    // From here on the hint depends on the distance along x between the player and the puppet at x
    // = 10, compared with 5.
    puppet_->tetherLength_ = 5.0f;
    Place(player_, {0.0f, 1.0f, 0.0f});
    Frame(kFrame60);
    // The distance is 10, more than the tether's 5, so the hint is to pull; the prompt's one show
    // chime belongs to this frame.
    EXPECT_EQ(Shown(), RevivePrompt::kKeyboardPull);
    EXPECT_EQ(Plays("reviveShow"), 1);

    // Walking in: the revive hint in the same frame, exactly at the length too, and no sound.
    Place(player_, {5.0f, 1.0f, 0.0f});
    Frame(kFrame60);
    EXPECT_EQ(Shown(), RevivePrompt::kKeyboardRevive) << "at exactly the tether's length";
    auto *animator = images_[RevivePrompt::kKeyboardRevive]->GetComponent<SpriteAnimator>();
    ASSERT_NE(animator->Clip(), nullptr);
    EXPECT_EQ(animator->Clip()->name_, PromptClip::kKeyboardRevive);
    EXPECT_EQ(images_[RevivePrompt::kKeyboardPull]->GetComponent<SpriteAnimator>()->Clip(), nullptr)
        << "the pull images get no clip";
    // The distance becomes 5.01, just over the length, so the hint changes back. Together with the
    // case of exactly 5 this pins the comparison down as less than or equal.
    Place(player_, {4.99f, 1.0f, 0.0f});
    Frame(kFrame60);
    EXPECT_EQ(Shown(), RevivePrompt::kKeyboardPull);
    EXPECT_EQ(Plays("reviveShow"), 1);

    hl::SetPad(XINPUT_GAMEPAD{});
    // The first frame polls the pad after its update, and the second swaps the image; the distance
    // of 5.01 is unchanged, so the hint stays the pull one.
    Frame(kFrame60);
    Frame(kFrame60);
    EXPECT_EQ(Shown(), RevivePrompt::kControllerPull) << "the pad's version of the same hint";
    // At a distance of 2 the revive hint returns, now in the pad's version.
    Place(player_, {8.0f, 1.0f, 0.0f});
    Frame(kFrame60);
    EXPECT_EQ(Shown(), RevivePrompt::kControllerRevive);

    // A tether of 0: the pull hint at any distance above 0.
    puppet_->tetherLength_ = 0.0f;
    // The distance is still 2, which is more than 0.
    Frame(kFrame60);
    EXPECT_EQ(Shown(), RevivePrompt::kControllerPull);
}

TEST_F(RevivePromptTest, TheReviveChimesOnceAndHidesAllFour) {
    KillPuppetAt({3.0f, 1.0f, 0.0f});
    puppet_->tetherLength_ = 10.0f;
    Place(player_, {0.0f, 1.0f, 0.0f});
    Frame(kFrame60);
    ASSERT_EQ(Shown(), RevivePrompt::kKeyboardRevive);
    // Finishes the revive directly instead of holding the button through it; the prompt learns of
    // it from the puppet no longer being dead.
    character_->CompleteRevive();
    ASSERT_FALSE(puppet_->isDead_);
    // Several frames pass, so a hide sound repeated for as long as the puppet lives would be
    // counted more than once.
    for (int i = 0; i < 10; ++i) {
        Frame(kFrame60);
    }
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(Plays("reviveHide"), 1);
    EXPECT_EQ(Plays("reviveShow"), 1);
}

} // namespace
