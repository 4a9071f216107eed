// The HUD and the prompts as the staged levels hold them: every name the HUD's components, the puppet and the prompts
// look up (typed here from what the components look for, so that a misspelt name in the content or in the typed
// names fails) is found where each component looks for it, once, with the component it needs, and after the level's
// set-up each component has bound what it found, not a stand-in of its own making.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/UI/AttackPrompt.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"
#include "EngineLib/GameSystems/UI/ColourDistanceDisplay.h"
#include "EngineLib/GameSystems/UI/DeployPrompt.h"
#include "EngineLib/GameSystems/UI/HudRefs.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/PlayerHealthbarController.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/ReturnPrompt.h"
#include "EngineLib/GameSystems/UI/RevivePrompt.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/GameSystems/UI/SliderController.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ListedScene.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class HudContent : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(std::getenv("LUMENWICK_STAGE"));
        AssetRoot = "Assets\\";
        RawFolderLoader::PreloadFilesInFolder("Assets");
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
        testing_support::CaptureOutput();
        AssetManager::LoadAllAssets();
        SceneManager::Init();
        testing_support::TakeCapturedOutput();
    }
    void TearDown() override {
        for (VulkanTexture &texture : TextureSlots) {
            texture.Destroy();
            texture = VulkanTexture();
        }
        TextureFreeSlots.clear();
        TextureLoadQueue.clear();
        TextureLoadTotal = TextureLoadDone = 0;
        TextureRegistryReady = false;
        testing_support::CaptureOutput();
        if (SceneManager::CurrentScene != nullptr) {
            SceneManager::UnloadScene();
        }
        MemoryPool::Delete(CurrentWaypointGraph);
        CurrentWaypointGraph = nullptr;
        AssetManager::UnloadAllAssets();
        testing_support::TakeCapturedOutput();
        VulkanSlotRegistries::ClearAll();
        SceneManager::ScenePaths.clear();
        SceneManager::PendingScenePath.clear();
        SceneManager::PendingSceneName.clear();
        SceneManager::TempScenePath.clear();
        for (auto *list :
             {&RawFolderLoader::TextureFiles, &RawFolderLoader::MeshFiles, &RawFolderLoader::MaterialFiles,
              &RawFolderLoader::PrefabFiles, &RawFolderLoader::SoundFiles, &RawFolderLoader::BehaviourTreeFiles,
              &RawFolderLoader::AnimationFiles, &RawFolderLoader::MaterialGraphFiles, &RawFolderLoader::AvatarMaskFiles,
              &RawFolderLoader::SpriteAnimationFiles, &RawFolderLoader::SceneFileNames}) {
            list->clear();
        }
        AssetRoot.clear();
        std::filesystem::current_path(previous_);
        ObjectWorld::TearDown();
    }

    // Loads the listed scene of the file as a change to it would, its objects set up; what the load printed.
    static std::string LoadListed(const std::string &file) {
        for (std::size_t i = 0; i < SceneManager::ScenePaths.size(); ++i) {
            const std::string &path = SceneManager::ScenePaths[i];
            if (path.size() < file.size() || path.compare(path.size() - file.size(), file.size(), file) != 0) {
                continue;
            }
            testing_support::CaptureOutput();
            SceneManager::CurrentSceneIndex = static_cast<int>(i);
            SceneManager::PendingScenePath = path;
            SceneManager::PendingSceneName = SceneManager::SceneNameFromPath(path);
            SceneManager::LoadScene();
            return testing_support::TakeCapturedOutput();
        }
        ADD_FAILURE() << file << " is not in the scene list";
        return "";
    }

    // The objects of the loaded scene with the name, at any depth.
    static std::vector<GameObject *> Named(const std::string &name) {
        std::vector<GameObject *> found;
        std::vector<Transform *> open = {&SceneManager::CurrentScene->root_->transform_};
        while (!open.empty()) {
            Transform *at = open.back();
            open.pop_back();
            GameObject *object = at->GetGameObject();
            if (object != nullptr && object->GetName() == name) {
                found.push_back(object);
            }
            for (Transform *child : at->children_) {
                open.push_back(child);
            }
        }
        return found;
    }

    // The one object of the scene with the name (a second one would make the lookup by name a matter of order).
    static GameObject *Only(const std::string &name) {
        const std::vector<GameObject *> found = Named(name);
        EXPECT_EQ(found.size(), 1u) << "objects named \"" << name << "\"";
        GameObject *object = ObjectRegistry::FindByName(name);
        EXPECT_NE(object, nullptr) << name;
        return found.size() == 1 && object == found.front() ? object : nullptr;
    }

    // The descendant of the component's object with the name, which must carry a component of type T.
    template <typename T> static T *Below(GameObject *root, const std::string &name) {
        GameObject *child = FindChild(root, name);
        EXPECT_NE(child, nullptr) << "\"" << name << "\" below \"" << (root ? root->GetName() : "") << "\"";
        T *component = Require<T>(child);
        EXPECT_TRUE(child == nullptr || component != nullptr) << "\"" << name << "\" lacks its component";
        return component;
    }

    // The staged texture list read into the slot table with every listed file's data, as the game's start-up reads
    // it; what the readers printed.
    static std::string LoadTextureList() {
        TextureRegistryReady = true;
        testing_support::CaptureOutput();
        EXPECT_TRUE(VulkanTexture::LoadMegaTexture(AssetRoot + "MegaTexture.mgt"));
        while (TextureLoadDone < TextureLoadTotal) {
            VulkanTexture::StreamQueued();
        }
        return testing_support::TakeCapturedOutput();
    }

    std::filesystem::path previous_;
};

