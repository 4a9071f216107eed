/*
 * Drives a full-screen cover through a small state machine: FadeOut raises the sprite's alpha to
 * 1, FadeIn lowers it to 0, and a callback can run at either end. OnFixedUpdate moves the states
 * on; with a loading animator, covering passes through the "in" clip before its callback, and the
 * hold leads through the "out" clip to FadeIn. OnLoad binds the sprite, animator and sounds that
 * the steps use. OnUpdate advances the clip whose time the fixed steps test, so both have to be
 * called for a loading state to end.
 */
#include "EngineLib/GameSystems/Camera/LevelTransition.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/LevelTransitionNames.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <utility>

// clang-format off
PROPERTY_TABLE(LevelTransition,
    PROPERTY_BASE(Component),
    PROPERTY(fadeInSpeed),
    PROPERTY(fadeOutSpeed));
// clang-format on

COMPONENT_REGISTRY_ENTRY(LevelTransition)

namespace {

// Runs a copy: a callback may start another fade on this transition, which replaces the stored one while it runs.
void RunCallback(const std::function<void()> &callback) {
    if (callback) {
        std::function<void()> copy = callback;
        copy();
    }
}

} // namespace

GameObject *LevelTransition::CoverObject() {
    return owner_.Get();
}

// Changes only what is drawn, not coverAlpha_, so a caller can show a clamped value: a fade that
// overshoots to 1.02 is drawn at 1 while the field keeps 1.02.
void LevelTransition::SetCoverAlpha(float alpha) {
    if (sprite_ != nullptr) {
        sprite_->color = Color(fadeColour_.r, fadeColour_.g, fadeColour_.b, alpha);
    }
}

// A missing animator or clip counts as finished, so a state waiting here cannot hang. The test is
// >= because frame times seldom hit the end exactly: with a length of 0.5, 0.48 still waits and
// 0.51 is done.
bool LevelTransition::LoadingClipDone() {
    if (loadingAnimator_ == nullptr) {
        return true;
    }
    return loadingAnimator_->Clip() == nullptr || loadingAnimator_->time_ >= loadingAnimator_->duration_;
}

void LevelTransition::OnLoad() {
    coverAlpha_ = 0.0f;
    GameObject *own = owner_.Get();
    sprite_ = own != nullptr ? own->GetComponent<SpriteRenderer>() : nullptr;
    SetCoverAlpha(0.0f);

    // Cleared before the search, so a repeated load or a copied component does not keep pointers
    // to a child it no longer has.
    loadingObject_ = nullptr;
    loadingAnimator_ = nullptr;
    Transform *transform = GetTransform();
    if (transform != nullptr && transform->GetChildCount() > 0) {
        loadingObject_ = transform->GetChild(0)->GetGameObject();
        loadingAnimator_ = loadingObject_ != nullptr ? loadingObject_->GetComponent<SpriteAnimator>() : nullptr;
        if (loadingAnimator_ != nullptr) {
            // The child's own OnLoad may come after this one: its clips are found here first.
            loadingAnimator_->BuildClipMap();
            loadingAnimator_->Play(LoadingClip::kNone);
        }
    }
    soundPlayer_ = own != nullptr ? own->GetComponent<SoundPlayer>() : nullptr;
}

void LevelTransition::OnUpdate() {
    if (loadingAnimator_ != nullptr) {
        loadingAnimator_->OnUpdate();
    }
}

void LevelTransition::OnFixedUpdate() {
    CallTrace::Note("LevelTransition::OnFixedUpdate");
    // Scaled time: at TimeScale 0.5 and a fixed step of 0.02 the step is 0.01, so a speed of 2
    // changes the alpha by 0.02. At TimeScale 0 fades and the hold stand still.
    const float step = TimeScale * FixedTimeStep;
    switch (state_) {
    case TRANSITION_IDLE:
        break;
    case TRANSITION_FADING_OUT:
        coverAlpha_ += step * fadeOutSpeed;
        SetCoverAlpha(coverAlpha_);
        if (coverAlpha_ >= 1.0f) {
            SetCoverAlpha(1.0f);
            if (loadingAnimator_ != nullptr) {
                if (loadingObject_ != nullptr) {
                    loadingObject_->SetActive(true, true);
                }
                state_ = TRANSITION_LOADING_IN;
                loadingAnimator_->Play(LoadingClip::kIn);
                if (soundPlayer_ != nullptr) {
                    soundPlayer_->Play(0, false, 1.0f);
                }
            } else {
                // Idle is set before the callback runs, so a fade started by the callback keeps
                // the state it sets.
                state_ = TRANSITION_IDLE;
                RunCallback(onCovered_);
            }
        }
        break;
    case TRANSITION_LOADING_IN:
        if (LoadingClipDone()) {
            RunCallback(onCovered_);
            state_ = TRANSITION_IDLE;
            if (loadingAnimator_ != nullptr) {
                loadingAnimator_->Play(LoadingClip::kLoop);
            }
        }
        break;
    case TRANSITION_LOADING_HOLD:
        holdTimer_ -= step;
        // Strictly below zero: a hold of 0.5 with steps of 0.25 goes 0.25, 0, -0.25 and ends on
        // the third step.
        if (holdTimer_ < 0.0f) {
            state_ = TRANSITION_LOADING_OUT;
            if (loadingAnimator_ != nullptr) {
                loadingAnimator_->Play(LoadingClip::kOut);
            }
            if (soundPlayer_ != nullptr) {
                soundPlayer_->Play(1, false, 1.0f);
            }
        }
        break;
    case TRANSITION_LOADING_OUT:
        if (LoadingClipDone()) {
            FadeIn();
            if (loadingAnimator_ != nullptr) {
                loadingAnimator_->Play(LoadingClip::kNone);
            }
        }
        break;
    case TRANSITION_FADING_IN:
        coverAlpha_ -= step * fadeInSpeed;
        SetCoverAlpha(coverAlpha_);
        if (coverAlpha_ <= 0.0f) {
            // State and cover are settled before the callback, so a FadeOut called from it can
            // switch the cover on again and have it stay on.
            state_ = TRANSITION_IDLE;
            SetCoverAlpha(0.0f);
            if (GameObject *cover = CoverObject()) {
                cover->SetActive(false, true);
            }
            RunCallback(onRevealed_);
        }
        break;
    }
}

// Starts from clear even when another fade is under way, and replaces the stored callback, so one
// that has not run yet is dropped. The sprite takes the new alpha at the next fixed step.
void LevelTransition::FadeOut(std::function<void()> callback) {
    state_ = TRANSITION_FADING_OUT;
    coverAlpha_ = 0.0f;
    if (GameObject *cover = CoverObject()) {
        cover->SetActive(true, true);
    }
    onCovered_ = std::move(callback);
}

void LevelTransition::FadeIn() {
    coverAlpha_ = 1.0f;
    state_ = TRANSITION_FADING_IN;
    if (GameObject *cover = CoverObject()) {
        cover->SetActive(true, true);
    }
}

// Drops a running fade without calling either callback; both stay stored.
void LevelTransition::Reset() {
    coverAlpha_ = 0.0f;
    state_ = TRANSITION_IDLE;
    SetCoverAlpha(0.0f);
    if (GameObject *cover = CoverObject()) {
        cover->SetActive(false, true);
    }
    if (loadingObject_ != nullptr) {
        loadingObject_->SetActive(false, true);
    }
}
