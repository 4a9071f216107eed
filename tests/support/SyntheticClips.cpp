/*
 * Makes clips from the pool, enters them in the asset manager by uid and remembers them in a list,
 * through which Clear later removes and deletes exactly these clips and leaves other entries
 * alone.
 */
#include "tests/support/SyntheticClips.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"

namespace testing_support {

namespace {
constexpr std::int32_t kNoMesh = 9999;
} // namespace

Animation *SyntheticClips::Add(const std::string &name, float seconds, std::int32_t mode, std::int32_t frames) {
    Animation *clip = MemoryPool::New<Animation>();
    clip->name_ = name;
    clip->playMode = mode;
    clip->meshID = kNoMesh;
    clip->startingKeyFrame = 0;
    clip->endingKeyFrame = frames;
    clip->duration = seconds;
    AssetManager::AnimationMap[clip->uid_] = clip;
    clips_.push_back(clip);
    return clip;
}

void SyntheticClips::Clear() {
    for (Animation *clip : clips_) {
        // The uid is read before the clip is deleted. Emptying the list afterwards lets the
        // destructor call Clear again without harm.
        AssetManager::AnimationMap.erase(clip->uid_);
        MemoryPool::Delete(clip);
    }
    clips_.clear();
}

} // namespace testing_support