// Every sprite below the object (at any depth) as "<where>/<object>" with the sprite.
void CollectSprites(GameObject *root, const std::string &where,
                    std::vector<std::pair<std::string, SpriteRenderer *>> &sprites) {
    std::vector<Transform *> open = {&root->transform_};
    while (!open.empty()) {
        Transform *at = open.back();
        open.pop_back();
        if (GameObject *object = at->GetGameObject()) {
            for (Component *component : object->components_) {
                if (auto *sprite = dynamic_cast<SpriteRenderer *>(component)) {
                    sprites.emplace_back(where + "/" + object->GetName(), sprite);
                }
            }
        }
        for (Transform *child : at->children_) {
            open.push_back(child);
        }
    }
}

// The animator plays the clip when asked to: the clip is one of the staged clips and in the animator's list.
void ExpectPlays(SpriteAnimator *animator, const std::string &clip) {
    ASSERT_NE(animator, nullptr) << clip;
    EXPECT_FALSE(clip.empty());
    animator->BuildClipMap();
    animator->Play(clip);
    ASSERT_NE(animator->Clip(), nullptr) << clip << " does not play";
    EXPECT_EQ(animator->Clip()->name_, clip);
}

// A control prompt of the scene binds its two images by their names, their animators, its chimes where it has them,
// and the camera pivot.
template <typename T> void ExpectPromptBound(GameObject *object, const char *keyboard, const char *pad, bool chimes) {
    ASSERT_NE(object, nullptr);
    T *prompt = object->GetComponent<T>();
    ASSERT_NE(prompt, nullptr) << object->GetName();
    SCOPED_TRACE(object->GetName());
    // (The attack prompt has moved its images under the player by now.)
    for (const auto &[image, name] : {std::pair{prompt->KeyboardImage(), keyboard}, {prompt->ControllerImage(), pad}}) {
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->owner_.Get()->GetName(), name);
    }
    // Each image's animator plays the clip its prompt names for it.
    ExpectPlays(hud::Live<SpriteAnimator>(prompt->kbAnimator_), prompt->keyboardAnimName_);
    ExpectPlays(hud::Live<SpriteAnimator>(prompt->ctrlAnimator_), prompt->controllerAnimName_);
    GameObject *pivot = ObjectRegistry::FindByName("CameraPivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(hud::Live(prompt->cameraPivot_), &pivot->transform_);
    SoundPlayer *sounds = RequireChild<SoundPlayer>(object, "PromptSoundPlayer");
    EXPECT_EQ(hud::Live<SoundPlayer>(prompt->soundPlayer_), sounds);
    EXPECT_EQ(sounds != nullptr, chimes);
    if (sounds != nullptr) {
        EXPECT_EQ(sounds->sounds.size(), 2u) << "show and hide";
    }
}

