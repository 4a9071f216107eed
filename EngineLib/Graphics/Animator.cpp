#include "EngineLib/Graphics/Animator.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/AnimationType.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// clang-format off
PROPERTY_TABLE(Animator,
    PROPERTY_BASE(Component),
    PROPERTY(multiplier),
    PROPERTY(animatorClips),
    PROPERTY(animationMasks),
    PROPERTY(isPlaying));
// clang-format on

COMPONENT_REGISTRY_ENTRY(Animator)

namespace {

// x truncated toward zero; NaN gives 0 and values beyond the int range stop at its ends, so a clip with absurd
// numbers read from a file never converts out of range.
std::int32_t TruncToInt(float x) {
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 2147483520.0f) { // the largest float below 2^31
        return std::numeric_limits<std::int32_t>::max();
    }
    if (x <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(x);
}

// last - first, held inside the int range.
std::int32_t FrameCount(std::int32_t first, std::int32_t last) {
    const std::int64_t count = static_cast<std::int64_t>(last) - static_cast<std::int64_t>(first);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// lerp(a, b, t) element by element, into a.
void LerpInto(Matrix4x4 &a, const Matrix4x4 &b, float t) {
    const float keep = 1.0f - t;
    float *out = a.Data();
    const float *to = b.Data();
    for (int k = 0; k < 16; ++k) {
        out[k] = keep * out[k] + t * to[k];
    }
}

// Each bone of the pose moved toward the same bone of the target, over the bones both have.
void LerpPose(std::vector<Matrix4x4> &pose, const std::vector<Matrix4x4> *target, float t) {
    if (target == nullptr) {
        return;
    }
    const std::size_t common = std::min(pose.size(), target->size());
    for (std::size_t i = 0; i < common; ++i) {
        LerpInto(pose[i], (*target)[i], t);
    }
}

// Half of each, element by element.
Matrix4x4 Average(const Matrix4x4 &a, const Matrix4x4 &b) {
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            result.m[r][c] = 0.5f * a.m[r][c] + 0.5f * b.m[r][c];
        }
    }
    return result;
}

// A frame number past the clip's last frame wrapped back into the clip: first + ((n - first - shift) mod count);
// a clip of one frame (count 0) has nothing to wrap over and stays on its first frame.
std::int64_t Wrap(std::int64_t n, std::int64_t first, std::int64_t count, std::int64_t shift) {
    return count == 0 ? first : first + (n - first - shift) % count;
}

std::int32_t ToFrame(std::int64_t n) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

float Frac(float x) {
    return std::isfinite(x) ? x - std::trunc(x) : 0.0f;
}

} // namespace

bool AnimatorLayer::IsFinished() {
    Animation *clip = animation.Get();
    return clip == nullptr || time >= clip->duration;
}

BoneAttachment *BoneAttachmentLink::Get() {
    GameObject *target = object.Get();
    return target != nullptr ? target->GetComponent<BoneAttachment>() : nullptr;
}

Animator::Animator() = default;

Animator::Animator(const Animator &source)
    : Component(source), multiplier(source.multiplier), animatorClips(source.animatorClips),
      animationMasks(source.animationMasks) {}

void Animator::Init() {
    if (initialised_) {
        return;
    }
    for (const AnimatorClip &listed : animatorClips) {
        Animation *clip = AssetManager::FindAnimation(listed.animationName);
        if (clip == nullptr) {
            continue;
        }
        clips_[listed.animationName] = clip;
        // A mesh slot outside the table has no frames: its clips pose nothing.
        if (!meshes_.contains(clip->meshID) && clip->meshID < MeshSlots.size()) {
            meshes_[clip->meshID] = &MeshSlots[clip->meshID];
        }
    }
    masks_[kBaseLayer] = nullptr;
    layers_[kBaseLayer];
    // Masks that are not loaded use up no layer number.
    std::int32_t layer = 0;
    for (const AvatarMaskData &listed : animationMasks) {
        const auto found = AssetManager::AvatarMaskMap.find(listed.maskUid);
        if (found == AssetManager::AvatarMaskMap.end()) {
            continue;
        }
        masks_[layer] = found->second;
        layers_[layer];
        ++layer;
    }
    initialised_ = true;
}

void Animator::Play(const std::string &name, std::int32_t layer) {
    AnimatorLayer &target = layers_[layer];
    if (Animation *current = target.animation.Get();
        current != nullptr && current->name_ == name && target.time < current->duration) {
        return;
    }
    if (StartClip(name, layer)) {
        isPlaying = !crossFading_;
    }
}

