/*
 * Runs the credits page as three stages, one per update: the first picture with its text, the
 * cross-fade to the second after another wait, and the scroll with the closing logo fade.
 * scrolling_ and image2Shown_ choose the stage, and each is set only when the cross-fade before it
 * has finished. The stages share waitTimer_, which is cleared at each change so that the next
 * stage waits its own full waitTime_. The base page supplies the first fade-in, the text wait and
 * the stop.
 */
#include "EngineLib/GameSystems/Camera/CreditsCutscenePage.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(CreditsCutscenePage,
    PROPERTY_BASE(CutscenePage),
    PROPERTY(image2FadeInSpeed_),
    PROPERTY(image2FadeOutSpeed_),
    PROPERTY(image3FadeInSpeed_),
    PROPERTY(creditsScrollSpeed_),
    PROPERTY(posToEnd_),
    PROPERTY(waitTimeBeforeMainMenu_),
    PROPERTY(lwkFadeOutSpeed_),
    PROPERTY(changeToMenu_));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CreditsCutscenePage)

namespace {

constexpr int kFastKey = 0x46; // 'F'
constexpr float kFastRate = 10.0f;

// Switches the picture off and clears its alpha as well: Play switches it on long before its turn,
// and CrossFade counts up from the alpha it finds.
GameObject *HiddenPicture(Transform *root, const char *name) {
    GameObject *picture = CutscenePage::Descendant(root, name);
    if (picture != nullptr) {
        picture->SetActive(false, true);
        CutscenePage::SetOpacity(picture, 0.0f);
    }
    return picture;
}

} // namespace

bool CreditsCutscenePage::FastHeld() {
    return Input::IsKeyHeld(kFastKey) != 0 ||
           (Input::PreviousPad.buttons[GamepadState::B] != 0 && Input::CurrentPad.buttons[GamepadState::B] != 0);
}

void CreditsCutscenePage::OnInit() {
    CutscenePage::OnInit();
    Transform *transform = GetTransform();
    image2Object_ = HiddenPicture(transform, CutsceneChild::kImage2);
    image3Object_ = HiddenPicture(transform, CutsceneChild::kImage3);
    GameObject *scrolled = Descendant(transform, CutsceneChild::kScrollingStuff);
    // Descendant takes a null root, so a page without the scrolled part ends up with a null
    // logoSprite_, which Scroll accepts.
    GameObject *logoObject = Descendant(scrolled != nullptr ? &scrolled->transform_ : nullptr, CutsceneChild::kLogo);
    logoSprite_ = logoObject != nullptr ? logoObject->GetComponent<SpriteRenderer>() : nullptr;
}

void CreditsCutscenePage::OnUnload() {
    menuRequested_ = false;
}

void CreditsCutscenePage::Play() {
    if (!ShowParts()) {
        return;
    }
    // Both later pictures go on now, still at opacity 0, because the cross-fades change only
    // opacity and never switch an object on.
    for (GameObject *picture : {image2Object_, image3Object_}) {
        if (picture != nullptr) {
            picture->SetActive(true, true);
        }
    }
    isPlaying_ = true;
    if (GameObject *owner = owner_.Get()) {
        owner->SetActive(true, true);
    }
}

void CreditsCutscenePage::OnUpdate() {
    if (!isPlaying_) {
        return;
    }
    const bool fast = FastHeld();
    // The timers advance 11 times as fast while held: the step and ten more.
    const float step = TimeScale * DeltaTime * (fast ? 1.0f + kFastRate : 1.0f);
    if (scrolling_) {
        Scroll(step, fast);
    } else if (image2Shown_) {
        SecondPicture(step);
    } else {
        FirstPicture(step, fast);
    }
}

bool CreditsCutscenePage::CrossFade(GameObject *from, float outSpeed, GameObject *to) {
    // The clamp makes the last value exactly 0, which the equality tests below depend on.
    const float faded = std::max(0.0f, Opacity(from) - outSpeed);
    SetOpacity(from, faded);
    if (to == nullptr) {
        if (faded == 0.0f) {
            Stop();
        }
        return false;
    }
    const float shown = Opacity(to) + image2FadeInSpeed_;
    // Reaching exactly 1 is not yet the end: at a speed of 0.25 the alphas run 0.25, 0.5, 0.75, 1,
    // and the fifth update, at 1.25, passes. If the old picture is still fading then, the new one
    // is held at 1 until it is gone.
    if (shown <= 1.0f) {
        SetOpacity(to, shown);
        return false;
    }
    SetOpacity(to, 1.0f);
    return faded == 0.0f;
}

void CreditsCutscenePage::FirstPicture(float step, bool fast) {
    // True covers both the running fade-in or wait and a page that has just stopped because of
    // dontFadeOut_; in neither case may the cross-fade begin.
    if (ShowingOrEnded(fast ? fadeInSpeed_ * kFastRate : fadeInSpeed_, step)) {
        return;
    }
    if (CrossFade(imageObject_, fadeOutSpeed_, image2Object_)) {
        image2Shown_ = true;
        waitTimer_ = 0.0f;
    }
}

void CreditsCutscenePage::SecondPicture(float step) {
    waitTimer_ += step;
    if (waitTimer_ < waitTime_) {
        return;
    }
    if (CrossFade(image2Object_, image2FadeOutSpeed_, image3Object_)) {
        scrolling_ = true;
        waitTimer_ = 0.0f;
    }
}

void CreditsCutscenePage::Scroll(float step, bool fast) {
    waitTimer_ += step;
    if (waitTimer_ < waitTime_) {
        return;
    }
    Transform *transform = GetTransform();
    if (transform != nullptr && transform->GetPosition().y < posToEnd_) {
        Vector3D position = transform->GetPosition();
        // The rise is a fixed amount per update and may overshoot: with posToEnd_ 10 and a speed
        // of 0.5, a page at 9.75 stops at 10.25.
        position.y += fast ? creditsScrollSpeed_ * kFastRate : creditsScrollSpeed_;
        transform->SetPosition(position);
        endTimer_ = 0.0f;
        return;
    }
    endTimer_ += step;
    if (endTimer_ < waitTimeBeforeMainMenu_) {
        return;
    }
    // Without a logo there is nothing to fade: it counts as faded.
    if (logoSprite_ != nullptr && logoSprite_->color.a - lwkFadeOutSpeed_ >= 0.0f) {
        logoSprite_->color.a -= lwkFadeOutSpeed_;
        return;
    }
    if (!changeToMenu_) {
        Stop();
        return;
    }
    // Every request would restart the fade's cover from clear: the change is asked for once.
    if (!menuRequested_) {
        menuRequested_ = true;
        SceneManager::GoToScene(2, false);
    }
}
