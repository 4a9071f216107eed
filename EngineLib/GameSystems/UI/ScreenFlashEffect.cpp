/*
 * Runs a colour flash on one sprite as a small state machine: fade in, hold, fade out, idle.
 * SetColourIndex chooses the entry and enters the first phase; OnLateUpdate advances the current
 * phase once per frame while active_ is set. The sprite's own colour is the running state of both
 * fades, so writing it from elsewhere shifts them. OnInit has to run first, since it binds the
 * sprite and makes the five parallel lists equally long.
 */
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <cmath>

// The file keys are the spaced labels, not the member names.
#define LABELLED_PROPERTY(label, member)                                                                               \
    ::property::MakeMemberEntry<decltype(Self::member)>(label, static_cast<std::int64_t>(offsetof(Self, member)))

// clang-format off
PROPERTY_TABLE(ScreenFlashEffect,
    PROPERTY_BASE(Component),
    LABELLED_PROPERTY("Fade In Lerp Speed", fadeInLerpSpeed_),
    LABELLED_PROPERTY("Fade Out Lerp Speed", fadeOutLerpSpeed_),
    LABELLED_PROPERTY("Min Color", minColor_),
    LABELLED_PROPERTY("Max Color", maxColor_),
    LABELLED_PROPERTY("Time to stay at max alpha", stayTime_));
// clang-format on

#undef LABELLED_PROPERTY

COMPONENT_REGISTRY_ENTRY(ScreenFlashEffect)

namespace {

// Each of the four channels within 1e-5 of the target.
bool Reached(const Color &c, const Color &target) {
    constexpr float kClose = 1e-5f;
    return std::fabs(c.r - target.r) < kClose && std::fabs(c.g - target.g) < kClose &&
           std::fabs(c.b - target.b) < kClose && std::fabs(c.a - target.a) < kClose;
}

} // namespace

SpriteRenderer *ScreenFlashEffect::Sprite() {
    if (!sprite_.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<SpriteRenderer *>(FindComponentByUid(sprite_.ownerId, sprite_.uid));
}

void ScreenFlashEffect::OnInit() {
    GameObject *own = owner_.Get();
    if (auto *sprite = own != nullptr ? own->GetComponent<SpriteRenderer>() : nullptr) {
        sprite_.SetResolved(sprite->uid_, sprite->GetName(), sprite, own->uid_);
        own->SetActive(true, true);
        sprite->isEnabled = true;
        sprite->color.a = 0.0f;
    }
    // With three maximum colours but one stay time, n is 3 and the two added entries hold for 0 s.
    // An added speed of 1 reaches its target in a single blend.
    const std::size_t n = std::max(
        {fadeInLerpSpeed_.size(), fadeOutLerpSpeed_.size(), minColor_.size(), maxColor_.size(), stayTime_.size()});
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    fadeInLerpSpeed_.resize(n, 1.0f);
    fadeOutLerpSpeed_.resize(n, 1.0f);
    stayTime_.resize(n, 0.0f);
    minColor_.resize(n, white);
    maxColor_.resize(n, white);
    // If all five lists are empty, this gives -1, which SetColourIndex and OnLateUpdate treat as
    // having no entry to play.
    lastIndex_ = static_cast<int>(n) - 1;
}

void ScreenFlashEffect::SetColourIndex(int index) {
    SpriteRenderer *sprite = Sprite();
    if (lastIndex_ == -1 || sprite == nullptr) {
        return;
    }
    // An interrupted flash may leave staying_ or fadingOut_ set. That does no harm to the restart:
    // OnLateUpdate tests fadingIn_ first, and the hold is then entered again with a fresh timer.
    fadingIn_ = true;
    active_ = true;
    // With three entries lastIndex_ is 2, so an index of 5 plays entry 2 and -4 plays entry 0.
    colourIndex_ = index > lastIndex_ ? lastIndex_ : (index < 0 ? 0 : index);
    if (static_cast<std::size_t>(colourIndex_) < minColor_.size()) {
        sprite->color = minColor_[static_cast<std::size_t>(colourIndex_)];
    }
}

void ScreenFlashEffect::OnLateUpdate() {
    SpriteRenderer *sprite = Sprite();
    if (sprite == nullptr || !active_ || lastIndex_ < 0) {
        return;
    }
    const auto k = static_cast<std::size_t>(colourIndex_);
    // Lists shortened from outside after OnInit hold no such entry: the flash stops rather than read past them.
    if (k >= std::min({fadeInLerpSpeed_.size(), fadeOutLerpSpeed_.size(), minColor_.size(), maxColor_.size(),
                       stayTime_.size()})) {
        active_ = false;
        return;
    }
    if (Transform *transform = GetTransform()) {
        transform->SetPosition(Vector3D(0.0f, 0.0f, 0.0f));
        transform->SetRotation(0.0f, 0.0f, 0.0f);
    }
    if (fadingIn_) {
        // Each blend closes a fixed share of the remaining gap, so it nears the target without
        // landing on it. At a factor of 0.5, a gap of 1 drops below 1e-5 after 17 frames; Reached
        // then ends the phase and the exact colour is set. Where the colours differ, the factor
        // must be above 0 for the phase to end.
        Color c = Color::Lerp(sprite->color, maxColor_[k], fadeInLerpSpeed_[k]);
        if (Reached(c, maxColor_[k])) {
            fadingIn_ = false;
            staying_ = true;
            stayTimer_ = stayTime_[k];
            c = maxColor_[k];
        }
        sprite->color = c;
    } else if (staying_) {
        // The colour is left alone here, also in the frame that ends the hold; the fade out takes
        // its first step one frame later.
        stayTimer_ -= DeltaTime;
        if (stayTimer_ <= 0.0f) {
            staying_ = false;
            fadingOut_ = true;
        }
    } else if (fadingOut_) {
        Color c = Color::Lerp(sprite->color, minColor_[k], fadeOutLerpSpeed_[k]);
        if (Reached(c, minColor_[k])) {
            fadingOut_ = false;
            // The sprite stays enabled with the minimum colour, so that colour's alpha decides
            // what remains visible after the flash.
            active_ = false;
            c = minColor_[k];
        }
        sprite->color = c;
    }
}
