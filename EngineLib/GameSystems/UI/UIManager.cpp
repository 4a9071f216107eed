/*
 * Keeps the sounds that a pause stops and later plays again, and shows, moves and hides the two
 * selector arrows. A list entry holds no pointer to its player: the stop and resume walks look up
 * the object, then the component, and pass over an entry that no longer resolves without removing
 * it. Stopping and resuming leave the list as it is, so the same entries serve the next pause;
 * RemovePausedSound, ForgetPausedSounds and Reset take them out.
 */
#include "EngineLib/GameSystems/UI/UIManager.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Objects/GameObject.h"

#include <cstddef>

namespace UIManager {

std::vector<PausedSound> PausedSounds;
std::uint8_t PauseRequestPending = 0;
std::uint8_t PauseRequestIsPause = 0;
ObjectRef<GameObject> LeftSelector;
ObjectRef<GameObject> RightSelector;

namespace {

// The listed instance of the entry's player, when the player is still there and the index names one.
SoundPlayer::SoundInstance *InstanceOf(PausedSound &entry) {
    SoundPlayer *player = entry.Player();
    // The player's list may have changed since the entry was added, so the index is checked
    // against its present size: index 3 with three sounds gives null.
    if (player == nullptr || entry.index < 0 || static_cast<std::size_t>(entry.index) >= player->sounds.size()) {
        return nullptr;
    }
    // Points into the player's own container, so use it at once and don't keep it.
    return &player->sounds[static_cast<std::size_t>(entry.index)];
}

} // namespace

SoundPlayer *PausedSound::Player() {
    GameObject *holder = object.Get();
    if (holder == nullptr) {
        return nullptr;
    }
    // A component of another type under this uid also comes out of the cast as null.
    return dynamic_cast<SoundPlayer *>(FindComponentByUid(holder->uid_, playerUid));
}

void Init() {
    CallTrace::Note("UIManager::Init");
}

void HandlePauseKey() {
    CallTrace::Note("UIManager::HandlePauseKey");
}

void Update() {
    CallTrace::Note("UIManager::Update");
}

void PlaceSelectors(float width, const Vector3D &position) {
    GameObject *left = LeftSelector.Get();
    GameObject *right = RightSelector.Get();
    if (left != nullptr) {
        left->SetActive(true, true);
    }
    if (right != nullptr) {
        right->SetActive(true, true);
    }
    if (left != nullptr) {
        // With width 2 at x = 1 this arrow goes to x = 2.1 and the other to -0.1.
        left->transform_.SetPosition(Vector3D(position.x + 0.55f * width, position.y, position.z));
    }
    if (right != nullptr) {
        right->transform_.SetPosition(Vector3D(position.x - 0.55f * width, position.y, position.z));
    }
}

void HideSelectors() {
    if (GameObject *left = LeftSelector.Get()) {
        left->SetActive(false, true);
    }
    if (GameObject *right = RightSelector.Get()) {
        right->SetActive(false, true);
    }
}

bool AddPausedSound(SoundPlayer *player, int index) {
    if (player == nullptr) {
        return false;
    }
    GameObject *holder = player->owner_.Get();
    if (holder == nullptr) {
        return false;
    }
    PausedSound entry;
    entry.object.SetResolved(holder->uid_, holder->GetName(), holder);
    entry.playerUid = player->uid_;
    entry.index = index;
    PausedSounds.push_back(std::move(entry));
    return true;
}

bool RemovePausedSound(SoundPlayer *player, int index) {
    if (player == nullptr) {
        return false;
    }
    for (auto it = PausedSounds.begin(); it != PausedSounds.end(); ++it) {
        // Compares uids without resolving the entry, so it can be removed even when its object is
        // gone. The return right after erase matters, because erase invalidates the iterator.
        if (it->playerUid == player->uid_ && it->index == index) {
            PausedSounds.erase(it);
            return true;
        }
    }
    return false;
}

void StopPausedSounds() {
    for (PausedSound &entry : PausedSounds) {
        SoundPlayer::SoundInstance *sound = InstanceOf(entry);
        if (sound == nullptr) {
            continue;
        }
        if (sound->channel && SoundSystem::System) {
            SoundSystem::System->Stop(sound->channel);
        }
        // Cleared even when there was nothing to stop, so a second call finds no channel.
        sound->channel = audio::ChannelHandle{};
    }
}

void ResumePausedSounds() {
    // By index: playing a sound never adds to the list, but the list is walked as the other walks are.
    for (std::size_t i = 0; i < PausedSounds.size(); ++i) {
        PausedSound &entry = PausedSounds[i];
        if (SoundPlayer *player = entry.Player(); player != nullptr && entry.index >= 0) {
            player->Play(static_cast<unsigned>(entry.index), true, 1.0f);
        }
    }
}

void ForgetPausedSounds() {
    PausedSounds.clear();
}

void Reset() {
    PausedSounds.clear();
    LeftSelector = ObjectRef<GameObject>();
    RightSelector = ObjectRef<GameObject>();
    PauseRequestPending = 0;
    PauseRequestIsPause = 0;
}

// Defined after the variables Reset touches, so they are constructed before it.
const StateReset kReset(ResetStage::Game, "UIManager", &Reset);

} // namespace UIManager