void Animator::ReportUnknownClip(const std::string &name) {
    // An animator that found none of its clips (its content is not loaded) has nothing to tell a wrong name from.
    if (clips_.empty() || !unknownClips_.insert(name).second) {
        return;
    }
    // The object by its path from the root ("Player/Animator"): the characters' models share one name.
    std::string path = "no object";
    if (GameObject *owner = owner_.Get()) {
        path = owner->GetName();
        for (Transform *parent = owner->transform_.GetParent(); parent != nullptr; parent = parent->GetParent()) {
            path = parent->GetName() + "/" + path;
        }
    }
    Output::Stream() << "Animator of " << path << ": no clip \"" << name << "\"; nothing plays" << std::endl;
}

bool Animator::StartClip(const std::string &name, std::int32_t layer) {
    const auto found = clips_.find(name);
    if (found == clips_.end()) {
        ReportUnknownClip(name);
        return false;
    }
    Animation &clip = *found->second;
    AnimatorLayer &target = layers_[layer];
    target.animation.Set(clip.uid_, clip.name_);
    target.blendAnimation.Reset();
    target.time = 0.0f;
    target.duration = clip.duration;
    target.startFrame = clip.startingKeyFrame;
    target.endFrame = clip.endingKeyFrame;
    target.frameCount = FrameCount(clip.startingKeyFrame, clip.endingKeyFrame);
    target.meshID = clip.meshID;
    target.holding = false;
    return true;
}

void Animator::Restart(const std::string &name, std::int32_t layer) {
    Play(name, layer);
    layers_[layer].time = 0.0f;
}

void Animator::CrossFade(const std::string &name, float duration, std::int32_t layer) {
    crossFading_ = true;
    Play(name, layer);
    layers_[layer].time = 0.0f;
    crossFadeDuration_ = duration;
    crossFadeTimer_ = 0.0f;
}

void Animator::PlayBlend(const std::string &clip, const std::string &blendClip, float weight,
                         std::int32_t frameOffset) {
    Play(clip, kBaseLayer);
    AnimatorLayer &base = layers_[kBaseLayer];
    if (const auto found = clips_.find(blendClip); found != clips_.end()) {
        const Animation &blend = *found->second;
        base.blendAnimation.Set(blend.uid_, blend.name_);
        base.blendStartFrame = blend.startingKeyFrame;
        base.blendEndFrame = blend.endingKeyFrame;
        base.blendFrameCount = FrameCount(blend.startingKeyFrame, blend.endingKeyFrame);
    } else {
        ReportUnknownClip(blendClip);
    }
    base.blendWeight = weight;
    base.blendFrameOffset = frameOffset;
}

void Animator::StopAll() {
    for (auto &[index, layer] : layers_) {
        if (layer.animation.Get() != nullptr) {
            layer.animation.Reset();
        }
    }
}

bool Animator::IsDone() {
    return std::all_of(layers_.begin(), layers_.end(), [](auto &entry) { return entry.second.IsFinished(); });
}

bool Animator::IsPlaying(const std::string &name) {
    for (auto &[index, layer] : layers_) {
        Animation *clip = layer.animation.Get();
        if (clip == nullptr) {
            continue;
        }
        const bool running = layer.time < clip->duration;
        if (clip->name_ == name && running) {
            return true;
        }
        if (running) {
            if (Animation *blend = layer.blendAnimation.Get(); blend != nullptr && blend->name_ == name) {
                return true;
            }
        }
    }
    return false;
}

float Animator::GetClipLength(const std::string &name) const {
    const auto found = clips_.find(name);
    return found == clips_.end() ? -1.0f : found->second->duration;
}

std::vector<ObjectRef<Animation>> Animator::GetCurrentAnimations() {
    std::vector<ObjectRef<Animation>> current;
    for (auto &[index, layer] : layers_) {
        if (layer.animation.Get() != nullptr) {
            current.push_back(layer.animation);
        }
    }
    return current;
}

const std::vector<Matrix4x4> *Animator::Frame(std::uint32_t meshID, std::int32_t frame) const {
    const auto found = meshes_.find(meshID);
    if (found == meshes_.end() || found->second == nullptr || frame < 0) {
        return nullptr;
    }
    const std::vector<std::vector<Matrix4x4>> &frames = found->second->animationFrames;
    if (static_cast<std::size_t>(frame) >= frames.size()) {
        return nullptr;
    }
    return &frames[static_cast<std::size_t>(frame)];
}

float Animator::Step() const {
    return TimeScale * DeltaTime * multiplier;
}

void Animator::OnLoad() {
    Init();
}

void Animator::OnInstantiate() {
    Init();
}

void Animator::OnInit() {
    Init();
    CollectBoneAttachments();
}

