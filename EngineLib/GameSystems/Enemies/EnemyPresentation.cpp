/*
 * Turns the state an enemy passes in, its timers, uids and component pointers, into one frame of
 * looks, sounds, sight and target choice. The functions keep no state of their own: what must last
 * from frame to frame, such as a fade timer, the last footstep frame or the last sound, comes in
 * by reference and is written back. Strings are laid first with their points, and the later
 * updates only move points that exist. In the sight tests height is dropped, so angles and
 * distances are measured on the ground plane.
 */
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace enemies {

namespace {

// Below this spread the cooldown is its minimum, and no number is drawn.
constexpr float kCooldownSpread = 0.00001f;
// The strings fade toward the top of the screen over this share of it when the enemy is dead, none at full health.
constexpr float kDeadFadeScreenFactor = 0.2f;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The line renderer sits on the bone itself, so its owner's position is the string's anchor;
// without an owner the anchor is the origin.
Vector3D BonePosition(LineRenderer &line) {
    GameObject *bone = line.owner_.Get();
    return bone != nullptr ? bone->transform_.GetPosition() : Vector3D();
}

// t is not clamped: 0 gives from, 1 gives to, and a value outside that range overshoots.
float Mix(float from, float to, float t) {
    return from + (to - from) * t;
}

} // namespace

// With TimeScale at 0 the step is 0, so timers counted with it stand still.
float FrameStep() {
    return DeltaTime * TimeScale;
}

GameObject *ObjectByUid(std::uint64_t uid) {
    return uid != 0 ? ObjectRegistry::FindByUid(uid) : nullptr;
}

std::uint64_t UidOf(ObjectRef<GameObject> &reference) {
    GameObject *object = reference.Get();
    return object != nullptr ? object->uid_ : 0;
}

// With min 2 and max 5, a draw halfway through the generator's range gives 2 + 0.5 x 3 = 3.5.
float DrawCooldown(float min, float max) {
    const float spread = max - min;
    if (std::fabs(spread) < kCooldownSpread) {
        return min;
    }
    return min + static_cast<float>(platform::rand()) / static_cast<float>(platform::kRandMax) * spread;
}

void StepColourFade(VulkanRenderer *renderer, const Color &target, float duration, float &timer) {
    if (timer <= 0.0f || renderer == nullptr) {
        return;
    }
    const float step = FrameStep();
    Color &colour = renderer->colorEmissive;
    if (timer - step <= 0.0f) {
        // The fade's last step lands on its target, whatever the frame rate.
        colour = target;
    } else {
        // The blend starts from the colour as it is now, not from the one the fade began with, so
        // the steps compound. With timer equal to duration, a is 1 and the colour stays; at half
        // the time left, half of the remaining difference goes in that one step. duration must not
        // be 0 here.
        const float a = timer / duration;
        colour.r = Mix(target.r, colour.r, a);
        colour.g = Mix(target.g, colour.g, a);
        colour.b = Mix(target.b, colour.b, a);
        colour.a = Mix(target.a, colour.a, a);
    }
    timer -= step;
}

void LayStrings(LineRenderer &left, LineRenderer &right, int segments, float segmentSize) {
    const Vector3D l = BonePosition(left);
    const Vector3D r = BonePosition(right);
    // Old points go first, so laying the strings again replaces the chain instead of lengthening
    // it. With segments at 0 both chains stay empty, which the later updates skip.
    left.points.clear();
    right.points.clear();
    for (int i = 0; i < segments; ++i) {
        const float rise = static_cast<float>(i) * segmentSize;
        left.points.emplace_back(l.x, l.y + rise, l.z);
        right.points.emplace_back(r.x, r.y + rise, r.z);
    }
}

void BindStrings(GameObject *owner, const char *const (&bones)[2], std::array<ObjectRef<Component>, 2> &strings,
                 int segments, float segmentSize) {
    LineRenderer *lines[2] = {nullptr, nullptr};
    for (std::size_t side = 0; side < 2; ++side) {
        lines[side] = RequireChild<LineRenderer>(owner, bones[side]);
        if (lines[side] != nullptr) {
            characters::Bind(strings[side], lines[side]);
        }
    }
    // One bone found alone is still bound above, but its string gets no points here.
    if (lines[0] != nullptr && lines[1] != nullptr) {
        LayStrings(*lines[0], *lines[1], segments, segmentSize);
    }
}

void BindPlayerAndPuppet(ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet, std::uint64_t &targetUid) {
    if (GameObject *playerObject = ObjectRegistry::FindByName(kPlayerObjectName)) {
        player = characters::WatchedRef(playerObject);
    }
    // Without a puppet the target uid keeps the value it came with.
    if (GameObject *puppetObject = ObjectRegistry::FindByName(kPuppetObjectName)) {
        targetUid = puppetObject->uid_;
        puppet = characters::WatchedRef(puppetObject);
    }
}

void UpdateStrings(LineRenderer &left, LineRenderer &right, float h, const StringLook &look, float &timer) {
    LineRenderer *lines[2] = {&left, &right};
    const Color &healthy = look.healthy;
    const Color &dead = look.dead;
    // h is the weight of the healthy colour: at 0.25 the strings are three quarters dead colour,
    // and the screen fade below is 0.75 x 0.2 = 0.15.
    const Color colour(Mix(dead.r, healthy.r, h), Mix(dead.g, healthy.g, h), Mix(dead.b, healthy.b, h),
                       Mix(dead.a, healthy.a, h));
    for (LineRenderer *line : lines) {
        line->colorStart = colour;
        line->colorEnd = colour;
        line->fadeScreenFactor = (1.0f - h) * kDeadFadeScreenFactor;
    }
    if (timer > look.updateTick) {
        // The lowest point follows its bone; each point above moves a share of the way toward the one below it,
        // horizontally, and keeps its height above the lowest.
        for (LineRenderer *line : lines) {
            std::vector<Vector3D> &points = line->points;
            // Besides having no anchor point to set, an empty chain would make size() - 1 below
            // wrap to a huge unsigned index.
            if (points.empty()) {
                continue;
            }
            points[0] = BonePosition(*line);
            // From the top down, so each point reads the one below before that one moves, and a
            // sideways jerk climbs one point per tick. With lerp 0.5 and a bone jumping from x 0
            // to 8, point 1 goes to 4 while point 2 stays at 0; on the next tick they reach 6 and
            // 2.
            for (std::size_t k = points.size() - 1; k >= 1; --k) {
                points[k].x = (1.0f - look.lerp) * points[k].x + look.lerp * points[k - 1].x;
                points[k].z = (1.0f - look.lerp) * points[k].z + look.lerp * points[k - 1].z;
                points[k].y = points[0].y + static_cast<float>(k) * look.segmentSize;
            }
        }
        timer = 0.0f;
    }
    timer += FrameStep();
}

// Only x and z are aligned for the upper points; their heights stay as they were until the next
// tick of UpdateStrings sets them from the bone.
void StraightenStrings(LineRenderer &left, LineRenderer &right) {
    LineRenderer *lines[2] = {&left, &right};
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

bool FootstepDue(Animator *animator, const char *walkClip, const std::vector<int> &frames, std::int32_t &lastFrame) {
    if (animator == nullptr || !animator->IsPlaying(walkClip)) {
        // Forgetting the frame makes the next walk start afresh, not from where the last one broke
        // off.
        lastFrame = -1;
        return false;
    }
    // The first layer that walks; the enemies' models have only their base layer.
    for (auto &[index, layer] : animator->layers_) {
        Animation *clip = layer.animation.Get();
        if (clip == nullptr || clip->GetName() != walkClip) {
            continue;
        }
        const std::int32_t frame = characters::ClipFrame(layer);
        const characters::PassedFrames passed = characters::FramesPassed(lastFrame, frame, layer.frameCount);
        // Stored before the test, so that the next look starts from this frame whether or not a
        // step was due.
        lastFrame = frame;
        // One step a look: the first listed frame that was reached counts.
        return std::any_of(frames.begin(), frames.end(), [&passed](int step) { return passed.Contains(step); });
    }
    return false;
}

void PlayPickedSound(SoundPlayer *sounds, unsigned first, std::uint32_t count, std::uint32_t &last) {
    const std::optional<std::uint32_t> pick = characters::PickWithoutRepeat(count, last);
    if (!pick) {
        return; // no such sounds listed: nothing is played and no number drawn
    }
    // last holds the pick within the group, not the player's index: with first 4 and pick 2, sound
    // 6 plays and last is 2. It is stored even without a sound player.
    last = *pick;
    if (sounds != nullptr) {
        sounds->Play(first + *pick, true, 1.0f);
    }
}

std::vector<ObjectRef<TrailRenderer>> FindTrails(GameObject *owner, const std::vector<std::string> &names) {
    std::vector<ObjectRef<TrailRenderer>> trails;
    for (const std::string &name : names) {
        TrailRenderer *trail = RequireChild<TrailRenderer>(owner, name);
        if (trail == nullptr) {
            // Stopping here instead of skipping keeps each trail at the index of its name in the
            // list.
            break;
        }
        trails.push_back(characters::RefTo<TrailRenderer>(trail));
    }
    return trails;
}

void SetTrailsEmitting(std::vector<ObjectRef<TrailRenderer>> &trails, bool emitting) {
    for (ObjectRef<TrailRenderer> &reference : trails) {
        if (TrailRenderer *trail = reference.Get()) {
            trail->isEmitting = emitting;
        }
    }
}

void StartShake(ShakeObject *shake, float delay, float duration, float magnitude) {
    if (shake == nullptr) {
        return;
    }
    if (delay != 0.0f && delay > shake->remainingDelay_) {
        shake->remainingDelay_ = delay;
    }
    // A shorter new shake does not cut a longer one: with 0.5 left and 0.3 given, 0.5 stays. The
    // magnitude is replaced either way, even by a weaker one.
    shake->remainingDuration_ = std::max(shake->remainingDuration_, duration);
    shake->magnitude_ = magnitude;
}

double HorizontalAngle(const Vector3D &a, const Vector3D &b) {
    const double ax = a.x;
    const double az = a.z;
    const double bx = b.x;
    const double bz = b.z;
    const double la = std::sqrt(ax * ax + az * az);
    const double lb = std::sqrt(bx * bx + bz * bz);
    if (la <= 0.0 || lb <= 0.0) {
        return 90.0;
    }
    // Rounding can push the quotient of parallel directions just past 1, where acos returns NaN;
    // the clamp prevents that.
    const double cosine = std::clamp((ax * bx + az * bz) / (la * lb), -1.0, 1.0);
    return std::acos(cosine) * kDegreesPerRadian;
}

bool InSight(const Vector3D &own, const Vector3D &forward, const Vector3D &target, float fov, float aggroDistance) {
    Vector3D d = target - own;
    d.y = 0.0f;
    // fov is the full angle, so 90 allows 45 degrees to either side. A target straight above or
    // below counts as 90 degrees off, and is in the cone only from an fov of about 180.
    if (HorizontalAngle(d, forward) > static_cast<double>(fov) * 0.5 + kAngleSlack) {
        return false;
    }
    return std::sqrt(d.x * d.x + d.z * d.z) <= aggroDistance * aggroDistance;
}

bool InReach(const Vector3D &own, GameObject *target, float hoverDist, float leeway) {
    if (target == nullptr) {
        return false;
    }
    const Vector3D d = target->transform_.GetPosition() - own;
    // With hoverDist 2 and leeway 0.5 the reach is 3, so the squared distance may be up to 9.
    const float reach = hoverDist + 2.0f * leeway;
    return d.x * d.x + d.z * d.z <= reach * reach;
}

bool ChooseTarget(const Seen &seen, float memoryDuration, std::uint64_t &targetUid, float &memoryTimer) {
    if (seen.player) {
        memoryTimer = 0.0f;
        targetUid = seen.puppet && !seen.puppetDown && !seen.prioritizePlayer ? seen.puppetUid : seen.playerUid;
    } else if (seen.puppet) {
        if (seen.puppetDown) {
            // The enemy turns to the player without having seen him, and the memory timer runs on;
            // if the puppet then leaves its sight too, the target can be forgotten at once.
            targetUid = seen.playerUid;
        } else {
            targetUid = seen.puppetUid;
            memoryTimer = 0.0f;
        }
    } else if (memoryTimer > memoryDuration) {
        targetUid = 0;
        return true;
    }
    return false;
}

void StartStateClip(Animator *animator, const char *clip, float fade, bool keepCrossFade) {
    if (animator == nullptr) {
        return;
    }
    if (!keepCrossFade) {
        animator->crossFading_ = false;
    }
    // Held before the clip is looked up, so a state without a listed clip leaves the layers
    // holding.
    for (auto &[index, layer] : animator->layers_) {
        layer.holding = true;
    }
    if (clip == nullptr || animator->GetClipLength(clip) < 0.0f) {
        return;
    }
    if (fade > 0.0f) {
        animator->CrossFade(clip, fade, Animator::kBaseLayer);
    } else {
        animator->Restart(clip, Animator::kBaseLayer);
    }
    // The clip that starts plays: the hold above is for the clips it replaces.
    animator->layers_[Animator::kBaseLayer].holding = false;
}

// An animator with no current clips, or a last clip that no longer resolves, also counts as 0.
float LastLayerClipLength(Animator *animator) {
    if (animator == nullptr) {
        return 0.0f;
    }
    std::vector<ObjectRef<Animation>> clips = animator->GetCurrentAnimations();
    if (clips.empty()) {
        return 0.0f;
    }
    Animation *clip = clips.back().Get();
    return clip != nullptr ? clip->duration : 0.0f;
}

} // namespace enemies