TEST_F(HudContent, LanternHallHoldsEveryNameTheHudLooksUpWhereItIsLookedFor) {
    const std::string output = LoadListed("\\LanternHall.scn");
    ASSERT_NE(output.find("Successfully loaded scene : Lantern Hall\n"), std::string::npos) << output;
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 0);

    // The scene objects found by name anywhere in the scene, each once, with what their finders need.
    for (const char *name : {"CameraPivot", "SimpleDistancePivot", "Player", "Puppet"}) {
        EXPECT_NE(Only(name), nullptr) << name;
    }
    EXPECT_NE(Require<FontRenderer>(Only("SimpleDistanceDisplay")), nullptr);
    EXPECT_NE(Require<SpriteRenderer>(Only("PuppetIndicatorVisuals")), nullptr);
    GameObject *flashObject = Only("ScreenFlashEffect");
    ScreenFlashEffect *flash = Require<ScreenFlashEffect>(flashObject);
    ASSERT_NE(flash, nullptr);
    EXPECT_NE(Require<SpriteRenderer>(flashObject), nullptr);
    EXPECT_EQ(flash->lastIndex_, 3) << "four entries";
    EXPECT_EQ(flash->fadeInLerpSpeed_.size(), 4u);

    // The puppet's charge gauge below the puppet, the bar its progress bar drives.
    GameObject *puppetObject = ObjectRegistry::FindByName("Puppet");
    ASSERT_NE(puppetObject, nullptr);
    PlayerPuppet *puppet = puppetObject->GetComponent<PlayerPuppet>();
    ASSERT_NE(puppet, nullptr);
    SpriteRenderer *gauge = Below<SpriteRenderer>(puppetObject, "IndicatorGauge");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(Named("IndicatorGauge").size(), 1u);
    auto *progress = dynamic_cast<ProgressBarController *>(puppet->progressBar_.Get());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->Bar(), gauge) << "the gauge is the puppet's charge bar";
    // The puppet bound the HUD's flash and indicator visuals.
    EXPECT_EQ(puppet->screenFlash_.Get(), flash);
    EXPECT_EQ(puppet->indicatorVisuals_.Get(), ObjectRegistry::FindByName("PuppetIndicatorVisuals"));

    // The health bar: its three sprites below it, bound, none made in their place.
    std::vector<PlayerHealthbarController *> bars;
    for (GameObject *object : Named("PlayerHealthBar")) {
        if (auto *bar = object->GetComponent<PlayerHealthbarController>()) {
            bars.push_back(bar);
        }
    }
    ASSERT_EQ(bars.size(), 1u);
    GameObject *barObject = bars.front()->owner_.Get();
    Below<SpriteRenderer>(barObject, "BarOuter");
    EXPECT_EQ(bars.front()->SubBar(), Below<SpriteRenderer>(barObject, "BarSub"));
    EXPECT_EQ(bars.front()->InnerBar(), Below<SpriteRenderer>(barObject, "BarInner"));
    for (const char *name : {"BarOuter", "BarSub", "BarInner"}) {
        EXPECT_EQ(Named(name).size(), 1u) << name << ": no bar made in its place";
    }
    EXPECT_EQ(hud::Live<PlayerCharacter>(bars.front()->player_),
              ObjectRegistry::FindByName("Player")->GetComponent<PlayerCharacter>());
    EXPECT_FLOAT_EQ(bars.front()->maxHealth_, 100.0f) << "the player's hit points";

    // The distance display found all of its objects and tints the gauge and the visuals' marker.
    std::vector<ColourDistanceDisplay *> displays;
    for (GameObject *object : Named("HUD")) {
        if (auto *display = object->GetComponent<ColourDistanceDisplay>()) {
            displays.push_back(display);
        }
    }
    ASSERT_EQ(displays.size(), 1u);
    ColourDistanceDisplay *display = displays.front();
    EXPECT_EQ(hud::Live<PlayerPuppet>(display->puppet_), puppet);
    EXPECT_EQ(display->Label(), ObjectRegistry::FindByName("SimpleDistanceDisplay")->GetComponent<FontRenderer>());
    ASSERT_EQ(display->tintedSprites_.size(), 2u) << "the gauge and the marker";
    EXPECT_EQ(hud::Live<SpriteRenderer>(display->tintedSprites_[0]), gauge);
    EXPECT_NE(hud::Live<SpriteRenderer>(display->tintedSprites_[1]), nullptr);
    EXPECT_EQ(ObjectRegistry::FindByName("SimpleDistanceDisplay")->transform_.GetParent(),
              &ObjectRegistry::FindByName("SimpleDistancePivot")->transform_);

    // The revive prompt: its four images and its chimes, the puppet and the player.
    std::vector<RevivePrompt *> revives;
    for (GameObject *object : Named("Revive Prompt")) {
        if (auto *revive = object->GetComponent<RevivePrompt>()) {
            revives.push_back(revive);
        }
    }
    ASSERT_EQ(revives.size(), 1u);
    RevivePrompt *revive = revives.front();
    GameObject *reviveObject = revive->owner_.Get();
    EXPECT_EQ(hud::Live<SpriteRenderer>(revive->kbReviveImage_), Below<SpriteRenderer>(reviveObject, "KBReviveImage"));
    EXPECT_EQ(hud::Live<SpriteRenderer>(revive->ctrlReviveImage_),
              Below<SpriteRenderer>(reviveObject, "CtrlReviveImage"));
    EXPECT_EQ(hud::Live<SpriteRenderer>(revive->kbPullImage_), Below<SpriteRenderer>(reviveObject, "KBPullImage"));
    EXPECT_EQ(hud::Live<SpriteRenderer>(revive->ctrlPullImage_), Below<SpriteRenderer>(reviveObject, "CtrlPullImage"));
    ExpectPlays(hud::Live<SpriteAnimator>(revive->kbReviveAnimator_), revive->keyboardReviveAnimName_);
    ExpectPlays(hud::Live<SpriteAnimator>(revive->ctrlReviveAnimator_), revive->controllerReviveAnimName_);
    ExpectPlays(hud::Live<SpriteAnimator>(revive->kbPullAnimator_), revive->keyboardPullAnimName_);
    ExpectPlays(hud::Live<SpriteAnimator>(revive->ctrlPullAnimator_), revive->controllerPullAnimName_);
    EXPECT_EQ(hud::Live<SoundPlayer>(revive->soundPlayer_), Below<SoundPlayer>(reviveObject, "PromptSoundPlayer"));
    EXPECT_EQ(hud::Live<PlayerPuppet>(revive->puppet_), puppet);

    // The level's two prompt volumes, each a trigger that binds its images, chimes and the camera pivot.
    for (const char *name : {"Deploy Prompt", "Return Prompt"}) {
        GameObject *object = Only(name);
        ASSERT_NE(object, nullptr);
        bool trigger = false;
        for (Component *component : object->components_) {
            auto *collider = dynamic_cast<Collider *>(component);
            trigger = trigger || (collider != nullptr && collider->isTrigger);
        }
        EXPECT_TRUE(trigger) << name;
    }
    ExpectPromptBound<DeployPrompt>(Only("Deploy Prompt"), "KBPromptImage", "CtrlPromptImage", true);
    ExpectPromptBound<ReturnPrompt>(Only("Return Prompt"), "KBPromptImage", "CtrlPromptImage", true);

    // The attack prompt, which no level places yet, set up in the hall as a level would set it up: its images are
    // bound and ride on the player.
    Prefab *attackPrefab = AssetManager::FindPrefab("Attack Prompt");
    ASSERT_NE(attackPrefab, nullptr);
    GameObject *attack = attackPrefab->Instantiate(0);
    ASSERT_NE(attack, nullptr);
    SceneManager::AddToScene(attack);
    attack->BroadcastOnLoad();
    attack->BroadcastOnInit();
    ExpectPromptBound<AttackPrompt>(attack, "KBAttackPromptImage", "CtrlAttackPromptImage", false);
    auto *attackPrompt = attack->GetComponent<AttackPrompt>();
    ASSERT_NE(attackPrompt, nullptr);
    GameObject *player = ObjectRegistry::FindByName("Player");
    for (SpriteRenderer *image : {attackPrompt->KeyboardImage(), attackPrompt->ControllerImage()}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetTransform()->GetParent(), &player->transform_) << "rides on the player";
    }

    // The report menu of the level's "UI Manager" (the pick-up pop-up) and what it finds below itself: "ReportGroup"
    // with "Report1" to "Report18", each with its "<name>Audio" recording, and "ReportTint"; each name once.
    GameObject *reportMenu = FindChild(ObjectRegistry::FindByName("UI Manager"), "ReportSelectMenu");
    ASSERT_NE(Require<ReportSelectMenu>(reportMenu), nullptr);
    GameObject *reportGroup = FindChild(reportMenu, "ReportGroup");
    ASSERT_NE(reportGroup, nullptr);
    for (int id = 1; id <= 18; ++id) {
        const std::string name = "Report" + std::to_string(id);
        SCOPED_TRACE(name);
        GameObject *report = FindChild(reportGroup, name);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(Named(name).size(), 1u);
        auto *recording = RequireChild<SoundPlayer>(report, name + "Audio");
        ASSERT_NE(recording, nullptr);
        EXPECT_FALSE(recording->sounds.empty()) << "sound 0 is the recording";
        EXPECT_EQ(Named(name + "Button").size(), 1u);
    }
    EXPECT_NE(FindChild(reportGroup, "ReportTint"), nullptr);
    EXPECT_EQ(Named("ReportTint").size(), 1u);
    EXPECT_EQ(Named("ReportGroup").size(), 1u);
}

