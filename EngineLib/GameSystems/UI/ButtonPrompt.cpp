/*
 * Fades a prompt image and label in and out, driven by two clocks. Each fixed step shifts shown_
 * into wasShown_ and clears it, and trigger contacts after that set it again through Touched, so
 * the pair tells entry, stay and exit apart. Each frame OnUpdate picks the image for the current
 * input and runs Show or Hide, which share one fade timer through AdvanceFade. Setup must record
 * baseScale_ first, since both work out their image sizes from it.
 */
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MathConstants.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

#include <cmath>

// clang-format off
PROPERTY_TABLE(ButtonPrompt,
    PROPERTY_BASE(Component),
    PROPERTY(fadeDuration_).Text("Duration for fading in/out"),
    PROPERTY(idleDuration_).Text("Duration for idle"),
    PROPERTY(keyboardAnimName_).Text("Name Of keyboard Animation"),
    PROPERTY(controllerAnimName_).Text("Name Of controller Animation"),
    PROPERTY(repeat_).Text("If true, will be able to trigger repeatedly, else will only trigger once"),
    PROPERTY(triggeredByPuppet).Text("Triggerable by Puppet"),
    PROPERTY(triggeredByPlayer).Text("Triggerable by Player"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(ButtonPrompt)

namespace {

void SetImageActive(SpriteRenderer *image, bool active) {
    // Either image may be unbound, so a null image or owner is skipped.
    if (GameObject *object = image != nullptr ? image->owner_.Get() : nullptr) {
        object->SetActive(active, true);
    }
}

void SetImageScale(SpriteRenderer *image, const Vector3D &scale) {
    if (Transform *transform = image != nullptr ? image->GetTransform() : nullptr) {
        transform->SetLocalScale(scale);
    }
}

} // namespace

SpriteRenderer *ButtonPrompt::KeyboardImage() const {
    return hud::Live<SpriteRenderer>(kbImage_);
}

SpriteRenderer *ButtonPrompt::ControllerImage() const {
    return hud::Live<SpriteRenderer>(ctrlImage_);
}

FontRenderer *ButtonPrompt::Label() const {
    return hud::Live<FontRenderer>(label_);
}

void ButtonPrompt::OnInit() {
    hud::Bind(cameraPivot_, ObjectRegistry::FindByName(HudObject::kCameraPivot));
    auto *label = Require<FontRenderer>(owner_.Get());
    hud::Bind(label_, label);
    if (label != nullptr) {
        label->fontSize = 0.0f;
        label->color.a = 0.0f;
    }
    BindImages(PromptChild::kKeyboardImage, PromptChild::kControllerImage);
    hud::Bind(soundPlayer_, RequireChild<SoundPlayer>(owner_.Get(), PromptChild::kSoundPlayer));
    if (KeyboardImage() != nullptr && ControllerImage() != nullptr) {
        ChooseImage();
    }
    // The base scale is read before the images shrink to zero; read afterwards, it would make
    // every later size start from zero.
    TakeBaseScale();
    for (SpriteRenderer *image : {KeyboardImage(), ControllerImage()}) {
        SetImageScale(image, Vector3D(0.0f, 0.0f, 1.0f));
    }
}

void ButtonPrompt::BindImages(const char *keyboardChild, const char *controllerChild) {
    GameObject *keyboard = FindChild(owner_.Get(), keyboardChild);
    hud::Bind(kbImage_, Require<SpriteRenderer>(keyboard));
    hud::Bind(kbAnimator_, Require<SpriteAnimator>(keyboard));
    GameObject *controller = FindChild(owner_.Get(), controllerChild);
    hud::Bind(ctrlImage_, Require<SpriteRenderer>(controller));
    hud::Bind(ctrlAnimator_, Require<SpriteAnimator>(controller));
}

void ButtonPrompt::ChooseImage() {
    const bool pad = Input::GamepadConnected != 0;
    if (pad) {
        // Setting both flags keeps the first OnUpdate from taking a pad that was there all along
        // for a newly plugged one.
        usingPad_ = true;
        lastUsingPad_ = true;
    }
    SetImageActive(ControllerImage(), pad);
    SetImageActive(KeyboardImage(), !pad);
}

void ButtonPrompt::TakeBaseScale() {
    if (SpriteRenderer *keyboard = KeyboardImage()) {
        baseScale_ = keyboard->GetTransform()->localScale_;
    } else if (SpriteRenderer *controller = ControllerImage()) {
        baseScale_ = controller->GetTransform()->localScale_;
    } else if (Transform *own = GetTransform()) {
        baseScale_ = own->GetScale();
    }
}

void ButtonPrompt::OnFixedUpdate() {
    // This must run before the step's trigger contacts. While an object stays inside, shown_ drops
    // to false here and is set again by the contact, with wasShown_ true, so no second entry is
    // seen.
    wasShown_ = shown_;
    shown_ = false;
    exitHandled_ = false;
}

GameObject *ButtonPrompt::OtherObject(CollisionInfo &info) {
    return info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
}

void ButtonPrompt::OnTrigger(CollisionInfo &info) {
    GameObject *other = OtherObject(info);
    if (other == nullptr) {
        return;
    }
    Touched((other->GetComponent<PlayerCharacter>() != nullptr && triggeredByPlayer) ||
            (other->GetComponent<PlayerPuppet>() != nullptr && triggeredByPuppet));
}

void ButtonPrompt::Touched(bool qualifies) {
    // spent_ is set on exit, so a one-time prompt stays up for as long as its first visit lasts.
    if (!qualifies || (spent_ && !repeat_)) {
        return;
    }
    shown_ = true;
    // A stay only renews shown_; what follows is for the entry, when the last step had nobody
    // inside.
    if (wasShown_) {
        return;
    }
    PlaySound(0);
    fadeDone_ = false;
    if (usingPad_) {
        if (auto *animator = hud::Live<SpriteAnimator>(ctrlAnimator_)) {
            animator->Play(controllerAnimName_);
        }
    } else if (auto *animator = hud::Live<SpriteAnimator>(kbAnimator_)) {
        animator->Play(keyboardAnimName_);
    }
}

void ButtonPrompt::OnUpdate() {
    // Scaled time drives the fades and the pulse, so both stand still while TimeScale is 0.
    const float step = TimeScale * DeltaTime;
    usingPad_ = Input::GamepadConnected != 0;
    SwapOnInputChange();
    SpriteRenderer *image = usingPad_ ? ControllerImage() : KeyboardImage();
    if (shown_) {
        Show(image, step);
    } else {
        Hide(image, step);
    }
    // Kept for last, since SwapOnInputChange compares against the previous frame's value.
    lastUsingPad_ = usingPad_;
}

void ButtonPrompt::SwapOnInputChange() {
    SpriteRenderer *keyboard = KeyboardImage();
    SpriteRenderer *controller = ControllerImage();
    if (keyboard == nullptr || controller == nullptr || usingPad_ == lastUsingPad_) {
        return;
    }
    SpriteRenderer *to = usingPad_ ? controller : keyboard;
    SpriteRenderer *from = usingPad_ ? keyboard : controller;
    SetImageActive(to, true);
    SetImageActive(from, false);
    // Only the image in use is resized each frame, so the one coming in holds an old size and
    // takes that of the one going out.
    SetImageScale(to, from->GetTransform()->localScale_);
}

void ButtonPrompt::AdvanceFade(float step) {
    if (fadeDone_) {
        return;
    }
    fadeTimer_ += step;
    // Reaching the duration resets the timer for the next fade and sets fadeDone_ in the same
    // call, so the caller draws the final size and not a t of 0. A duration of 0 finishes on the
    // first call.
    if (fadeTimer_ >= fadeDuration_) {
        fadeTimer_ = 0.0f;
        fadeDone_ = true;
    }
}

void ButtonPrompt::Show(SpriteRenderer *image, float step) {
    Transform *pivot = hud::Live(cameraPivot_);
    if (pivot != nullptr && image != nullptr) {
        image->GetTransform()->SetRotation(0.0f, pivot->GetRotation().y, 0.0f);
    }
    AdvanceFade(step);
    const Vector3D &b = baseScale_;
    if (!fadeDone_) {
        // fadeDuration_ is above 0 here, because a zero duration would have set fadeDone_. With
        // 0.5 seconds and the timer at 0.2, t is 0.4: the label has size 20 and alpha 0.4.
        const float t = fadeTimer_ / fadeDuration_;
        SetLabel(kFontSize * t, t);
        SetImageScale(image, Vector3D(t * b.x, t * b.y, 1.0f));
        return;
    }
    SetLabel(kFontSize, 1.0f);
    SetImageScale(image, b);
    if (!idleDone_) {
        idleTimer_ += step;
        if (idleTimer_ >= idleDuration_) {
            idleTimer_ = 0.0f;
            idleDone_ = true;
        }
    }
    if (idleDone_) {
        // The period ended: this frame keeps the full size and the next one starts a new period.
        idleDone_ = false;
        return;
    }
    // One full sine wave per idleDuration_: at 0.5 of 2 seconds the angle is 90 degrees, p is 1,
    // the label size is 55 and x and y each gain 0.1; at 1.5 seconds p is -1 and the label size
    // 45.
    const float p = std::sin(idleTimer_ / idleDuration_ * 360.0f * kPi / 180.0f);
    SetLabel(kFontSize + 5.0f * p, 1.0f);
    SetImageScale(image, Vector3D(b.x + 0.1f * p, b.y + 0.1f * p, 1.0f));
}

void ButtonPrompt::Hide(SpriteRenderer *image, float step) {
    // Leaving: once per exit, on the first frame after the physics step that found nobody inside.
    if (wasShown_ && !exitHandled_) {
        exitHandled_ = true;
        PlaySound(1);
        fadeDone_ = false;
        if (!repeat_) {
            spent_ = true;
        }
    }
    AdvanceFade(step);
    if (!fadeDone_) {
        // The same timer read backwards: 0.2 of 0.5 seconds gives t 0.6 and a label size of 30.
        const float t = 1.0f - fadeTimer_ / fadeDuration_;
        SetLabel(kFontSize * t, t);
        SetImageScale(image, Vector3D(t * baseScale_.x, t * baseScale_.y, 1.0f));
        return;
    }
    SetLabel(0.0f, 0.0f);
    SetImageScale(image, Vector3D(0.0f, 0.0f, 1.0f));
}

void ButtonPrompt::PlaySound(unsigned index) {
    if (auto *player = hud::Live<SoundPlayer>(soundPlayer_)) {
        player->Play(index, true, 1.0f);
    }
}

void ButtonPrompt::SetLabel(float size, float alpha) {
    if (FontRenderer *label = Label()) {
        label->fontSize = size;
        label->color.a = alpha;
    }
}
