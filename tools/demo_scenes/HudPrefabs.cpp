// The HUD and the control prompts, built object by object from the HUD's typed names and the UI's texture catalogue
// (tools/ui_textures: the pictures' slots, the prompts' clips and chimes) and written with the engine's own object
// writer.
#include "tools/demo_scenes/HudPrefabs.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/UI/AttackPrompt.h"
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"
#include "EngineLib/GameSystems/UI/ColourDistanceDisplay.h"
#include "EngineLib/GameSystems/UI/DeadPuppetScreenEffect.h"
#include "EngineLib/GameSystems/UI/DeployPrompt.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/LowHpPlayerScreenEffect.h"
#include "EngineLib/GameSystems/UI/PlayerHealthbarController.h"
#include "EngineLib/GameSystems/UI/ReturnPrompt.h"
#include "EngineLib/GameSystems/UI/RevivePrompt.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/HudContent.h"
#include "tools/ui_textures/PromptSheets.h"
#include "tools/ui_textures/UiTextures.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

namespace demo {

namespace {

// Template uids of the prefab files: each prefab's objects count up from its own base.
constexpr std::uint64_t kHudPrefabUid = 2305843009213700300ull;
constexpr std::uint64_t kFirstPromptPrefabUid = 2305843009213700301ull;
constexpr std::uint64_t kHudObjects = 4611686018427470001ull;
constexpr std::uint64_t kPromptObjects = 4611686018427480001ull; // ten per prompt

// The font the distance display writes its number in (MegaFont.mgf).
constexpr std::uint32_t kSansFont = 1;

// Screen sprites are placed in UI space (x from -1 at the left to +1 at the right, y from -1 at the top to +1 at the
// bottom) and span a quarter of their scale on each side; scale x : scale y = width : height x 9/16 keeps a
// picture's shape on a 16 by 9 screen. The health bar: 40% of the screen's width in the top left corner, its frame
// 256 x 32 at 8 : 1, the two fills a little inside it.
const Vector3D kBarAt{-0.55f, -0.83f, 0.0f};
const Vector3D kBarFrame{1.6f, 0.356f, 1.0f};
const Vector3D kBarFill{1.54f, 0.26f, 1.0f};
// The revive prompt's hint above the bottom edge, one square cell of its sheet.
const Vector3D kReviveAt{0.0f, 0.62f, 0.0f};
const Vector3D kReviveCell{0.5625f, 1.0f, 1.0f};
// Sorting orders, back to front: the overlays, the bar's frame, delayed fill and health, the revive hint, the flash.
constexpr std::int32_t kOverlayOrder = 5;
constexpr std::int32_t kBarOrder = 10;
constexpr std::int32_t kReviveOrder = 15;
constexpr std::int32_t kFlashOrder = 20;

// A control prompt's images stand this high above its volume's floor, a square cell of its sheet on each side.
constexpr float kPromptImageHeight = 2.4f;
constexpr float kPromptImageSide = 1.2f;
// The attack prompt's images ride above the player's head.
const Vector3D kAttackPromptOffset{0.0f, 1.6f, 0.0f};

// The puppet sets the indicator down a little above the floor; the distance display's number floats above it.
constexpr float kNumberHeight = 2.7f;
constexpr float kNumberFontSize = 60.0f;

// The texture slot of the catalogue's picture of that name; -1 (and a line saying so) when it has none.
std::int64_t UiSlot(const std::string &name) {
    for (const uitextures::Entry &entry : uitextures::Catalogue()) {
        if (uitextures::NameOf(entry) == name) {
            return entry.slot;
        }
    }
    std::cout << "The UI's texture catalogue has no picture \"" << name << "\"" << std::endl;
    return -1;
}

// The slots the prefabs use, found once; false when one is missing.
struct Slots {
    std::int64_t white = UiSlot("UI_White");
    std::int64_t barOuter = UiSlot("BarOuter");
    std::int64_t barSub = UiSlot("BarSub");
    std::int64_t barInner = UiSlot("BarInner");
    std::int64_t lowHealth = UiSlot("Overlay_LowHealth");
    std::int64_t deadPuppet = UiSlot("Overlay_DeadPuppet");