// The hall's two prompt volumes meet the puppet through the shipped collision matrix: the ridden puppet standing in
// the deploy prompt's volume shows it and not the return prompt; sent out into the return prompt's volume it shows
// that one.
TEST_F(HudContent, TheHallsPromptVolumesShowForThePuppetStandingInThem) {
    LoadListed("\\LanternHall.scn");
    CollisionManager::LoadCollisionMatrix();
    const float savedScale = TimeScale;
    TimeScale = 1.0f;
    GameObject *puppetObject = ObjectRegistry::FindByName("Puppet");
    ASSERT_NE(puppetObject, nullptr);
    PlayerPuppet *puppet = puppetObject->GetComponent<PlayerPuppet>();
    ASSERT_NE(puppet, nullptr);
    ASSERT_FALSE(puppet->isDeployed_) << "the level starts with the player riding";
    GameObject *deployObject = Only("Deploy Prompt");
    GameObject *returnObject = Only("Return Prompt");
    ASSERT_NE(deployObject, nullptr);
    ASSERT_NE(returnObject, nullptr);
    auto *deploy = deployObject->GetComponent<DeployPrompt>();
    auto *ret = returnObject->GetComponent<ReturnPrompt>();
    ASSERT_NE(deploy, nullptr);
    ASSERT_NE(ret, nullptr);

    // Both volumes stand off the start; nothing shows there.
    GameStates::RunFixedStep();
    EXPECT_FALSE(deploy->shown_);
    EXPECT_FALSE(ret->shown_);

    const auto standIn = [&](GameObject *volume) {
        const Vector3D floor = volume->transform_.GetPosition();
        puppetObject->transform_.SetPosition(Vector3D(floor.x, floor.y + 1.2f, floor.z));
        GameStates::RunFixedStep();
    };
    standIn(deployObject);
    EXPECT_TRUE(deploy->shown_) << "the ridden puppet in the deploy prompt's volume";
    EXPECT_FALSE(ret->shown_);
    puppet->isDeployed_ = true;
    standIn(returnObject);
    EXPECT_TRUE(ret->shown_) << "the deployed puppet in the return prompt's volume";
    EXPECT_FALSE(deploy->shown_);
    TimeScale = savedScale;
    CollisionManager::CollisionMatrix.clear();
}

