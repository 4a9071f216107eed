// The light enemy's presentation: the animation-state switch, the body's colour fade, the strings, the footstep
// and spin sounds and the loop sound.
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

// How a state's clip starts: played, or cross-faded over the seconds given.
constexpr float kPlay = 0.0f;
constexpr float kStateFades[13] = {kPlay, kPlay, 0.2f,  0.25f, kPlay, kPlay, kPlay,
                                   kPlay, kPlay, kPlay, kPlay, 0.2f,  0.2f};

// The strings fade toward the top of the screen over this share of it when the enemy is dead, none at full health.
constexpr float kDeadFadeScreenFactor = 0.2f;

Vector3D BonePosition(LineRenderer &line) {
    GameObject *bone = line.owner_.Get();
    return bone != nullptr ? bone->transform_.GetPosition() : Vector3D();
}

float Mix(float from, float to, float t) {
    return from + (to - from) * t;
}

} // namespace

float LightEnemyCharacter::FrameStep() {
    return DeltaTime * TimeScale;
}

void LightEnemyCharacter::SetState(int state) {
    if (state == animState || animState == kAnimDeath) {
        return;
    }
    if (Animator *animator = AnimatorOf()) {
        if (state != kAnimIdle && state != kAnimWalk) {
            animator->crossFading_ = false;
        }
        for (auto &[index, layer] : animator->layers_) {
            layer.holding = true;
        }
        // A clip the animator does not list starts nothing; the state is still taken.
        if (state >= 0 && state < static_cast<int>(LightEnemyClip::kByState.size())) {
            const char *clip = LightEnemyClip::kByState[static_cast<std::size_t>(state)];
            const float fade = kStateFades[state];
            if (animator->GetClipLength(clip) >= 0.0f) {
                if (fade > kPlay) {
                    animator->CrossFade(clip, fade, Animator::kBaseLayer);
                } else {
                    // From its start even when it is still running: a restart through kAnimNone plays it again.
                    animator->Restart(clip, Animator::kBaseLayer);
                }
                // The clip that starts plays: the hold above is for the clips it replaces.
                animator->layers_[Animator::kBaseLayer].holding = false;
            }
        }
    }
    animState = state;
}

void LightEnemyCharacter::UpdateColourFade() {
    if (colourFadeTimer <= 0.0f) {
        return;
    }
    VulkanRenderer *renderer = meshRenderer.Get();
    if (renderer == nullptr) {
        return;
    }
    const float step = FrameStep();
    Color &colour = renderer->colorEmissive;
    if (colourFadeTimer - step <= 0.0f) {
        // The fade's last step lands on its target, whatever the frame rate.
        colour = colourFadeTarget;
    } else {
        const float a = colourFadeTimer / colourFadeDuration;
        colour.r = Mix(colourFadeTarget.r, colour.r, a);
        colour.g = Mix(colourFadeTarget.g, colour.g, a);
        colour.b = Mix(colourFadeTarget.b, colour.b, a);
        colour.a = Mix(colourFadeTarget.a, colour.a, a);
    }
    colourFadeTimer -= step;
}

void LightEnemyCharacter::UpdateStrings() {
    LineRenderer *lines[2] = {StringRenderer(0), StringRenderer(1)};
    if (lines[0] == nullptr || lines[1] == nullptr) {
        return;
    }
    // No hit points to measure against count as none left.
    const float h = maxHp_ > 0.0f ? currHp_ / maxHp_ : 0.0f;
    const Color &healthy = stringHealthyEmissiveCol_;
    const Color &dead = stringDeadEmissiveCol_;
    const Color colour(Mix(dead.r, healthy.r, h), Mix(dead.g, healthy.g, h), Mix(dead.b, healthy.b, h),
                       Mix(dead.a, healthy.a, h));
    for (LineRenderer *line : lines) {
        line->colorStart = colour;
        line->colorEnd = colour;
        line->fadeScreenFactor = (1.0f - h) * kDeadFadeScreenFactor;
    }
    if (stringUpdateTimer > puppetStringUpdateTick_) {
        // The lowest point follows its bone; each point above moves a share of the way toward the one below it,
        // horizontally, and keeps its height above the lowest.
        for (LineRenderer *line : lines) {
            std::vector<Vector3D> &points = line->points;
            if (points.empty()) {
                continue;
            }
            points[0] = BonePosition(*line);
            for (std::size_t k = points.size() - 1; k >= 1; --k) {
                points[k].x = (1.0f - stringLerp_) * points[k].x + stringLerp_ * points[k - 1].x;
                points[k].z = (1.0f - stringLerp_) * points[k].z + stringLerp_ * points[k - 1].z;
                points[k].y = points[0].y + static_cast<float>(k) * segmentSize_;
            }
        }
        stringUpdateTimer = 0.0f;
    }
    stringUpdateTimer += FrameStep();
}

