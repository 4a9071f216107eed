/*
 * Plays camera moves as a chain of blends between two poses, from_ and to_. The play calls set up
 * the first blend, and Tick then advances elapsed_, picks the current pair of shots, eases between
 * them and hands the pose to ApplyState. When a blend runs out, Tick starts the next transition of
 * sequenceList_ or ends playback, and OnBlendFinished uses pendingAction_ to chain the sequence
 * and the way back to the game camera. An empty shotList_ marks a blend whose ends were set
 * directly and must be left as they are. Nothing plays until BindCamera has found the object's
 * VulkanCamera.
 */
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Matrix3x3.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/Quaternion.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

#include <cmath>
#include <utility>

// clang-format off
PROPERTY_TABLE(CinematicCamera,
    PROPERTY_BASE(Component),
    PROPERTY(allShots),
    PROPERTY(allTransitions),
    PROPERTY(allSequences),
    PROPERTY(frameSize),
    PROPERTY(frameDuration).Text("How long it takes to form the frame"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CinematicCamera)

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;

// The eased fraction of a blend.
float Ease(float f, CameraEasing easing) {
    // Each curve maps 0 to 0 and 1 to 1. At 0.5 the cubic in gives 0.125 and the cubic out 0.875;
    // the two halves of the in-out curve meet there at 0.5.
    switch (easing) {
    case EASE_IN_CUBIC:
        return f * f * f;
    case EASE_OUT_CUBIC: {
        const float g = f - 1.0f;
        return g * g * g + 1.0f;
    }
    case EASE_IN_OUT_CUBIC:
        if (f < 0.5f) {
            return 4.0f * f * f * f;
        } else {
            const float g = 2.0f * f - 2.0f;
            return 0.5f * g * g * g + 1.0f;
        }
    default:
        return f;
    }
}

// The ends as they are, and in between from x (1 - e) + to x e.
Vector3D Blend(const Vector3D &from, const Vector3D &to, float e) {
    if (e <= 0.0f) {
        return from;
    }
    if (e >= 1.0f) {
        return to;
    }
    return from * (1.0f - e) + to * e;
}

float Blend(float from, float to, float e) {
    if (e <= 0.0f) {
        return from;
    }
    if (e >= 1.0f) {
        return to;
    }
    return from * (1.0f - e) + to * e;
}

// Euler degrees (x, y, z) of a unit quaternion, for rotations qz * qy * qx. At y = +-90 the sine's argument may
// pass 1 by rounding; it is taken as the pole it is next to.
Vector3D EulerOf(const Quaternion &q) {
    const float x = std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float sine = 2.0f * (q.w * q.y - q.z * q.x);
    // The pole value is already in degrees, so only the asin branch is converted.
    const float y = std::fabs(sine) >= 1.0f ? std::copysign(90.0f, sine) : std::asin(sine) * kDegreesPerRadian;
    const float z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    return {x * kDegreesPerRadian, y, z * kDegreesPerRadian};
}

template <class Record> std::uint64_t FindByName(const std::vector<Record> &records, const std::string &name) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].name == name) {
            return i;
        }
    }
    return CinematicCamera::kNotFound;
}

} // namespace

// bound_ and the references keep their defaults, so the copy binds to the camera of its own object
// rather than driving the source's.
CinematicCamera::CinematicCamera(const CinematicCamera &source)
    : Component(source), allShots(source.allShots), allTransitions(source.allTransitions),
      allSequences(source.allSequences), frameSize(source.frameSize), frameDuration(source.frameDuration) {}

void CinematicCamera::OnLoad() {
    BindCamera();
}

void CinematicCamera::OnInstantiate() {
    BindCamera();
}

void CinematicCamera::OnUpdate() {
    Tick();
}

void CinematicCamera::OnEditorUpdate() {
    Tick();
}

void CinematicCamera::SetGameCamera(ObjectRef<VulkanCamera> camera) {
    // Takes effect when a pose is next read from the game camera: at the start of a blend in or of
    // the way back. A blend in progress keeps its ends.
    gameCamera_ = std::move(camera);
}

std::uint64_t CinematicCamera::FindShot(const std::string &name) const {
    return FindByName(allShots, name);
}

std::uint64_t CinematicCamera::FindTransition(const std::string &name) const {
    return FindByName(allTransitions, name);
}

std::uint64_t CinematicCamera::FindSequence(const std::string &name) const {
    return FindByName(allSequences, name);
}