// Garden Walk, which has no player or puppet, carries the HUD too: its names are there, and the components that
// find no one to watch stay idle.
TEST_F(HudContent, GardenWalkCarriesTheHud) {
    // A fixture the game no longer lists, staged after the hall.
    ASSERT_TRUE(testing_support::ListSceneAfter("LanternHall", "Assets\\Scenes\\GardenWalk.scn"));
    const std::string output = LoadListed("\\GardenWalk.scn");
    ASSERT_NE(output.find("Successfully loaded scene : Garden Walk\n"), std::string::npos) << output;
    for (const char *name :
         {"PlayerHealthBar", "BarOuter", "BarSub", "BarInner", "ScreenFlashEffect", "SimpleDistancePivot",
          "SimpleDistanceDisplay", "PuppetIndicatorVisuals", "Revive Prompt"}) {
        EXPECT_NE(Only(name), nullptr) << name;
    }
    GameObject *barObject = Only("PlayerHealthBar");
    ASSERT_NE(barObject, nullptr);
    auto *bar = barObject->GetComponent<PlayerHealthbarController>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->SubBar(), RequireChild<SpriteRenderer>(barObject, "BarSub"));
    EXPECT_EQ(hud::Live<PlayerCharacter>(bar->player_), nullptr) << "no player to follow";
    auto *revive = RequireChild<RevivePrompt>(ObjectRegistry::FindByName("HUD"), "Revive Prompt");
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(hud::Live<PlayerPuppet>(revive->puppet_), nullptr);
}