void Animator::OnUpdate() {
    OnEditorUpdate();
}

void Animator::OnEditorUpdate() {
    const float step = Step();
    for (auto &[index, layer] : layers_) {
        Animation *clip = layer.animation.Get();
        if (clip == nullptr) {
            continue;
        }
        // The fade's timer moves once for every layer with a clip: with two playing layers a fade takes half the
        // time, which the game's clip timings count on.
        bool fadeEnded = false;
        if (crossFading_) {
            crossFadeTimer_ += step;
            if (crossFadeDuration_ <= crossFadeTimer_) {
                crossFading_ = false;
                crossFadeTimer_ = 0.0f;
                isPlaying = true;
                fadeEnded = true;
            }
        }
        if (!fadeEnded && !isPlaying) {
            continue;
        }
        AdvanceLayer(layer, *clip, step);
    }
}

void Animator::AdvanceLayer(AnimatorLayer &layer, Animation &clip, float step) {
    if (layer.IsFinished()) {
        // The end frame is shown for the frame in which the end action runs; a clip of no length gets here at once.
        TakePose(layer, layer.endFrame);
        switch (clip.playMode) {
        case ANIMATION_ONCE:
            layer.animation.Reset();
            break;
        case ANIMATION_LOOP:
            layer.time = 0.0f; // the overshoot is dropped
            break;
        case ANIMATION_HOLD:
            layer.holding = true;
            break;
        default: // ANIMATION_NO_END_ACTION and unknown modes: the clip stays finished
            break;
        }
        return;
    }
    if (!layer.holding) {
        layer.time = std::max(0.0f, std::min(layer.time + step, layer.duration));
    }
    const float u = layer.duration > 0.0f ? std::clamp(layer.time / layer.duration, 0.0f, 1.0f) : 1.0f;
    layer.currentFrame = static_cast<float>(layer.frameCount) * u + static_cast<float>(layer.startFrame);
    if (layer.blendAnimation.Get() != nullptr) {
        if (layer.blendFrameCount == 0) {
            // A second clip of one frame has nothing to wrap over: it stays on that frame.
            layer.blendFrame = static_cast<float>(layer.blendStartFrame);
        } else {
            const float l = static_cast<float>(layer.blendFrameCount) * u + static_cast<float>(layer.blendFrameOffset);
            const std::int32_t whole = TruncToInt(l);
            const std::int64_t wrapped = static_cast<std::int64_t>(whole) % layer.blendFrameCount;
            layer.blendFrame =
                (l - std::trunc(l)) + static_cast<float>(layer.blendStartFrame) + static_cast<float>(wrapped);
        }
    }
    TakePose(layer, TruncToInt(layer.currentFrame));
}

void Animator::TakePose(AnimatorLayer &layer, std::int32_t frame) const {
    TakeFrame(layer.pose, layer.meshID, frame);
}

void Animator::CollectBoneAttachments() {
    boneAttachments_.clear();
    Transform *own = GetTransform();
    if (own == nullptr) {
        return;
    }
    Transform *root = nullptr;
    for (Transform *child : own->children_) {
        GameObject *object = child->GetGameObject();
        if (object != nullptr && object->name_ == "root") {
            root = child;
            break;
        }
    }
    if (root == nullptr) {
        return;
    }
    root->SetLocalScale(Vector3D(1.0f, 1.0f, 1.0f));
    // Only the root bone's direct children: the bone objects of a mesh hang flat under it.
    for (Transform *bone : root->children_) {
        GameObject *object = bone->GetGameObject();
        if (object == nullptr || object->GetComponent<BoneAttachment>() == nullptr) {
            continue;
        }
        BoneAttachmentLink link;
        link.object.SetResolved(object->uid_, object->name_, object);
        boneAttachments_.push_back(std::move(link));
    }
}

const std::vector<Matrix4x4> &Animator::ComputePose() {
    result_.clear();
    bool written = false;
    for (auto &[index, layer] : layers_) {
        if (layer.animation.Get() == nullptr) {
            continue;
        }
        const auto maskFound = masks_.find(index);
        const AvatarMask *mask = maskFound != masks_.end() ? maskFound->second : nullptr;
        SampleLayer(layer);
        if (mask == nullptr) {
            result_.assign(layerPose_.begin(), layerPose_.end());
            written = true;
        } else {
            CombineMasked(layer, *mask, written);
        }
    }
    MoveAttachments();
    return result_;
}