    bool Complete() const {
        for (std::int64_t slot : {white, barOuter, barSub, barInner, lowHealth, deadPuppet}) {
            if (slot < 0) {
                return false;
            }
        }
        return true;
    }
};

SpriteRenderer *Sprite(GameObject *object, std::int64_t slot, std::int32_t order, bool world,
                       const Color &colour = Color(1.0f, 1.0f, 1.0f, 1.0f)) {
    SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{static_cast<std::uint32_t>(slot)};
    sprite->sortingOrder = order;
    sprite->worldSpace = world;
    sprite->color = colour;
    return sprite;
}

// A sound player of the prompt's show and hide chimes (sounds 0 and 1).
void Chimes(GameObject *object, const std::vector<std::string> &names) {
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    player->sounds.clear();
    for (const std::string &name : names) {
        SoundPlayer::SoundInstance sound;
        sound.assetName.soundName = name;
        sound.type = SoundType{SOUND_ONE_SHOT};
        player->sounds.push_back(sound);
    }
}

// The prompt of the catalogue whose prefab has the name, or null (with a line saying so).
const uitextures::Prompt *PromptNamed(const std::string &prefab) {
    for (const uitextures::Prompt &prompt : uitextures::Prompts()) {
        if (prompt.prefab == prefab) {
            return &prompt;
        }
    }
    std::cout << "The UI's prompt catalogue has no prompt \"" << prefab << "\"" << std::endl;
    return nullptr;
}

// The slot of the sheet that the clip plays; -1 when the catalogue has no such clip.
std::int64_t SheetSlot(const std::string &clip) {
    for (const uitextures::PromptClip &made : uitextures::PromptClips()) {
        if (made.name == clip) {
            return made.slot;
        }
    }
    std::cout << "The UI's prompt catalogue makes no clip \"" << clip << "\"" << std::endl;
    return -1;
}

// One image of a prompt: a sprite of the clip's sheet and an animator that plays the clip from the start, so the
// image shows a cell of its sheet whenever it is seen, also when a pad is plugged in while it is shown and no entry
// has started its clip. Null when the clip is unknown.
GameObject *PromptImage(const uitextures::PromptImage &image, std::uint64_t uid, GameObject *parent,
                        const Placement &at, std::int32_t order, bool world) {
    const std::int64_t slot = SheetSlot(image.clip);
    if (slot < 0) {
        return nullptr;
    }
    GameObject *object = Child(image.child, uid, parent, at);
    Sprite(object, slot, order, world);
    SpriteAnimator *animator = object->AddComponent<SpriteAnimator>();
    animator->animatorClips = {SpriteAnimatorClip{image.clip}};
    animator->playOnStart = true;
    return object;
}

// The player's bar: the frame, the delayed bar and the health in sorting order, all on the bar's rectangle.
void HealthBar(GameObject *root, std::uint64_t &uid, const Slots &slots) {
    GameObject *bar = Child(hud::kHealthBar, uid++, root, {kBarAt});
    PlayerHealthbarController *controller = bar->AddComponent<PlayerHealthbarController>();
    controller->delay_ = 0.4f;
    controller->shakeIntensity_ = 0.02f;
    controller->shakeDuration_ = 0.2f;
    bar->AddComponent<ShakeObject>();
    Sprite(Child(BarChild::kOuter, uid++, bar, {{}, {}, kBarFrame}), slots.barOuter, kBarOrder, false);
    Sprite(Child(BarChild::kSub, uid++, bar, {{}, {}, kBarFill}), slots.barSub, kBarOrder + 1, false);
    Sprite(Child(BarChild::kInner, uid++, bar, {{}, {}, kBarFill}), slots.barInner, kBarOrder + 2, false);
}

// The two overlays over the whole screen, clear until their set-up and their condition say otherwise.
void Overlays(GameObject *root, std::uint64_t &uid, const Slots &slots) {
    GameObject *low = Child(hud::kLowHealthOverlay, uid++, root, {});
    Sprite(low, slots.lowHealth, kOverlayOrder, false, Color(1.0f, 1.0f, 1.0f, 0.0f))->fillScreen = true;
    LowHpPlayerScreenEffect *lowHealth = low->AddComponent<LowHpPlayerScreenEffect>();
    lowHealth->hpThreshold_ = 25.0f;
    lowHealth->fadeInSpeed_ = 1.5f;
    lowHealth->fadeOutSpeed_ = 1.0f;
    lowHealth->minAlpha_ = 0.35f;
    GameObject *dead = Child(hud::kDeadPuppetOverlay, uid++, root, {});
    Sprite(dead, slots.deadPuppet, kOverlayOrder + 1, false, Color(1.0f, 1.0f, 1.0f, 0.0f))->fillScreen = true;
    DeadPuppetScreenEffect *deadPuppet = dead->AddComponent<DeadPuppetScreenEffect>();
    deadPuppet->fadeInSpeed_ = 1.0f;
    deadPuppet->fadeOutSpeed_ = 1.5f;
    deadPuppet->minAlpha_ = 0.4f;
}

// The flash: a white sprite over the whole screen tinted by its entries. Entry 0 is a plain white flash; the puppet
// flashes 1 for a light hit, 2 for a heavy hit and 3 for its revive, pull and call-back explosions. Every flash comes
// in at once and is gone within about a third of a second at 60 frames a second (the fades step once a frame).
void Flash(GameObject *root, std::uint64_t &uid, const Slots &slots) {
    GameObject *object = Child(HudObject::kScreenFlash, uid++, root, {});
    Sprite(object, slots.white, kFlashOrder, false, Color(1.0f, 1.0f, 1.0f, 0.0f))->fillScreen = true;
    ScreenFlashEffect *flash = object->AddComponent<ScreenFlashEffect>();
    struct Entry {
        Color peak; // the flash starts and ends on the same colour without alpha
        float stay;
        float fadeOut;
    };
    const Entry entries[] = {
        {Color(1.0f, 1.0f, 1.0f, 0.5f), 0.05f, 0.5f},
        {Color(1.0f, 0.85f, 0.6f, 0.2f), 0.03f, 0.5f},
        {Color(1.0f, 0.55f, 0.3f, 0.35f), 0.06f, 0.45f},
        {Color(0.6f, 1.0f, 0.75f, 0.4f), 0.08f, 0.5f},
    };
    flash->fadeInLerpSpeed_.clear();
    flash->fadeOutLerpSpeed_.clear();
    flash->minColor_.clear();
    flash->maxColor_.clear();
    flash->stayTime_.clear();
    for (const Entry &entry : entries) {
        flash->fadeInLerpSpeed_.push_back(1.0f);
        flash->fadeOutLerpSpeed_.push_back(entry.fadeOut);
        flash->minColor_.push_back(Color(entry.peak.r, entry.peak.g, entry.peak.b, 0.0f));
        flash->maxColor_.push_back(entry.peak);
        flash->stayTime_.push_back(entry.stay);
    }
}

// The marker the puppet sets down under itself (or where its send-out aims while it charges), lying flat: a soft ring
// of its own and the aiming cross, which the distance display tints; above them the pivot the display turns with the
// puppet, holding the number. The number faces the camera, so the pivot's turn leaves it readable.
void Indicator(GameObject *root, std::uint64_t &uid) {
    GameObject *visuals =
        Child(HudObject::kIndicatorVisuals, uid++, root, {{}, {90.0f, 0.0f, 0.0f}, {1.4f, 1.4f, 1.0f}});
    Sprite(visuals, kRegenRingTexture, 1, true, Color(1.0f, 1.0f, 1.0f, 0.45f));
    GameObject *marker = Child(hud::kIndicatorMarker, uid++, visuals, {{}, {}, {0.65f, 0.65f, 1.0f}});
    Sprite(marker, kLaunchMarkerTexture, 2, true);
    GameObject *pivot = Child(HudObject::kDistancePivot, uid++, visuals, {});
    // Straight above the marker in the world, whatever the visuals' turn and size.
    pivot->transform_.SetPosition(Vector3D(0.0f, kNumberHeight, 0.0f));
    GameObject *number = Child(HudObject::kDistanceDisplay, uid++, pivot, {});
    FontRenderer *text = number->AddComponent<FontRenderer>();
    text->indexFont = VulkanFontData{kSansFont};
    text->isBillboard = true;
    text->fontSize = 0.0f;
    text->sortingOrder = 3;
    number->AddComponent<ShakeObject>();
}

// The distance display on the HUD's root: the number in the gauge's colours, red while the string is overstretched
// or the puppet is down.
void DistanceDisplay(GameObject *root) {
    ColourDistanceDisplay *display = root->AddComponent<ColourDistanceDisplay>();
    display->maxFontSize_ = kNumberFontSize;
    display->minCol_ = Color(1.0f, 0.3f, 0.2f, 1.0f);
    display->maxCol_ = Color(0.35f, 1.0f, 0.5f, 1.0f);
    display->overstretchCol_ = Color(1.0f, 0.1f, 0.1f, 1.0f);
    display->shakeIntensity_ = 0.05f;
    display->shakeCooldown_ = 0.3f;
    display->shakeDuration_ = 0.15f;
}

// The revive prompt's four hints on one spot above the bottom of the screen and its two chimes.
bool Revive(GameObject *root, std::uint64_t &uid) {
    const uitextures::Prompt *prompt = PromptNamed(hud::kRevivePrompt);
    if (prompt == nullptr) {
        return false;
    }
    GameObject *object = Child(hud::kRevivePrompt, uid++, root, {kReviveAt});
    RevivePrompt *revive = object->AddComponent<RevivePrompt>();
    for (const uitextures::PromptImage &image : prompt->images) {
        if (PromptImage(image, uid++, object, {{}, {}, kReviveCell}, kReviveOrder, false) == nullptr) {
            return false;
        }
        std::string *property = image.child == ReviveChild::kKeyboardRevive     ? &revive->keyboardReviveAnimName_
                                : image.child == ReviveChild::kControllerRevive ? &revive->controllerReviveAnimName_
                                : image.child == ReviveChild::kKeyboardPull     ? &revive->keyboardPullAnimName_
                                : image.child == ReviveChild::kControllerPull   ? &revive->controllerPullAnimName_
                                                                                : nullptr;
        if (property == nullptr) {
            std::cout << "The revive prompt has no image \"" << image.child << "\"" << std::endl;
            return false;
        }
        *property = image.clip;
    }
    Chimes(Child(ReviveChild::kSoundPlayer, uid++, object, {}), prompt->sounds);
    return true;
}

bool WriteHud(const Slots &slots) {
    std::uint64_t uid = kHudObjects;
    GameObject *root = Place(hud::kHudPrefab, uid++, 0, {});
    DistanceDisplay(root);
    HealthBar(root, uid, slots);
    Overlays(root, uid, slots);
    Flash(root, uid, slots);
    Indicator(root, uid);
    if (!Revive(root, uid)) {
        return false;
    }
    return WritePrefab(root, hud::kHudPrefab, kHudPrefabUid);
}

// A control prompt: its volume on the prompt layer, a trigger box on the floor, and above it its two images; a
// deploy or return prompt has its chimes too. A prompt shows again each time it is entered.
template <typename T> bool WritePrompt(const char *name, std::uint64_t objects, std::uint64_t uid) {
    const uitextures::Prompt *prompt = PromptNamed(name);
    if (prompt == nullptr) {
        return false;
    }
    GameObject *root = Place(name, objects++, 0, {}, hud::kPromptLayer);
    BoxCollider(root, {-hud::kPromptVolume, 0.0f, -hud::kPromptVolume},
                {hud::kPromptVolume, hud::kPromptHeight, hud::kPromptVolume}, true);
    T *component = root->AddComponent<T>();
    component->fadeDuration_ = 0.25f;
    component->idleDuration_ = 1.2f;
    component->repeat_ = true;
    for (const uitextures::PromptImage &image : prompt->images) {
        const Placement at{{0.0f, kPromptImageHeight, 0.0f}, {}, {kPromptImageSide, kPromptImageSide, 1.0f}};
        if (PromptImage(image, objects++, root, at, 0, true) == nullptr) {
            return false;
        }
        if (image.property == "keyboardAnimName_") {
            component->keyboardAnimName_ = image.clip;
        } else if (image.property == "controllerAnimName_") {
            component->controllerAnimName_ = image.clip;
        } else {
            std::cout << name << " names its clip in no property \"" << image.property << "\"" << std::endl;
            return false;
        }
    }
    if (!prompt->sounds.empty()) {
        Chimes(Child(PromptChild::kSoundPlayer, objects++, root, {}), prompt->sounds);
    }
    if constexpr (std::is_same_v<T, AttackPrompt>) {
        component->offset_ = kAttackPromptOffset;
    }
    return WritePrefab(root, name, uid);
}

} // namespace

bool WriteHudPrefabs() {
    const Slots slots;
    if (!slots.Complete()) {
        return false;
    }
    bool written = WriteHud(slots);
    written = WritePrompt<DeployPrompt>(hud::kDeployPrompt, kPromptObjects, kFirstPromptPrefabUid) && written;
    written = WritePrompt<ReturnPrompt>(hud::kReturnPrompt, kPromptObjects + 10, kFirstPromptPrefabUid + 1) && written;
    written = WritePrompt<AttackPrompt>(hud::kAttackPrompt, kPromptObjects + 20, kFirstPromptPrefabUid + 2) && written;
    return written;
}

} // namespace demo
