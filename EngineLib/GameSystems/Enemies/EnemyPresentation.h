#pragma once
// What the light and the heavy enemy share of their presentation and their timers: the body's emissive fade, the two
// strings that hang from the forearms, the footsteps of a walk clip, the pick of a sound that never repeats, the
// trails, the shakes, the horizontal angle of the sight tests, the memory of whom it saw, the attack's reach and the
// attack cooldown's draw and count-down. Each enemy keeps its own fields and passes them in (the templates read them
// by the names both kinds give them).

#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Animator;
class Component;
class GameObject;
class LineRenderer;
class ShakeObject;
class SoundPlayer;
class VulkanRenderer;

namespace enemies {

// The frame's step of scaled time.
float FrameStep();

// The object with the uid; null for 0 or none.
GameObject *ObjectByUid(std::uint64_t uid);
// The uid of the object a reference resolves to; 0 when it does not.
std::uint64_t UidOf(ObjectRef<GameObject> &reference);

// A cooldown in [min, max]: min + rand() / RAND_MAX x (max - min); exactly min, with no number drawn, when the two
// are closer than 0.00001.
float DrawCooldown(float min, float max);

// One step of the renderer's emissive fade toward the target: each channel target + (current - target) x timer /
// duration, the fade's last step landing on the target; then the timer counts down. Nothing once the timer is out
// or without a renderer.
void StepColourFade(VulkanRenderer *renderer, const Color &target, float duration, float &timer);

// The look of the two strings: their colours at full and no health, how often and how far their upper points relax.
struct StringLook {
    Color healthy;
    Color dead;
    float updateTick = 0.0f;
    float segmentSize = 0.0f;
    float lerp = 0.0f;
};

// Each string a vertical chain of `segments` points rising from its bone by segmentSize each.
void LayStrings(LineRenderer &left, LineRenderer &right, int segments, float segmentSize);
// The line renderers of the two named bones below the owner bound, each when it is there; when both are, the strings
// laid as LayStrings lays them.
void BindStrings(GameObject *owner, const char *const (&bones)[2], std::array<ObjectRef<Component>, 2> &strings,
                 int segments, float segmentSize);

// The objects "Player" and "Puppet" watched, each when it is there; the puppet becomes the first target.
void BindPlayerAndPuppet(ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet, std::uint64_t &targetUid);
// The strings' colour and screen fade from the health fraction h, and when the timer is past the tick their lowest
// points on their bones and each point above moved a share of the way toward the one below it; the timer then
// restarts, and counts the frame's step.
void UpdateStrings(LineRenderer &left, LineRenderer &right, float h, const StringLook &look, float &timer);
// Each string's points straight above its bone.
void StraightenStrings(LineRenderer &left, LineRenderer &right);

// One frame of the enemy's two strings (UpdateStrings) from its hit points and its string look; no hit points to
// measure against count as none left. Nothing unless both strings are bound.
template <class Enemy> void UpdateStringsOf(Enemy &enemy) {
    LineRenderer *left = enemy.StringRenderer(0);
    LineRenderer *right = enemy.StringRenderer(1);
    if (left == nullptr || right == nullptr) {
        return;
    }
    const float h = enemy.maxHp_ > 0.0f ? enemy.currHp_ / enemy.maxHp_ : 0.0f;
    const StringLook look{enemy.stringHealthyEmissiveCol_, enemy.stringDeadEmissiveCol_, enemy.puppetStringUpdateTick_,
                          enemy.segmentSize_, enemy.stringLerp_};
    UpdateStrings(*left, *right, h, look, enemy.stringUpdateTimer);
}
// The enemy's two strings straightened, when both are bound.
template <class Enemy> void StraightenStringsOf(Enemy &enemy) {
    LineRenderer *left = enemy.StringRenderer(0);
    LineRenderer *right = enemy.StringRenderer(1);
    if (left != nullptr && right != nullptr) {
        StraightenStrings(*left, *right);
    }
}

// A footstep is due: the walk clip's frame on the first layer that plays it reached or passed an entry of frames
// since the last look. lastFrame keeps the frame looked at; -1 while the clip does not play.
bool FootstepDue(Animator *animator, const char *walkClip, const std::vector<int> &frames, std::int32_t &lastFrame);
// Plays one of count sounds from the first index, never the one played last (3D, pitch 1); nothing, and no number
// drawn, of no sounds. An index past the player's list plays nothing.
void PlayPickedSound(SoundPlayer *sounds, unsigned first, std::uint32_t count, std::uint32_t &last);

// The trail renderers of the named descendants, in list order, up to the first name without one.
std::vector<ObjectRef<TrailRenderer>> FindTrails(GameObject *owner, const std::vector<std::string> &names);
void SetTrailsEmitting(std::vector<ObjectRef<TrailRenderer>> &trails, bool emitting);

// A shake started or lengthened: the delay taken when it is not 0 and longer than the one left, the duration at least
// the one given, and the magnitude. Nothing without a shake.
void StartShake(ShakeObject *shake, float delay, float duration, float magnitude);

// The horizontal angle between two directions in degrees; 90 when either has no horizontal length.
double HorizontalAngle(const Vector3D &a, const Vector3D &b);
// Angles are compared in degrees with this slack, so that rounding does not move a target on an edge.
inline constexpr double kAngleSlack = 1e-4;

// Inside the view cone of the full opening angle fov and no farther than aggroDistance squared, horizontally: the
// plain distance against the square of the property, as the enemies have always measured it.
bool InSight(const Vector3D &own, const Vector3D &forward, const Vector3D &target, float fov, float aggroDistance);

// What an enemy saw this frame, for its choice of target.
struct Seen {
    std::uint64_t playerUid = 0;
    std::uint64_t puppetUid = 0;
    bool player = false;
    bool puppet = false;
    bool puppetDown = false;
    bool prioritizePlayer = false;
};
// The frame's target from what the enemy saw: the player seen (the puppet instead when it is also seen, is not down
// and the player is not preferred), else the puppet seen (the player when the puppet is down); seeing either resets
// the memory (a downed puppet's does not). Seen by neither past the memory's duration: no target, and true, so that
// the enemy stops where it stands.
bool ChooseTarget(const Seen &seen, float memoryDuration, std::uint64_t &targetUid, float &memoryTimer);

// One frame of the enemy's memory of whom it saw, once its own guard lets it run: the target chosen from its sight
// of the player and the puppet; forgotten, it stops where it stands and idles. The memory timer then counts the
// frame's step.
template <class Enemy> void RememberTarget(Enemy &enemy) {
    const std::uint64_t playerUid = UidOf(enemy.player);
    const std::uint64_t puppetUid = UidOf(enemy.puppet);
    const Seen seen{playerUid,
                    puppetUid,
                    enemy.CanSee(playerUid),
                    enemy.CanSee(puppetUid),
                    enemy.IsPuppetDown(),
                    enemy.prioritizePlayer_};
    if (ChooseTarget(seen, enemy.goldfishMemoryDuration_, enemy.targetUid, enemy.memoryTimer)) {
        // Forgotten: it stops where it stands and idles.
        enemy.StopWhereItStands();
        enemy.SetState(Enemy::kAnimIdle);
    }
    enemy.memoryTimer += FrameStep();
}

// The target within an attack's reach: its squared horizontal distance from own no more than (hoverDist + 2 x
// leeway) squared; false without a target.
bool InReach(const Vector3D &own, GameObject *target, float hoverDist, float leeway);

// One frame of an awake enemy's timers: the attack cooldown counts down toward 0 while it has a target and is not
// attacking; the stun timer counts down, and on running out is 0 and the stun is over.
template <class Enemy> void CountDownAwakeTimers(Enemy &enemy) {
    const float step = FrameStep();
    if ((enemy.stateFlags & Enemy::ATTACKING) == 0 && enemy.targetUid != 0 && enemy.attackCooldownTimer > 0.0f) {
        enemy.attackCooldownTimer = std::max(0.0f, enemy.attackCooldownTimer - step);
    }
    if (enemy.stunTimer_ > 0.0f) {
        enemy.stunTimer_ -= step;
        if (enemy.stunTimer_ <= 0.0f) {
            enemy.stunTimer_ = 0.0f;
            enemy.stateFlags &= ~Enemy::STUNNED;
        }
    }
}

// An animation state's clip started on the base layer: the cross-fade flag cleared unless kept, every layer held,
// then the clip cross-faded over fade seconds, or played from its start when fade is 0 (also when it still runs), and
// the base layer let run. A null clip, or one the animator does not list, starts nothing. Nothing without an animator.
void StartStateClip(Animator *animator, const char *clip, float fade, bool keepCrossFade);

// The duration of the clip on the animator's last layer; 0 without one.
float LastLayerClipLength(Animator *animator);

} // namespace enemies