void Animator::SampleLayer(AnimatorLayer &layer) {
    if (crossFading_) {
        // From the pose the layer last reached to the first frame of its clip. A fade of no length is over.
        const float o = crossFadeDuration_ > 0.0f ? std::min(crossFadeTimer_ / crossFadeDuration_, 1.0f) : 1.0f;
        layerPose_.assign(layer.pose.begin(), layer.pose.end());
        LerpPose(layerPose_, Frame(layer.meshID, layer.startFrame), o);
        return;
    }
    if (layer.blendAnimation.Get() != nullptr) {
        // The second clip's offset counts once more here, on top of the one inside blendFrame.
        const std::int64_t t = TruncToInt(layer.currentFrame);
        const std::int64_t m = static_cast<std::int64_t>(TruncToInt(layer.blendFrame)) + layer.blendFrameOffset;
        std::int64_t u = t + 1;
        if (u > layer.endFrame) {
            u = Wrap(u, layer.startFrame, layer.frameCount, 0);
        }
        std::int64_t o = m;
        if (m > layer.blendEndFrame) {
            o = Wrap(m, layer.blendStartFrame, layer.blendFrameCount, 1);
        }
        std::int64_t v = m + 1;
        if (v > layer.blendEndFrame) {
            v = Wrap(v, layer.blendStartFrame, layer.blendFrameCount, 1);
        }
        TakeFrame(layerPose_, layer.meshID, ToFrame(t));
        TakeFrame(blendPose_, layer.meshID, ToFrame(o));
        const float blendFraction = Frac(layer.blendFrame);
        if (Input::IsKeyHeld(kDebugKey)) {
            Output::Stream() << o << "+ " << blendFraction << " of " << v << '\n';
        }
        const std::vector<Matrix4x4> *next = Frame(layer.meshID, ToFrame(u));
        const std::vector<Matrix4x4> *blendNext = Frame(layer.meshID, ToFrame(v));
        const float fraction = Frac(layer.currentFrame);
        for (std::size_t i = 0; i < layerPose_.size(); ++i) {
            if (next != nullptr && i < next->size()) {
                LerpInto(layerPose_[i], (*next)[i], fraction);
            }
            if (i < blendPose_.size()) {
                if (blendNext != nullptr && i < blendNext->size()) {
                    LerpInto(blendPose_[i], (*blendNext)[i], blendFraction);
                }
                LerpInto(layerPose_[i], blendPose_[i], layer.blendWeight);
            }
        }
        return;
    }
    const std::int32_t m = TruncToInt(layer.currentFrame);
    TakeFrame(layerPose_, layer.meshID, m);
    // At the last frame there is nothing to move toward.
    if (m < layer.endFrame) {
        LerpPose(layerPose_, Frame(layer.meshID, m + 1), Frac(layer.currentFrame));
    }
}

void Animator::CombineMasked(const AnimatorLayer &layer, const AvatarMask &mask, bool written) {
    if (result_.size() < layerPose_.size()) {
        result_.resize(layerPose_.size()); // new entries are identities
    }
    const auto mesh = meshes_.find(layer.meshID);
    const std::vector<Matrix4x4> *relative =
        mesh != meshes_.end() && mesh->second != nullptr ? &mesh->second->relativeBindPoses : nullptr;
    const std::size_t count =
        std::min({layerPose_.size(), mask.values_.size(), relative != nullptr ? relative->size() : std::size_t{0}});
    for (std::size_t i = 0; i < count; ++i) {
        if (mask.values_[i] != 0) {
            result_[i] = Average(layerPose_[i], result_[i]);
            continue;
        }
        // A masked-off bone follows the blended result of its parent; a parent that names no bone leaves it.
        if (i >= mask.parents_.size() || mask.parents_[i] < 0 ||
            static_cast<std::size_t>(mask.parents_[i]) >= result_.size()) {
            continue;
        }
        const Matrix4x4 followed = result_[static_cast<std::size_t>(mask.parents_[i])] * (*relative)[i];
        result_[i] = written ? Average(followed, result_[i]) : followed;
    }
}

void Animator::MoveAttachments() {
    if (boneAttachments_.empty() || result_.empty()) {
        return;
    }
    for (BoneAttachmentLink &link : boneAttachments_) {
        BoneAttachment *attachment = link.Get();
        if (attachment == nullptr || attachment->index >= result_.size()) {
            continue;
        }
        if (Transform *transform = attachment->GetTransform()) {
            transform->SetLocalPosition(result_[attachment->index].TransformPoint(attachment->offset_) * 0.01f);
        }
    }
}

void Animator::TakeFrame(std::vector<Matrix4x4> &into, std::uint32_t meshID, std::int32_t frame) const {
    if (const std::vector<Matrix4x4> *matrices = Frame(meshID, frame)) {
        into.assign(matrices->begin(), matrices->end());
    } else {
        into.clear();
    }
}