// Every sprite of the staged prefabs and of the staged scenes (as their files hold them, before any set-up) names a
// slot of the texture list whose picture loaded; an animated one's clips play sheets of the list too, the first of
// them the sprite's own picture.
TEST_F(HudContent, EverySpriteOfTheStagedScenesAndPrefabsNamesAListedSlotThatLoaded) {
    EXPECT_EQ(LoadTextureList(), "") << "every listed picture reads";
    std::size_t checked = 0;
    const auto check = [&checked](GameObject *root, const std::string &where) {
        std::vector<std::pair<std::string, SpriteRenderer *>> sprites;
        CollectSprites(root, where, sprites);
        for (const auto &[object, sprite] : sprites) {
            SCOPED_TRACE(object);
            ++checked;
            const uint32_t slot = sprite->indexSprite.textureIndex;
            ASSERT_LT(slot, static_cast<uint32_t>(VulkanTexture::kListedSlots)) << "a listed slot";
            const VulkanTexture &texture = TextureSlots[slot];
            EXPECT_EQ(texture.slotIndex, static_cast<int32_t>(slot)) << "listed";
            EXPECT_NE(texture.ddsData, nullptr) << "slot " << slot << " loaded";
            GameObject *owner = sprite->owner_.Get();
            auto *animator = owner != nullptr ? owner->GetComponent<SpriteAnimator>() : nullptr;
            if (animator == nullptr) {
                continue;
            }
            ASSERT_FALSE(animator->animatorClips.empty());
            for (const SpriteAnimatorClip &listed : animator->animatorClips) {
                const SpriteAnimation *clip = AssetManager::FindSpriteAnimation(listed.spriteAnimationName);
                ASSERT_NE(clip, nullptr) << listed.spriteAnimationName;
                ASSERT_LT(clip->textureID, static_cast<uint32_t>(VulkanTexture::kListedSlots));
                EXPECT_NE(TextureSlots[clip->textureID].ddsData, nullptr) << listed.spriteAnimationName;
            }
            EXPECT_EQ(AssetManager::FindSpriteAnimation(animator->animatorClips.front().spriteAnimationName)->textureID,
                      slot)
                << "the sprite shows its clip's sheet";
        }
    };
    for (const auto &[uid, prefab] : AssetManager::PrefabMap) {
        ASSERT_NE(prefab->root_, nullptr) << prefab->GetName();
        check(prefab->root_, "prefab " + prefab->GetName());
    }
    const std::size_t inPrefabs = checked;
    for (const std::string &path : SceneManager::ScenePaths) {
        std::ifstream in = Serializer::OpenFile(path);
        ASSERT_TRUE(in.is_open()) << path;
        testing_support::CaptureOutput();
        Scene *scene = nullptr;
        {
            const ReadContext::FileScope reading(path, in);
            scene = Serializer::ReadScene(in);
        }
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << path;
        ASSERT_NE(scene, nullptr) << path;
        const std::size_t before = checked;
        check(scene->root_, path);
        // Each level carries the HUD's twelve sprites (the menu and the intro have their own, and no HUD).
        const std::string name = SceneManager::SceneNameFromPath(path);
        if (name == "LanternHall" || name == "CombatLevel") {
            EXPECT_GE(checked - before, 12u) << path;
        }
        MemoryPool::Delete(scene);
    }
    // The HUD's twelve, the three prompts' two each and the puppet's gauge.
    EXPECT_GE(inPrefabs, 19u);
}

} // namespace