void LightEnemyCharacter::StraightenStrings() {
    LineRenderer *lines[2] = {StringRenderer(0), StringRenderer(1)};
    if (lines[0] == nullptr || lines[1] == nullptr) {
        return;
    }
    for (LineRenderer *line : lines) {
        std::vector<Vector3D> &points = line->points;
        if (points.empty()) {
            continue;
        }
        points[0] = BonePosition(*line);
        for (Vector3D &point : points) {
            point.x = points[0].x;
            point.z = points[0].z;
        }
    }
}

void LightEnemyCharacter::UpdateFootsteps() {
    Animator *animator = AnimatorOf();
    if (animator == nullptr || !animator->IsPlaying(LightEnemyClip::kWalk)) {
        lastFootstepFrame = -1;
        return;
    }
    // The first layer that walks; the light enemy's model has only its base layer.
    for (auto &[index, layer] : animator->layers_) {
        Animation *clip = layer.animation.Get();
        if (clip == nullptr || clip->GetName() != LightEnemyClip::kWalk) {
            continue;
        }
        const std::int32_t frame = characters::ClipFrame(layer);
        const characters::PassedFrames passed = characters::FramesPassed(lastFootstepFrame, frame, layer.frameCount);
        lastFootstepFrame = frame;
        // One step a look: the first listed frame that was reached counts.
        const bool stepped = std::any_of(footstepFrames_.begin(), footstepFrames_.end(),
                                         [&passed](int step) { return passed.Contains(step); });
        if (stepped) {
            PlayPickedSound(kFirstFootstepSound, numFootstepSounds_, lastFootstepIndex);
        }
        return;
    }
}

void LightEnemyCharacter::PlaySpinSound() {
    PlayPickedSound(kFirstFootstepSound + numFootstepSounds_, numSpinSounds_, lastSpinSoundIndex);
}

void LightEnemyCharacter::PlayPickedSound(unsigned first, std::uint32_t count, std::uint32_t &last) {
    const std::optional<std::uint32_t> pick = characters::PickWithoutRepeat(count, last);
    if (!pick) {
        return; // no such sounds listed: nothing is played and no number drawn
    }
    last = *pick;
    // An index past the player's list plays nothing.
    if (SoundPlayer *sounds = soundPlayer.Get()) {
        sounds->Play(first + *pick, true, 1.0f);
    }
}

bool LightEnemyCharacter::LoopSoundIndex(SoundPlayer *&sounds, unsigned &index) {
    sounds = soundPlayer.Get();
    if (sounds == nullptr || sounds->sounds.empty()) {
        return false;
    }
    index = static_cast<unsigned>(sounds->sounds.size() - 1);
    return true;
}

void LightEnemyCharacter::PlayLoopSound() {
    SoundPlayer *sounds = nullptr;
    unsigned index = 0;
    if (!LoopSoundIndex(sounds, index)) {
        return;
    }
    sounds->Play(index, true, 1.0f);
    UIManager::AddPausedSound(sounds, static_cast<int>(index));
}

void LightEnemyCharacter::StopLoopSound() {
    SoundPlayer *sounds = nullptr;
    unsigned index = 0;
    if (!LoopSoundIndex(sounds, index)) {
        return;
    }
    characters::StopSoundChannel(sounds, index);
    UIManager::RemovePausedSound(sounds, static_cast<int>(index));
}