void CinematicCamera::SetShot(std::uint64_t index) {
    if (!bound_ || index >= allShots.size()) {
        return;
    }
    // A cut ends the whole move: nothing of a transition, sequence or blend back is left to run after it.
    shotList_.clear();
    sequenceList_.clear();
    pendingAction_ = ACTION_NONE;
    // from_ is not needed for a cut: the pose goes straight to current_ and is applied here,
    // without waiting for Tick.
    to_ = allShots[index].state;
    current_ = to_;
    elapsed_ = 0.0f;
    duration_ = 0.0f;
    isPlaying_ = false;
    ApplyState();
}

void CinematicCamera::PlayTransition(std::uint64_t index) {
    if (!bound_ || !TransitionPlayable(index)) {
        return;
    }
    // sequenceList_ and sequenceIndex_ are left alone, which is what lets a running sequence
    // continue with its next entry afterwards.
    StartTransition(allTransitions[index]);
}

void CinematicCamera::PlaySequence(std::uint64_t index) {
    if (!bound_) {
        return;
    }
    StartSequence(index);
}

void CinematicCamera::PlaySequenceFromGameCamera(std::uint64_t index, CameraEasing easing, float duration) {
    // SequenceValid must come first: it guarantees that the index exists and the list is not empty
    // before front() is read.
    if (!bound_ || !SequenceValid(index) ||
        !TransitionPlayable(static_cast<std::uint64_t>(allSequences[index].transitions.front()))) {
        return;
    }
    // The blend in has no shots of its own: a move still playing must not set its ends, nor go on after it.
    shotList_.clear();
    sequenceList_.clear();
    // The first call sets the start and timing of the blend in; the second stores the timing of
    // the way back, which runs much later and must survive the transitions between.
    CaptureBlendState(true, easing, duration);
    CaptureBlendState(false, easing, duration);
    pendingAction_ = ACTION_PLAY_SEQUENCE_THEN_RETURN;
    pendingIndex_ = index;
    const CameraTransition &first = allTransitions[static_cast<std::size_t>(allSequences[index].transitions.front())];
    to_ = ShotState(first.shots.front());
    elapsed_ = 0.0f;
    isPlaying_ = true;
}

void CinematicCamera::BindCamera() {
    if (bound_) {
        return;
    }
    GameObject *object = owner_.Get();
    VulkanCamera *camera = object != nullptr ? object->GetComponent<VulkanCamera>() : nullptr;
    if (camera == nullptr) {
        return;
    }
    camera_.Set(camera->uid_, camera->GetName(), object->uid_);
    // Never reset, so the records are checked once, against the lists as they are at that moment.
    bound_ = true;
    ReportBadRecords();
}

void CinematicCamera::CaptureBlendState(bool isFrom, CameraEasing easing, float duration) {
    VulkanCamera *game = GameCamera();
    if (isFrom) {
        from_ = game != nullptr ? PoseOf(*game) : OwnPose();
        duration_ = duration;
        segmentTime_ = duration;
        easing_ = easing;
    } else {
        // A fixed return pose is stored just for the case without a game camera; with one, its
        // pose is read when the way back starts, since it may move in the meantime.
        if (game == nullptr) {
            returnState_ = OwnPose();
        }
        returnDuration_ = duration;
        returnEasing_ = easing;
    }
}

void CinematicCamera::Tick() {
    if (!bound_) {
        BindCamera();
        return;
    }
    // Both times are tested because segmentTime_ is the divisor below.
    if (!isPlaying_ || duration_ == 0.0f || segmentTime_ == 0.0f) {
        return;
    }
    elapsed_ += DeltaTime * TimeScale;
    const float u = elapsed_ / segmentTime_;
    // Easing runs per segment, not over the whole transition. Three shots over 4 seconds give a
    // segmentTime_ of 2; at 3 seconds u is 1.5, so k is 1 and f is 0.5, halfway from the second
    // shot to the third.
    float f = u - std::trunc(u);

    if (elapsed_ < duration_) {
        if (shotList_.size() >= 2) {
            // Rounding may put u on the last shot while time is left; that is the end of the last segment.
            const std::size_t last = shotList_.size() - 2;
            std::size_t k = 0;
            if (u >= static_cast<float>(last + 1)) {
                k = last;
                // f would be near 0 here and throw the pose back to the start of the last segment.
                f = 1.0f;
            } else if (u > 0.0f) {
                k = static_cast<std::size_t>(u);
            }
            from_ = ShotState(shotList_[k]);
            to_ = ShotState(shotList_[k + 1]);
        }
    } else {
        // A frame that passes more than the last segment still ends on the transition's last shot.
        if (shotList_.size() >= 2) {
            // Must precede EndPlayback, which empties shotList_; the way back also takes its start
            // from this to_.
            from_ = ShotState(shotList_[shotList_.size() - 2]);
            to_ = ShotState(shotList_.back());
        }
        if (!sequenceList_.empty()) {
            ++sequenceIndex_;
        }
        // Checked again here because the lists can change during play. An entry that cannot play
        // ends the sequence; it is not skipped.
        if (!sequenceList_.empty() && sequenceIndex_ < sequenceList_.size() &&
            TransitionPlayable(static_cast<std::uint64_t>(sequenceList_[sequenceIndex_]))) {
            StartTransition(allTransitions[static_cast<std::size_t>(sequenceList_[sequenceIndex_])]);
        } else {
            // With nothing to follow, the pose must land exactly on to_. Otherwise f keeps the
            // fraction past the end and is applied to the blend EndPlayback starts: 2.1 seconds
            // into a 2 second blend gives u 1.05 and f 0.05.
            if (pendingAction_ == ACTION_NONE) {
                f = 1.0f;
            }
            EndPlayback();
        }
    }

    const float e = Ease(f, easing_);
    CameraState pose;
    pose.position = Blend(from_.position, to_.position, e) + positionOffset_;
    pose.fieldOfView = Blend(from_.fieldOfView, to_.fieldOfView, e);
    // Rotations blend as quaternions, so a turn from 350 to 10 degrees about one axis need not
    // sweep back through 180.
    pose.rotation =
        EulerOf(Quaternion::Slerp(Quaternion::FromEuler(from_.rotation), Quaternion::FromEuler(to_.rotation), e));
    current_ = pose;
    positionOffset_ = Vector3D(0.0f, 0.0f, 0.0f);
    ApplyState();
}

