#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Properties/AnimatorClip.h"
#include "EngineLib/Properties/AvatarMaskData.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class AvatarMask;
class BoneAttachment;
class GameObject;
class VulkanMesh;

// One clip playing on its own clock, with an optional second clip mixed in (base layer only).
struct AnimatorLayer {
    std::vector<Matrix4x4> pose; // bone matrices of the frame last reached; where a cross-fade starts from
    std::uint32_t meshID = 0;    // mesh slot whose frame table the clip plays
    ObjectRef<Animation> animation;
    float time = 0.0f;         // seconds into the clip
    float currentFrame = 0.0f; // fractional frame number in the mesh's frame table
    float duration = 0.0f;
    std::int32_t startFrame = 0;
    std::int32_t endFrame = 0;
    std::int32_t frameCount = 0;
    bool holding = false; // the clock is frozen on the last frame
    ObjectRef<Animation> blendAnimation;
    float blendWeight = 0.0f;
    float blendFrame = 0.0f;
    std::int32_t blendStartFrame = 0;
    std::int32_t blendEndFrame = 0;
    std::int32_t blendFrameCount = 0;
    std::int32_t blendFrameOffset = 0; // phase of the second clip, in frames

    // No clip, a clip that is no longer loaded, or a clock at or past the clip's duration.
    bool IsFinished();
};

// A bone attachment the animator follows, held through a watched reference to its object: once the object is
// destroyed the link yields nothing, so the animator never reaches a freed attachment.
struct BoneAttachmentLink {
    ObjectRef<GameObject> object;

    // The object's first attachment; null when the object is gone or no longer carries one.
    BoneAttachment *Get();
};

// Plays skeletal clips on the skinned mesh of its object. Each layer (-1 the base layer, 0, 1, ... one per avatar
// mask found) plays one clip on its own clock; the clocks advance once per frame by TimeScale x DeltaTime x
// "multiplier" while "isPlaying" is set. One cross-fade at a time applies to every layer. The renderer's gather
// asks the first enabled Animator of a mesh renderer's object for its pose once per frame, after the clocks moved.
class Animator : public Component {
    PROPERTY_CLASS(Animator);
    COMPONENT_TYPE(Animator);

public:
    static constexpr std::int32_t kBaseLayer = -1;

    float multiplier = 1.0f; // speed factor of every clock
    std::vector<AnimatorClip> animatorClips;
    std::vector<AvatarMaskData> animationMasks;
    bool isPlaying = false;

    bool crossFading_ = false;
    float crossFadeDuration_ = 0.0f;
    float crossFadeTimer_ = 0.0f;
    std::vector<BoneAttachmentLink> boneAttachments_;
    // Callers may reach a layer directly (game code sets its time to 0 right after Play).
    std::map<std::int32_t, AnimatorLayer> layers_;
    std::map<std::uint32_t, VulkanMesh *> meshes_;
    std::map<std::string, Animation *> clips_;
    std::map<std::int32_t, AvatarMask *> masks_;
    bool initialised_ = false;

    Animator();
    // The clip and mask lists and the multiplier; no layers, maps or attachments, not initialised, not playing.
    Animator(const Animator &source);

    // Once: the listed clips that exist, the meshes they play, the base layer and one layer per mask found.
    void Init();

    // Starts the clip on the layer unless the layer already plays it and it has not reached its end.
    void Play(const std::string &name, std::int32_t layer);
    // Sets the clip on the layer (created when missing) from its start; false when the clip is not listed. A name
    // that matches no clip plays nothing; the first time, one line names the object and the clip (unless the
    // animator has no clip at all).
    bool StartClip(const std::string &name, std::int32_t layer);
    // Play, then the clock back to 0: a running clip starts over.
    void Restart(const std::string &name, std::int32_t layer);
    // Fades every layer from its last pose into the clip's first frame over the duration; the clocks wait for the
    // fade unless they were already running.
    void CrossFade(const std::string &name, float duration, std::int32_t layer);
    // The clip on the base layer with a second clip mixed in at the weight, offset by whole frames.
    void PlayBlend(const std::string &clip, const std::string &blendClip, float weight, std::int32_t frameOffset);
    // Drops every layer's clip; times, poses and second clips stay.
    void StopAll();
    // Every layer finished (also with no layers).
    bool IsDone();
    // Some layer runs the clip, or runs a clip with it as the second clip.
    bool IsPlaying(const std::string &name);
    // The listed clip's duration; -1 when it is not listed.
    float GetClipLength(const std::string &name) const;
    // The clip reference of every layer that has one, in layer order.
    std::vector<ObjectRef<Animation>> GetCurrentAnimations();

    // The clip's frame of its mesh; null when the mesh or the frame does not exist.
    const std::vector<Matrix4x4> *Frame(std::uint32_t meshID, std::int32_t frame) const;
    // The step of this frame's advance: TimeScale x DeltaTime x multiplier.
    float Step() const;

    void OnLoad() override;
    void OnInstantiate() override;
    // Init, then the attachments of the direct children of the "root" bone object.
    void OnInit() override;
    void OnUpdate() override;
    // Advances the layers' clocks by one step.
    void OnEditorUpdate() override;

    // One matrix per bone of the current pose, sampled from each layer's clip and blended (a second clip, a fade,
    // masked layers over the base layer); empty when no layer gives a pose. Then moves the bone attachments'
    // objects to their bones. Changes no clock. The result is the component's own vector, refilled in place.
    const std::vector<Matrix4x4> &ComputePose();

private:
    // Held, it prints the second clip's frames as they are sampled (a debugging aid).
    static constexpr int kDebugKey = 0x4E; // 'N'

    std::vector<Matrix4x4> result_;    // the pose returned
    std::vector<Matrix4x4> layerPose_; // the layer being combined
    std::vector<Matrix4x4> blendPose_; // its second clip's frame

    // The names asked for that matched no clip, each reported once.
    std::set<std::string> unknownClips_;
    void ReportUnknownClip(const std::string &name);

    void AdvanceLayer(AnimatorLayer &layer, Animation &clip, float step);
    // The layer's pose into layerPose_: a fade, a clip with its second clip, or one clip.
    void SampleLayer(AnimatorLayer &layer);
    // layerPose_ into the result through the layer's mask.
    void CombineMasked(const AnimatorLayer &layer, const AvatarMask &mask, bool written);
    void MoveAttachments();
    // A copy of the frame into the vector, or an empty vector when the frame does not exist.
    void TakeFrame(std::vector<Matrix4x4> &into, std::uint32_t meshID, std::int32_t frame) const;
    // The layer's pose becomes a copy of the frame, or empty when the frame does not exist.
    void TakePose(AnimatorLayer &layer, std::int32_t frame) const;
    void CollectBoneAttachments();
};

template <> struct ObjectRefLookup<Animator> : ComponentRefLookup<Animator> {};
