/*
 * Helper functions the characters call to walk and switch object trees, create prefab instances,
 * quiet sounds and find which frames a clip's clock went past. Spawning has a fixed order:
 * NewInstance finds the prefab, places the instance and broadcasts load and then init; Spawn hides
 * it if asked and only then hands it to the scene. For footsteps, a caller turns a layer's clock
 * into a frame with ClipFrame and passes the last and current frame to FramesPassed. Nothing is
 * remembered here between calls, so the caller keeps its last pick and last frame.
 */
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cstddef>
#include <deque>

namespace characters {

ObjectRef<GameObject> WatchedRef(GameObject *object) {
    return ObjectRef<GameObject>(object->uid_, object->GetName());
}

// The queue yields whole levels: a root with children A and B, where A has a child C, comes back
// as root, A, B, C. The root must not be null, as it is dereferenced on the first pass.
std::vector<GameObject *> BreadthFirst(GameObject *root) {
    std::vector<GameObject *> order;
    std::deque<GameObject *> queue{root};
    while (!queue.empty()) {
        GameObject *object = queue.front();
        queue.pop_front();
        order.push_back(object);
        for (std::size_t i = 0; i < object->transform_.GetChildCount(); ++i) {
            if (Transform *child = object->transform_.GetChild(i)) {
                if (GameObject *childObject = child->GetGameObject()) {
                    queue.push_back(childObject);
                }
            }
        }
    }
    return order;
}

void Deactivate(GameObject *object) {
    object->isActive = false;
    object->isActiveSelf = false;
    for (std::size_t i = 0; i < object->transform_.GetChildCount(); ++i) {
        if (Transform *child = object->transform_.GetChild(i)) {
            if (GameObject *childObject = child->GetGameObject()) {
                childObject->SetActive(false, false);
            }
        }
    }
}

void Activate(GameObject *object) {
    object->isActive = true;
    object->isActiveSelf = true;
    for (std::size_t i = 0; i < object->transform_.GetChildCount(); ++i) {
        if (Transform *child = object->transform_.GetChild(i)) {
            if (GameObject *childObject = child->GetGameObject()) {
                childObject->SetActive(true, false);
            }
        }
    }
}

GameObject *NewInstance(const std::string &prefabName, const Vector3D *position) {
    Prefab *prefab = AssetManager::FindPrefab(prefabName);
    if (prefab == nullptr) {
        return nullptr;
    }
    GameObject *instance = prefab->Instantiate(0);
    if (instance == nullptr) {
        return nullptr;
    }
    if (position != nullptr) {
        instance->transform_.SetPosition(*position);
    }
    instance->BroadcastOnLoad();
    instance->BroadcastOnInit();
    return instance;
}

GameObject *Spawn(const std::string &prefabName, const Vector3D *position, bool hidden) {
    GameObject *instance = NewInstance(prefabName, position);
    if (instance == nullptr) {
        return nullptr;
    }
    // Load and init have already run, so a hidden instance is fully set up and needs only Activate
    // to appear. Hiding it before AddToScene keeps it from entering the scene active.
    if (hidden) {
        Deactivate(instance);
    }
    SceneManager::AddToScene(instance);
    return instance;
}

bool InMenu() {
    return SceneManager::CurrentScene != nullptr && SceneManager::CurrentScene->sceneName_ == "MainMenu";
}

// The token is tested first because GetFocus returns null when no window of this thread has the
// focus, which would equal a null handle.
bool WindowFocused() {
    return Window::Token != nullptr && GetFocus() == Window::Handle;
}

namespace {

SoundPlayer::SoundInstance *Instance(SoundPlayer *sounds, unsigned index) {
    if (sounds == nullptr || index >= sounds->sounds.size()) {
        return nullptr;
    }
    return &sounds->sounds[index];
}

} // namespace

void SilenceSound(SoundPlayer *sounds, unsigned index) {
    SoundPlayer::SoundInstance *sound = Instance(sounds, index);
    if (sound == nullptr) {
        return;
    }
    // A sound that neither fades nor loops is left to play to its end.
    if (sound->hasFade) {
        sound->state = SoundPlayer::kFadingOut;
    } else if (sound->type.value == SOUND_LOOP && sound->channel && SoundSystem::System) {
        SoundSystem::System->SetPaused(sound->channel, true);
    }
}

void StopSoundChannel(SoundPlayer *sounds, unsigned index) {
    SoundPlayer::SoundInstance *sound = Instance(sounds, index);
    if (sound == nullptr) {
        return;
    }
    if (sound->channel && SoundSystem::System) {
        SoundSystem::System->Stop(sound->channel);
    }
    sound->channel = audio::ChannelHandle{};
}

std::optional<std::uint32_t> PickWithoutRepeat(std::uint32_t count, std::uint32_t last) {
    if (count == 0) {
        return std::nullopt;
    }
    // With count 4 and last 2, a draw of 0 or 1 stands and a draw of 2 becomes 3. The test for
    // count 1 also avoids a modulo by zero.
    std::uint32_t pick = count == 1 ? 0 : static_cast<std::uint32_t>(platform::rand()) % (count - 1);
    if (pick == last) {
        pick = (pick + 1) % count;
    }
    return pick;
}

bool PassedFrames::Contains(std::int32_t f) const {
    for (std::size_t i = 0; i < count; ++i) {
        if (spans[i].Holds(f)) {
            return true;
        }
    }
    return false;
}

// Previous 27, frame 2 and frame count 30 give the spans 28 to 30 and 0 to 2. An unchanged frame
// gives an empty span, so nothing is counted twice.
PassedFrames FramesPassed(std::int32_t previous, std::int32_t frame, std::int32_t frameCount) {
    PassedFrames passed;
    if (frame >= previous) {
        passed.spans[0] = {previous, frame};
        passed.count = 1;
    } else {
        passed.spans[0] = {previous, frameCount};
        passed.spans[1] = {-1, frame};
        passed.count = 2;
    }
    return passed;
}

std::int32_t ClipFrame(const AnimatorLayer &layer) {
    // Time 0.5 of duration 2.0 with 40 frames gives frame 10. At the clip's end the result is the
    // frame count itself, not one less.
    const float u = layer.duration > 0.0f ? std::clamp(layer.time / layer.duration, 0.0f, 1.0f) : 1.0f;
    return static_cast<std::int32_t>(static_cast<float>(layer.frameCount) * u);
}

} // namespace characters
