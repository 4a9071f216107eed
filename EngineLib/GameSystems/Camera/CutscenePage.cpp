/*
 * Drives one page from Play to Stop, with isPlaying_ gating the updates and fadingOut_ separating
 * the showing phase from the fade-out. ShowingOrEnded handles everything before the fade-out and
 * tells OnUpdate when to lower the opacity. ShowParts, ShowingOrEnded and Stop are kept separate
 * so that a derived page can reuse them around its own ending.
 */
#include "EngineLib/GameSystems/Camera/CutscenePage.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/UI/Dialogue.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(CutscenePage,
    PROPERTY_BASE(Component),
    PROPERTY(textSpeed_),
    PROPERTY(fadeInSpeed_),
    PROPERTY(dontFadeOut_),
    PROPERTY(fadeOutSpeed_),
    PROPERTY(usePreviousTex_),
    PROPERTY(changePageAutomatically_),
    PROPERTY(waitTime_));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CutscenePage)

GameObject *CutscenePage::Descendant(Transform *root, const char *name) {
    Transform *found = root != nullptr ? root->FindChild(name, true) : nullptr;
    return found != nullptr ? found->GetGameObject() : nullptr;
}

float CutscenePage::Opacity(const GameObject *picture) {
    const SpriteRenderer *sprite = picture != nullptr ? picture->GetComponent<SpriteRenderer>() : nullptr;
    return sprite != nullptr ? sprite->color.a : 0.0f;
}

void CutscenePage::SetOpacity(GameObject *picture, float alpha) {
    if (SpriteRenderer *sprite = picture != nullptr ? picture->GetComponent<SpriteRenderer>() : nullptr) {
        sprite->color.a = alpha;
    }
}

void CutscenePage::OnInit() {
    Transform *transform = GetTransform();
    dialogueObject_ = Descendant(transform, CutsceneChild::kDialogue);
    if (dialogueObject_ != nullptr) {
        dialogue_ = dialogueObject_->GetComponent<Dialogue>();
        dialogueObject_->SetActive(false, true);
    }
    imageObject_ = Descendant(transform, CutsceneChild::kImage);
    if (imageObject_ != nullptr) {
        imageObject_->SetActive(false, true);
    }
    // The member starts out true, so it is cleared here to keep OnUpdate idle until Play.
    isPlaying_ = false;
}

bool CutscenePage::ShowParts() {
    if (imageObject_ == nullptr && dialogueObject_ == nullptr && dialogue_ == nullptr) {
        return false;
    }
    // A borrowed picture is not switched on here: it appears only if the page before left it
    // active, as one with dontFadeOut_ does.
    if (!usePreviousTex_ && imageObject_ != nullptr) {
        imageObject_->SetActive(true, true);
    }
    if (dialogueObject_ != nullptr) {
        dialogueObject_->SetActive(true, true);
        if (dialogue_ != nullptr) {
            dialogue_->Play();
        }
    }
    return true;
}

void CutscenePage::Play() {
    if (!ShowParts()) {
        return;
    }
    isPlaying_ = true;
    if (GameObject *owner = owner_.Get()) {
        owner->SetActive(true, true);
    }
}

bool CutscenePage::TextDone() const {
    return dialogue_ == nullptr || dialogue_->done_;
}

void CutscenePage::FadeIn(float speed) {
    if (imageObject_ == nullptr || !fadingIn_) {
        return;
    }
    // The progress is kept apart from the sprite's alpha, so the fade starts from 0 whatever alpha
    // the sprite was given. At a speed of 0.4 it writes 0.4, 0.8 and then, for 1.2, the full 1.
    fadeInAlpha_ += speed;
    float opacity = fadeInAlpha_;
    if (fadeInAlpha_ > 1.0f) {
        // The fade-in is over: the picture stays fully shown (the reached value is cleared for a later fade).
        opacity = 1.0f;
        fadingIn_ = false;
        fadeInAlpha_ = 0.0f;
    }
    SetOpacity(imageObject_, opacity);
}

bool CutscenePage::ShowingOrEnded(float fadeSpeed, float step) {
    if (!fadingOut_) {
        FadeIn(fadeSpeed);
        // The wait depends on the text alone and runs alongside the fade-in. If it ends first, the
        // fade-out starts from whatever opacity was reached.
        if (TextDone()) {
            waitTimer_ += step;
            if (waitTimer_ >= waitTime_) {
                // Still returns true below, so the fade-out or the stop comes with the next
                // update.
                fadingOut_ = true;
            }
        }
        return true;
    }
    if (dontFadeOut_) {
        Stop();
        return true;
    }
    return false;
}

// Leaves the picture as it is, which lets a page with dontFadeOut_ pass it on still visible.
void CutscenePage::Stop() {
    if (dialogueObject_ != nullptr) {
        dialogueObject_->SetActive(false, true);
    }
    isPlaying_ = false;
    fadingOut_ = false;
}

void CutscenePage::OnUpdate() {
    if (!isPlaying_) {
        return;
    }
    if (ShowingOrEnded(fadeInSpeed_, TimeScale * DeltaTime)) {
        return;
    }
    // A page without a picture has nothing to fade: it ends as one whose picture has faded out.
    if (imageObject_ != nullptr) {
        const float opacity = Opacity(imageObject_) - fadeOutSpeed_;
        // The fade ends on the update that would go below 0: from 0.1 at a speed of 0.25 the
        // result is -0.15, so the alpha is set to 0 and the picture switched off.
        if (opacity >= 0.0f) {
            SetOpacity(imageObject_, opacity);
            return;
        }
        SetOpacity(imageObject_, 0.0f);
        imageObject_->SetActive(false, true);
    }
    Stop();
}
