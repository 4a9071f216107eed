// "Level Transition": the black cover of scene changes, with the loading animation (tools/loading_screen) as its first
// child and the animation's two chimes, built object by object and written with the engine's own object writer.
#include "tools/demo_scenes/TransitionPrefabs.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Camera/LevelTransitionNames.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/loading_screen/LoadingScreenContent.h"

#include <cstdint>

namespace demo {

namespace {

constexpr std::uint64_t kLevelTransitionPrefab = 2305843009213700003ull;
constexpr std::uint64_t kLevelTransitionObjects = 4611686018427400021ull;

// Speeds of the cover: opaque after half a second of fixed-step time, clear again half a second after the loading
// animation ends.
constexpr float kFadeSpeed = 2.0f;
// The loading animation in the bottom right corner, square on a 16 by 9 screen: its centre at (0.78, 0.7) of the
// screen space (+y down), a screen sprite spanning a quarter of its scale on each side of its centre.
constexpr Vector3D kLoadingAt{0.78f, 0.7f, 0.0f};
constexpr Vector3D kLoadingScale{0.45f, 0.8f, 1.0f};

void AddChimes(GameObject *object) {
    SoundPlayer *sounds = object->AddComponent<SoundPlayer>();
    sounds->sounds.clear();
    for (const char *name : {loadingscreen::kInSound, loadingscreen::kOutSound}) {
        SoundPlayer::SoundInstance sound;
        sound.assetName.soundName = name;
        sound.type = SoundType{SOUND_ONE_SHOT};
        sounds->sounds.push_back(sound);
    }
}

} // namespace

bool WriteLevelTransitionPrefab() {
    GameObject *root = Place(kLevelTransitionPrefabName, kLevelTransitionObjects, 0, {});
    // The cover: the whole screen in front of everything, clear until a fade starts.
    SpriteRenderer *cover = root->AddComponent<SpriteRenderer>();
    cover->indexSprite = VulkanTextureData{0};
    cover->sortingOrder = 1000;
    cover->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    cover->fillScreen = true;
    LevelTransition *transition = root->AddComponent<LevelTransition>();
    transition->fadeInSpeed = kFadeSpeed;
    transition->fadeOutSpeed = kFadeSpeed;
    AddChimes(root);

    GameObject *loading =
        Child(kLoadingObjectName, kLevelTransitionObjects + 1, root, {kLoadingAt, {0.0f, 0.0f, 0.0f}, kLoadingScale});
    SpriteRenderer *sprite = loading->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{static_cast<std::uint32_t>(loadingscreen::kSheetSlot)};
    sprite->sortingOrder = 1001; // above the cover
    sprite->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    SpriteAnimator *animator = loading->AddComponent<SpriteAnimator>();
    animator->animatorClips.clear();
    for (const loadingscreen::Clip &clip : loadingscreen::Clips()) {
        animator->animatorClips.push_back(SpriteAnimatorClip{clip.name});
    }
    // Switched off, the cover with it; the transition switches both on when a fade starts.
    root->SetActive(false, true);
    return WritePrefab(root, kLevelTransitionPrefabName, kLevelTransitionPrefab);
}

} // namespace demo
