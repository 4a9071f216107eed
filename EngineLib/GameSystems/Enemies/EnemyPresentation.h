#pragma once
// What the light and the heavy enemy share of their presentation and their timers: the body's emissive fade, the two
// strings that hang from the forearms, the footsteps of a walk clip, the pick of a sound that never repeats, the
// trails, the shakes, the horizontal angle of the sight tests and the attack cooldown's draw. Each enemy keeps its
// own fields and passes them in.

#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class Animator;
class GameObject;
class LineRenderer;
class ShakeObject;
class SoundPlayer;
class VulkanRenderer;

namespace enemies {

// The frame's step of scaled time.
float FrameStep();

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
// The strings' colour and screen fade from the health fraction h, and when the timer is past the tick their lowest
// points on their bones and each point above moved a share of the way toward the one below it; the timer then
// restarts, and counts the frame's step.
void UpdateStrings(LineRenderer &left, LineRenderer &right, float h, const StringLook &look, float &timer);
// Each string's points straight above its bone.
void StraightenStrings(LineRenderer &left, LineRenderer &right);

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

// The duration of the clip on the animator's last layer; 0 without one.
float LastLayerClipLength(Animator *animator);

} // namespace enemies
