#pragma once
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Properties/CameraSequence.h"
#include "EngineLib/Properties/CameraShot.h"
#include "EngineLib/Properties/CameraState.h"
#include "EngineLib/Properties/CameraTransition.h"

#include <cstdint>
#include <string>
#include <vector>

// How a blend moves over its time; any other value blends linearly.
enum CameraEasing : std::int32_t {
    EASE_LINEAR = 0,
    EASE_IN_CUBIC = 1,
    EASE_OUT_CUBIC = 2,
    EASE_IN_OUT_CUBIC = 3,
};

// What the cinematic camera does when the blend in progress ends.
enum CinematicAction : std::int32_t {
    ACTION_NONE = -1,
    ACTION_RETURN_TO_GAME_CAMERA = 3,
    ACTION_PLAY_SEQUENCE_THEN_RETURN = 6,
};

// Drives the camera of its own object through authored moves: named poses (shots), named moves through a list of
// shots with a duration and an easing (transitions) and named lists of transitions (sequences). It cuts to a shot,
// plays a transition or a sequence, or blends from the live game camera into a sequence and back to the game camera
// at its end, writing the pose to its object and to the object's VulkanCamera every frame while it plays. A shake on
// the same object hands its step over through positionOffset_ instead of moving the object.
//
// Records whose indices name shots or transitions the camera does not have are reported once when the camera binds
// and never play; the valid records of the same camera play as usual.
class CinematicCamera : public Component {
    PROPERTY_CLASS(CinematicCamera);
    COMPONENT_TYPE(CinematicCamera);

public:
    // What FindShot, FindTransition and FindSequence give for a name no entry has; play calls ignore it.
    static constexpr std::uint64_t kNotFound = 4294967295ull;

    std::vector<CameraShot> allShots = std::vector<CameraShot>(1);
    std::vector<CameraTransition> allTransitions = std::vector<CameraTransition>(1);
    std::vector<CameraSequence> allSequences = std::vector<CameraSequence>(1);
    Vector2D frameSize{1.0f, 0.8f}; // a letterbox frame: stored and written, read by nothing here
    float frameDuration = 0.4f;

    bool bound_ = false;                          // camera_ has been bound
    ObjectRef<VulkanCamera> camera_;              // the VulkanCamera of its own object
    ObjectRef<VulkanCamera> gameCamera_;          // the live game camera, given by SetGameCamera
    std::vector<std::int32_t> shotList_;          // shot indices of the transition being played
    std::vector<std::int32_t> sequenceList_;      // transition indices of the sequence being played
    CameraState current_{};                       // the pose applied to the camera
    CameraState from_{};                          // start of the blend in progress
    CameraState to_{};                            // end of the blend in progress
    CameraState returnState_{};                   // pose to return to when there is no game camera
    bool isPlaying_ = false;                      // a blend is in progress
    Vector3D positionOffset_{0.0f, 0.0f, 0.0f};   // added to the position for one update, then cleared
    float elapsed_ = 0.0f;                        // time into the current transition
    float duration_ = 0.0f;                       // length of the current transition
    float returnDuration_ = 0.0f;                 // length of the blend back to the game camera
    float segmentTime_ = 0.0f;                    // time from one shot of the transition to the next
    std::uint64_t sequenceIndex_ = 0;             // position in sequenceList_
    CinematicAction pendingAction_ = ACTION_NONE; // what to do when the current blend ends
    std::uint64_t pendingIndex_ = 0;              // the sequence the pending action plays
    CameraEasing easing_ = EASE_LINEAR;           // easing of the current blend
    CameraEasing returnEasing_ = EASE_LINEAR;     // easing of the blend back

    CinematicCamera() = default;
    // Copies the three lists and the frame settings; the copy starts unbound, without references, playing nothing.
    CinematicCamera(const CinematicCamera &source);

    void OnLoad() override;
    void OnInstantiate() override;
    void OnUpdate() override;
    void OnEditorUpdate() override;

    // The camera that blends start from and return to.
    void SetGameCamera(ObjectRef<VulkanCamera> camera);

    // The index of the first entry with exactly that name, or kNotFound.
    std::uint64_t FindShot(const std::string &name) const;
    std::uint64_t FindTransition(const std::string &name) const;
    std::uint64_t FindSequence(const std::string &name) const;

    // The play calls do nothing while unbound, for an index at or beyond the size of its list, and for a record
    // that names shots or transitions the camera does not have.
    // Cuts to the shot and stops whatever was playing.
    void SetShot(std::uint64_t index);
    // Plays the transition (one of fewer than two shots is ignored); a sequence in progress goes on after it.
    void PlayTransition(std::uint64_t index);
    // Plays the sequence's transitions one after the other (an empty sequence is ignored).
    void PlaySequence(std::uint64_t index);
    // Blends from the game camera (or, without one, from its own pose) to the sequence's first shot, plays the
    // sequence, and blends back to where the game camera is when the sequence ends, each blend over the duration
    // with the easing; whatever was playing is dropped.
    void PlaySequenceFromGameCamera(std::uint64_t index, CameraEasing easing, float duration);

    // Takes its own object's VulkanCamera once it has one; the first time, reports the records that cannot play.
    void BindCamera();
    // The start of a blend from the game camera (isFrom) or the way back to it, with the blend's easing and length.
    void CaptureBlendState(bool isFrom, CameraEasing easing, float duration);
    // One frame of the blend in progress, in scaled time.
    void Tick();
    // Starts what the pending action asks for at the end of a blend.
    void OnBlendFinished();
    // Puts current_ on its object and its camera.
    void ApplyState();

    // No move left to run: nothing pending, the sequence (if any) at its last transition and the blend at its end.
    // True at once after SetShot.
    bool IsFinished() const;

private:
    // The two cameras, looked up afresh (null when gone).
    VulkanCamera *OwnCamera() const;
    VulkanCamera *GameCamera() const;
    // The game camera's pose: its object's position, the angles of its right, up and forward basis, its fov.
    static CameraState PoseOf(VulkanCamera &camera);
    // Its own object's pose and its own camera's fov.
    CameraState OwnPose();
    // The state of a shot; a zero state for an index it does not have.
    const CameraState &ShotState(std::int32_t index) const;
    // A transition that can start: at least two shots, each one it has.
    bool TransitionPlayable(std::uint64_t index) const;
    // A sequence whose every transition exists and has at least two shots.
    bool SequenceValid(std::uint64_t index) const;
    // Starts the transition from its first two shots.
    void StartTransition(const CameraTransition &transition);
    // Starts the sequence at its first transition; false (nothing changes) when it cannot start.
    bool StartSequence(std::uint64_t index);
    // The end of the last blend of a move: idle with the lists emptied.
    void EndPlayback();
    // One line for each record that cannot play.
    void ReportBadRecords();
};

template <> struct ObjectRefLookup<CinematicCamera> : ComponentRefLookup<CinematicCamera> {};