// ---- The menus' names, resolved where the UI manager, the puppet and the cutscene manager look them up, and the
// settings' value labels as the UI manager wires the sliders.
namespace {

class MenuContent : public HudContent {};

// The direct child of the object with the name, or null.
GameObject *ChildOf(GameObject *parent, const std::string &name) {
    Transform *child = parent != nullptr ? parent->transform_.FindChild(name, false) : nullptr;
    return child != nullptr ? child->GetGameObject() : nullptr;
}

std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

TEST_F(MenuContent, TheMainMenuHoldsEveryNameTheUiManagerLooksUpUnderItsRoot) {
    const std::string output = LoadListed("\\MainMenu.scn");
    ASSERT_NE(output.find("Successfully loaded scene : MainMenu\n"), std::string::npos) << output;
    GameObject *root = Only(kUIManagerObjectName);
    ASSERT_NE(root, nullptr);
    // The twelve screens are the root's children.
    for (const char *screen : kMenuScreens) {
        EXPECT_NE(ChildOf(root, screen), nullptr) << screen;
    }
    // The root's own parts with what the manager binds of them.
    EXPECT_NE(Require<SpriteRenderer>(ChildOf(root, MenuChild::kFade)), nullptr);
    EXPECT_NE(Require<SoundPlayer>(ChildOf(root, MenuChild::kClickSound)), nullptr);
    EXPECT_NE(Require<SoundPlayer>(ChildOf(root, MenuChild::kHoverSound)), nullptr);
    EXPECT_NE(ChildOf(root, MenuChild::kLeftSelector), nullptr);
    EXPECT_NE(ChildOf(root, MenuChild::kRightSelector), nullptr);
    // The credits' pages and buttons, the how-to-play pages and the two knobs, each under its screen.
    GameObject *credits = ChildOf(root, MenuScreen::kCredits);
    for (const char *name : {MenuChild::kCreditPage0, MenuChild::kCreditPage1, MenuChild::kCreditPage2}) {
        EXPECT_NE(Require<SpriteRenderer>(ChildOf(credits, name)), nullptr) << name;
    }
    for (const char *name : {MenuChild::kNextButton, MenuChild::kPrevButton, MenuChild::kBackButton}) {
        EXPECT_NE(Require<Button>(ChildOf(credits, name)), nullptr) << name;
    }
    GameObject *howTo = ChildOf(root, MenuScreen::kHowToPlay);
    for (const char *name : {MenuChild::kHowToPlayController, MenuChild::kHowToPlayKeyboard}) {
        EXPECT_NE(Require<SpriteRenderer>(ChildOf(howTo, name)), nullptr) << name;
    }
    GameObject *settings = ChildOf(root, MenuScreen::kSettings);
    for (const char *name : {MenuChild::kGammaSlider, MenuChild::kVolumeSlider}) {
        GameObject *knob = ChildOf(settings, name);
        EXPECT_NE(Require<Button>(knob), nullptr) << name;
        EXPECT_NE(Require<SliderController>(knob), nullptr) << name;
    }
}

// Each knob shows the value it edits with two decimals, the gamma's and the master volume's, once the manager has
// wired it, in the main menu and in a level's settings alike.
class MenuSliderLabels : public MenuContent, public testing::WithParamInterface<const char *> {
protected:
    void TearDown() override {
        GraphicsSettings::Live().gammaCorrection = 2.2f;
        SoundSystem::MasterVolume = 1.0f;
        MenuContent::TearDown();
    }
};

TEST_P(MenuSliderLabels, ShowTheValuesTheyEditWithTwoDecimals) {
    const std::string output = LoadListed(GetParam());
    ASSERT_NE(output.find("Successfully loaded scene"), std::string::npos) << output;
    GraphicsSettings::Live().gammaCorrection = 2.6f;
    SoundSystem::MasterVolume = 0.25f;
    testing_support::CaptureOutput();
    UIManager::Init();
    testing_support::TakeCapturedOutput();
    GameObject *settings = UIManager::FindUnderRoot(MenuScreen::kSettings);
    ASSERT_NE(settings, nullptr);
    for (const auto &[name, shown] :
         {std::pair{MenuChild::kGammaSlider, "2.60"}, std::pair{MenuChild::kVolumeSlider, "0.25"}}) {
        auto *slider = Require<SliderController>(ChildOf(settings, name));
        ASSERT_NE(slider, nullptr) << name;
        ASSERT_NE(slider->target, nullptr) << name << " wired";
        auto *label = Require<FontRenderer>(Only(slider->fontObjName));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->textMultiline.text, shown) << name;
        EXPECT_EQ(TwoDecimals(*slider->target), shown) << name << ": the label shows the value edited";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, MenuSliderLabels, testing::Values("\\MainMenu.scn", "\\LanternHall.scn"));

TEST_F(MenuContent, TheLevelsCameraPivotIsTheOnlyObjectOfItsName) {
    LoadListed("\\LanternHall.scn");
    EXPECT_NE(Require<CameraPivot>(Only("CameraPivot")), nullptr) << "the puppet finds the pivot by name";
}

TEST_F(MenuContent, TheIntrosSkipGaugeHangsUnderTheCutsceneManagersSkip) {
    LoadListed("\\IntroCutscene.scn");
    GameObject *cutscene = Only("Cutscene");
    ASSERT_NE(cutscene, nullptr);
    GameObject *skip = ChildOf(cutscene, CutsceneChild::kSkip);
    ASSERT_NE(skip, nullptr) << "the manager's Skip descendant";
    EXPECT_NE(Require<SpriteRenderer>(ChildOf(skip, CutsceneChild::kSkipGauge)), nullptr);
}

} // namespace