void CinematicCamera::OnBlendFinished() {
    switch (pendingAction_) {
    case ACTION_PLAY_SEQUENCE_THEN_RETURN:
        // Set before the sequence starts, so that its end, or the call below when it cannot start,
        // reaches the return case. That case clears the action, so the recursion goes one level
        // deep.
        pendingAction_ = ACTION_RETURN_TO_GAME_CAMERA;
        // A sequence that cannot start any more is over at once: the way back follows.
        if (!StartSequence(pendingIndex_)) {
            OnBlendFinished();
        }
        break;
    case ACTION_RETURN_TO_GAME_CAMERA: {
        // to_ is the pose the last blend ended on, so the way back starts without a jump. It must
        // be copied before to_ is overwritten below.
        from_ = to_;
        pendingAction_ = ACTION_NONE;
        elapsed_ = 0.0f;
        VulkanCamera *game = GameCamera();
        to_ = game != nullptr ? PoseOf(*game) : returnState_;
        duration_ = returnDuration_;
        segmentTime_ = returnDuration_;
        easing_ = returnEasing_;
        isPlaying_ = true;
        break;
    }
    default:
        break;
    }
}

void CinematicCamera::ApplyState() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    transform->SetPosition(current_.position);
    // The rotation is set before the direction vectors are read, since they come from the same
    // Transform. The camera's right is the Transform's with its sign turned.
    transform->SetRotation(current_.rotation.x, current_.rotation.y, current_.rotation.z);
    if (VulkanCamera *camera = OwnCamera()) {
        camera->forward = transform->GetForward();
        camera->right = -transform->GetRight();
        camera->up = transform->GetUp();
        camera->fov = current_.fieldOfView;
    }
}

bool CinematicCamera::IsFinished() const {
    // The empty test also guards size() - 1, which would wrap to a huge unsigned number for an
    // empty list.
    return pendingAction_ == ACTION_NONE && (sequenceList_.empty() || sequenceIndex_ >= sequenceList_.size() - 1) &&
           elapsed_ >= duration_;
}

VulkanCamera *CinematicCamera::OwnCamera() const {
    return camera_.IsSet() ? dynamic_cast<VulkanCamera *>(FindComponentByUid(camera_.ownerId, camera_.uid)) : nullptr;
}

VulkanCamera *CinematicCamera::GameCamera() const {
    return gameCamera_.IsSet() ? dynamic_cast<VulkanCamera *>(FindComponentByUid(gameCamera_.ownerId, gameCamera_.uid))
                               : nullptr;
}

CameraState CinematicCamera::PoseOf(VulkanCamera &camera) {
    CameraState pose;
    Transform *transform = camera.GetTransform();
    pose.position = transform != nullptr ? transform->GetPosition() : Vector3D(0.0f, 0.0f, 0.0f);
    Matrix3x3 basis;
    const Vector3D columns[3] = {camera.right, camera.up, camera.forward};
    for (int c = 0; c < 3; ++c) {
        // Each basis vector fills one column, with the row as the component: right, up, forward
        // from left to right.
        basis.m[0][c] = columns[c].x;
        basis.m[1][c] = columns[c].y;
        basis.m[2][c] = columns[c].z;
    }
    pose.rotation = Matrix4x4::ToEuler(basis);
    pose.fieldOfView = camera.fov;
    return pose;
}

