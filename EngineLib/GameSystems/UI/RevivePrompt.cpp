/*
 * Turns the puppet's death and its distance from the player into one visible hint image, with a
 * sound when the hint appears or goes. OnInit binds both objects and the four image children and
 * hides the images. OnUpdate picks an image, lets ShowOnly switch the others off, and compares
 * shown_ with wasShown_ to find the frames in which a sound is due. The Image value is the shared
 * index: the child names, ImageRef and AnimatorRef all follow its order.
 */
#include "EngineLib/GameSystems/UI/RevivePrompt.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

// clang-format off
PROPERTY_TABLE(RevivePrompt,
    PROPERTY_BASE(Component),
    PROPERTY(fadeDuration_).Text("Duration for fading in/out"),
    PROPERTY(idleDuration_).Text("Duration for idle"),
    PROPERTY(keyboardReviveAnimName_).Text("Name Of keyboard Animation"),
    PROPERTY(controllerReviveAnimName_).Text("Name Of controller Animation"),
    PROPERTY(keyboardPullAnimName_).Text("Name Of keyboard Animation"),
    PROPERTY(controllerPullAnimName_).Text("Name Of controller Animation"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(RevivePrompt)

namespace {

// Indexed by Image, so the order must match the enum; a swapped pair would bind a child's sprite
// and animator to the wrong hint.
constexpr const char *kImageChildren[RevivePrompt::kImageCount] = {
    ReviveChild::kKeyboardRevive, ReviveChild::kKeyboardPull, ReviveChild::kControllerRevive,
    ReviveChild::kControllerPull};

} // namespace

ObjectRef<Component> &RevivePrompt::ImageRef(Image image) {
    // The members are declared in a different order from the enum, so this table does the mapping.
    // kImageCount is not a valid argument: it would index past the end.
    ObjectRef<Component> *images[kImageCount] = {&kbReviveImage_, &kbPullImage_, &ctrlReviveImage_, &ctrlPullImage_};
    return *images[image];
}

const ObjectRef<Component> &RevivePrompt::ImageRef(Image image) const {
    // The other overload just picks a member and changes nothing, and its result becomes const
    // again on return, so one table serves both.
    return const_cast<RevivePrompt *>(this)->ImageRef(image);
}

ObjectRef<Component> &RevivePrompt::AnimatorRef(Image image) {
    ObjectRef<Component> *animators[kImageCount] = {&kbReviveAnimator_, &kbPullAnimator_, &ctrlReviveAnimator_,
                                                    &ctrlPullAnimator_};
    return *animators[image];
}

SpriteRenderer *RevivePrompt::ImageSprite(Image image) const {
    return hud::Live<SpriteRenderer>(ImageRef(image));
}

void RevivePrompt::OnInit() {
    hud::Bind(puppet_, Require<PlayerPuppet>(ObjectRegistry::FindByName(kPuppetObjectName)));
    hud::Bind(player_, ObjectRegistry::FindByName(kPlayerObjectName));
    for (int i = 0; i < kImageCount; ++i) {
        const auto image = static_cast<Image>(i);
        GameObject *child = FindChild(owner_.Get(), kImageChildren[i]);
        hud::Bind(ImageRef(image), Require<SpriteRenderer>(child));
        hud::Bind(AnimatorRef(image), Require<SpriteAnimator>(child));
        if (child != nullptr) {
            child->SetActive(false, true);
        }
    }
    hud::Bind(soundPlayer_, RequireChild<SoundPlayer>(owner_.Get(), ReviveChild::kSoundPlayer));
    // Covers the time until OnUpdate finds both objects; from then on the flag is set and cleared
    // there each frame.
    if (Input::GamepadConnected) {
        usingPad_ = true;
    }
}

void RevivePrompt::OnUpdate() {
    auto *puppet = hud::Live<PlayerPuppet>(puppet_);
    Transform *player = hud::Live(player_);
    // Leaving before wasShown_ is written keeps the last known state, so a death or revival in the
    // meantime is still noticed once both objects are found. Until then the images stay as they
    // are.
    if (puppet == nullptr || player == nullptr) {
        return;
    }
    usingPad_ = Input::GamepadConnected != 0;
    shown_ = puppet->isDead_;
    // True in the first dead frame alone, so the sound is not started again on each later one. A
    // puppet already dead at the first update counts too, as wasShown_ starts false.
    if (shown_ && !wasShown_) {
        PlaySound(0);
    }
    if (shown_) {
        const Vector3D between = puppet->GetTransform()->GetPosition() - player->GetPosition();
        // At exactly the tether's length the revive hint shows.
        const bool far = between.Length() > puppet->tetherLength_;
        // With a tether length of 5, a distance of 5.0 gives a revive image and 5.1 a pull image;
        // with a pad connected the latter is kControllerPull.
        const Image image =
            far ? (usingPad_ ? kControllerPull : kKeyboardPull) : (usingPad_ ? kControllerRevive : kKeyboardRevive);
        // Repeated each dead frame, so crossing the tether's length or connecting a pad swaps the
        // image at once.
        ShowOnly(image);
        // Every frame: the animator leaves a clip that still plays alone and restarts one that has ended.
        if (image == kKeyboardRevive || image == kControllerRevive) {
            if (auto *animator = hud::Live<SpriteAnimator>(AnimatorRef(image))) {
                animator->Play(image == kKeyboardRevive ? keyboardReviveAnimName_ : controllerReviveAnimName_);
            }
        }
    } else if (wasShown_) {
        PlaySound(1);
        for (int i = 0; i < kImageCount; ++i) {
            if (GameObject *object = hud::LiveOwner(ImageRef(static_cast<Image>(i)))) {
                object->SetActive(false, true);
            }
        }
    }
    // Must stay last: both tests for a change above need the value of the previous frame.
    wasShown_ = shown_;
}

void RevivePrompt::ShowOnly(Image image) {
    for (int i = 0; i < kImageCount; ++i) {
        if (GameObject *object = hud::LiveOwner(ImageRef(static_cast<Image>(i)))) {
            object->SetActive(i == image, true);
        }
    }
}

void RevivePrompt::PlaySound(unsigned index) {
    if (auto *player = hud::Live<SoundPlayer>(soundPlayer_)) {
        player->Play(index, true, 1.0f);
    }
}