CameraState CinematicCamera::OwnPose() {
    CameraState pose;
    if (Transform *transform = GetTransform()) {
        pose.position = transform->GetPosition();
        pose.rotation = transform->GetRotation();
    }
    const VulkanCamera *camera = OwnCamera();
    pose.fieldOfView = camera != nullptr ? camera->fov : current_.fieldOfView;
    return pose;
}

const CameraState &CinematicCamera::ShotState(std::int32_t index) const {
    // Static, so the returned reference stays valid after the call.
    static const CameraState kZero{};
    return index >= 0 && static_cast<std::size_t>(index) < allShots.size()
               ? allShots[static_cast<std::size_t>(index)].state
               : kZero;
}

bool CinematicCamera::TransitionPlayable(std::uint64_t index) const {
    // Also stops kNotFound and negative entries: callers cast -1 to an unsigned 64-bit value, far
    // beyond any list size.
    if (index >= allTransitions.size()) {
        return false;
    }
    const std::vector<std::int32_t> &shots = allTransitions[index].shots;
    if (shots.size() < 2) {
        return false;
    }
    for (const std::int32_t shot : shots) {
        if (shot < 0 || static_cast<std::size_t>(shot) >= allShots.size()) {
            return false;
        }
    }
    return true;
}

bool CinematicCamera::SequenceValid(std::uint64_t index) const {
    if (index >= allSequences.size() || allSequences[index].transitions.empty()) {
        return false;
    }
    for (const std::int32_t transition : allSequences[index].transitions) {
        // Shot indices are not checked here; TransitionPlayable does that as each transition is
        // about to start.
        if (transition < 0 || static_cast<std::size_t>(transition) >= allTransitions.size() ||
            allTransitions[static_cast<std::size_t>(transition)].shots.size() < 2) {
            return false;
        }
    }
    return true;
}

void CinematicCamera::StartTransition(const CameraTransition &transition) {
    // Callers must have passed TransitionPlayable: the two reads below need two shots, and the
    // division needs size() - 1 to be at least 1. The list is copied, so Tick does not depend on
    // the record afterwards.
    shotList_ = transition.shots;
    from_ = ShotState(shotList_[0]);
    to_ = ShotState(shotList_[1]);
    elapsed_ = 0.0f;
    duration_ = transition.duration;
    segmentTime_ = transition.duration / static_cast<float>(shotList_.size() - 1);
    easing_ = static_cast<CameraEasing>(transition.easing);
    isPlaying_ = true;
}

bool CinematicCamera::StartSequence(std::uint64_t index) {
    if (!SequenceValid(index) || !TransitionPlayable(static_cast<std::uint64_t>(allSequences[index].transitions[0]))) {
        return false;
    }
    sequenceList_ = allSequences[index].transitions;
    sequenceIndex_ = 0;
    StartTransition(allTransitions[static_cast<std::size_t>(sequenceList_[0])]);
    return true;
}

void CinematicCamera::EndPlayback() {
    shotList_.clear();
    sequenceList_.clear();
    isPlaying_ = false;
    // Comes last, because it may start a new move that fills the lists and sets isPlaying_ again.
    OnBlendFinished();
}

void CinematicCamera::ReportBadRecords() {
    GameObject *object = owner_.Get();
    const std::string prefix =
        "CinematicCamera on \"" + (object != nullptr ? object->GetName() : std::string()) + "\": ";
    for (const CameraTransition &transition : allTransitions) {
        for (const std::int32_t shot : transition.shots) {
            if (shot < 0 || static_cast<std::size_t>(shot) >= allShots.size()) {
                Output::Print(prefix + "transition \"" + transition.name + "\" names shot " + std::to_string(shot) +
                              ", which does not exist (" + std::to_string(allShots.size()) +
                              " shots); it will not play");
                // Stops at the first bad index, so a record gives one line however many it has.
                break;
            }
        }
    }
    for (std::size_t s = 0; s < allSequences.size(); ++s) {
        for (const std::int32_t transition : allSequences[s].transitions) {
            if (transition < 0 || static_cast<std::size_t>(transition) >= allTransitions.size() ||
                allTransitions[static_cast<std::size_t>(transition)].shots.size() < 2) {
                Output::Print(prefix + "sequence \"" + allSequences[s].name + "\" names transition " +
                              std::to_string(transition) +
                              ", which does not exist or has fewer than two shots; it will not play");
                break;
            }
        }
    }
}
