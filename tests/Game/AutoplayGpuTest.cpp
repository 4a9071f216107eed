// The demo played by its autoplay script on a copy of the staged content, headless on a 320 x 180 screen with the
// validation layer on: at every checkpoint the play area holds what the script did by then (clips, flags, the
// dummies' hit points, the time scale, positions the physics moved), the characters' sounds were played by their
// indices, read-backs of the level camera's image show the player and the puppet where they stand, and the regen
// zone glowing round the dead puppet and gone once it stood up again or came back with the player. The game
// ends without a critical report and with the watch map as it was before it started.
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "Platform/Headless.h"
#include "Platform/Win32.h"
#include "tests/support/AutoplayGpuFixture.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tools/autoplay/AutoplayCheckpoints.h"
#include "tools/autoplay/AutoplayRun.h"
#include "tools/autoplay/AutoplayScene.h"
#include "tools/autoplay/AutoplayScript.h"
#include "tools/demo_scenes/PlayAreaLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Plays of the sound file below "Sounds\" (the sound list's name) recorded so far.
int Plays(const std::string &sound) {
    const testing_support::RecordingAudioSystem *recorder = testing_support::AutoplayGpuFixture::Recorder;
    if (recorder == nullptr) {
        return 0;
    }
    std::set<std::string> ids;
    for (const std::string &line : recorder->log) {
        const std::size_t arrow = line.find(" -> ");
        if (line.rfind("CreateSound ", 0) == 0 && arrow != std::string::npos &&
            line.find("Sounds\\" + sound + ".ogg") != std::string::npos) {
            ids.insert(line.substr(arrow + 4));
        }
    }
    int plays = 0;
    for (const std::string &line : recorder->log) {
        if (line.rfind("Play ", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string id;
            words >> id;
            plays += ids.count(id) != 0 ? 1 : 0;
        }
    }
    return plays;
}

bool Has(const std::vector<std::string> &clips, const std::string &clip) {
    for (const std::string &name : clips) {
        if (name == clip) {
            return true;
        }
    }
    return false;
}

// The mean brightness of a 5 x 5 block of the read-back image around the pixel where the world point is seen by
// the camera object; -1 when the point is behind the camera or off the image.
float BrightnessAt(const std::vector<uint8_t> &pixels, uint32_t width, uint32_t height, GameObject *camera, float fov,
                   const Vector3D &point) {
    const Vector3D eye = camera->transform_.GetPosition();
    const Vector3D forward = camera->transform_.GetForward();
    const Vector3D up = camera->transform_.GetUp();
    const Vector3D d = point - eye;
    const float depth = d.Dot(forward);
    if (depth <= 0.1f) {
        return -1.0f;
    }
    // The points looked at stand on the camera's vertical centre plane: only the height moves them on the image.
    const float t = std::tan(fov * 0.5f * 3.1415927f / 180.0f);
    const float rowF = height * 0.5f - d.Dot(up) / (depth * t) * height * 0.5f;
    const int column = static_cast<int>(width / 2);
    const int row = static_cast<int>(rowF);
    if (row < 2 || row + 2 >= static_cast<int>(height)) {
        return -1.0f;
    }
    float sum = 0.0f;
    for (int y = row - 2; y <= row + 2; ++y) {
        for (int x = column - 2; x <= column + 2; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
            sum += (pixels[at] + pixels[at + 1] + pixels[at + 2]) / 3.0f;
        }
    }
    return sum / 25.0f;
}

// The pixels of two read-back images whose colours differ by more than a faint step.
int ChangedPixels(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    int changed = 0;
    for (std::size_t at = 0; at + 3 < a.size() && at + 3 < b.size(); at += 4) {
        const int d = std::abs(a[at] - b[at]) + std::abs(a[at + 1] - b[at + 1]) + std::abs(a[at + 2] - b[at + 2]);
        changed += d > 24 ? 1 : 0;
    }
    return changed;
}

// The particle systems of the regen zone: the floor glow of the "RegenZone" object and the player's four regen
// effects placed at the dead puppet.
std::vector<Component *> RegenZoneSystems() {
    std::vector<Component *> systems;
    if (GameObject *zone = ObjectRegistry::FindByName("RegenZone")) {
        if (auto *glow = zone->GetComponent<ParticleSystem>()) {
            systems.push_back(glow);
        }
    }
    GameObject *player = ObjectRegistry::FindByName("Player");
    PlayerCharacter *character = player != nullptr ? player->GetComponent<PlayerCharacter>() : nullptr;
    if (character != nullptr) {
        for (auto *list : {&character->regenPermParticles_, &character->regenActiveParticles_,
                           &character->regenInactiveParticles_, &character->regenIncreasedParticles_}) {
            for (ObjectRef<Component> &reference : *list) {
                if (Component *system = reference.Get()) {
                    systems.push_back(system);
                }
            }
        }
    }
    return systems;
}

// The screen-space pictures and texts of the HUD: the revive prompt stands over the dead puppet and its zone, and the
// dead-puppet overlay washes over everything, so the zone's read-back is taken without them.
std::vector<Component *> HudPictures() {
    std::vector<Component *> pictures;
    std::vector<GameObject *> open;
    if (GameObject *hud = ObjectRegistry::FindByName("HUD")) {
        open.push_back(hud);
    }
    while (!open.empty()) {
        GameObject *object = open.back();
        open.pop_back();
        for (Component *component : object->components_) {
            auto *sprite = dynamic_cast<SpriteRenderer *>(component);
            auto *text = dynamic_cast<FontRenderer *>(component);
            if ((sprite != nullptr && !sprite->worldSpace) || (text != nullptr && text->isScreenSpace)) {
                pictures.push_back(component);
            }
        }
        for (Transform *child : object->transform_.children_) {
            if (GameObject *childObject = child->GetGameObject()) {
                open.push_back(childObject);
            }
        }
    }
    return pictures;
}

// What the regen zone adds to the image: two frames drawn with time standing still (no motion, no particle born or
// moved), the first as the game has the zone, the second with the zone's particle systems switched off; the count of
// pixels they differ in. The checkpoint's last frame ran with the manual clock's step set to 0, so the first still
// frame has no time. The HUD's screen pictures are off for both frames.
int RegenZonePixels(long frameMilliseconds) {
    const std::vector<Component *> systems = RegenZoneSystems();
    if (systems.size() < 5) {
        return -1;
    }
    std::vector<std::pair<Component *, bool>> pictures;
    for (Component *picture : HudPictures()) {
        pictures.emplace_back(picture, picture->isEnabled);
        picture->isEnabled = false;
    }
    struct Restore {
        std::vector<std::pair<Component *, bool>> &pictures;
        ~Restore() {
            for (auto &[picture, enabled] : pictures) {
                picture->isEnabled = enabled;
            }
        }
    } restore{pictures};
    std::vector<uint8_t> shown;
    std::vector<uint8_t> hidden;
    uint32_t width = 0;
    uint32_t height = 0;
    GameStateManager::RunPass();
    if (!VulkanCore::ReadScreenPixels(shown, width, height)) {
        return -1;
    }
    std::vector<bool> enabled;
    for (Component *system : systems) {
        enabled.push_back(system->isEnabled);
        system->isEnabled = false;
    }
    // This pass still runs without time; it gives the replay's next frame its normal step again.
    platform::headless::SetFrameTime(frameMilliseconds);
    GameStateManager::RunPass();
    const bool read = VulkanCore::ReadScreenPixels(hidden, width, height);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->isEnabled = enabled[i];
    }
    return read ? ChangedPixels(shown, hidden) : -1;
}

class Autoplay : public testing_support::AutoplayGpuFixture {};

TEST_F(Autoplay, TheLanternHallScriptPlaysTheDemoCheckpointByCheckpoint) {
    const fs::path script =
        fs::path(std::getenv("LUMENWICK_SOURCE_DIR")) / "tools" / "autoplay" / "LanternHall.autoplay";
    autoplay::Script events;
    std::string error;
    ASSERT_TRUE(autoplay::ReadScript(script.string(), events, error)) << error;
    ASSERT_FALSE(events.HasAwaits()) << "its checkpoints are the table's";
    const std::size_t watchersBefore = ObjectRefWatchMap::TotalCount();

    testing_support::CaptureOutput();
    autoplay::StartGame(autoplay::Settings{});
    ASSERT_NE(Recorder, nullptr) << "the game made its audio layer through the maker";
    autoplay::Replay replay(events);
    const autoplay::Snapshot start = autoplay::Take(0);
    ASSERT_TRUE(start.found);

    std::map<std::string, autoplay::Snapshot> at;
    std::map<std::string, std::map<std::string, int>> sounds;
    bool nanSeen = false;
    std::string nanWhere;
    // What the read-backs found: the brightness where the characters stand with their models drawn and without.
    struct Lit {
        float playerOn = -1.0f, playerOff = -1.0f, puppetOn = -1.0f, puppetOff = -1.0f;
    };
    std::map<std::string, Lit> lit;
    const std::set<std::string> readBacks = {"rode forward", "sent out"};
    // The regen zone's read-backs: while the puppet is down and after it stood up again or came back with the player.
    const std::set<std::string> zoneReadBacks = {"killed in the box", "reviving", "revived", "respawned"};
    std::map<std::string, int> zonePixels;
    std::map<std::string, float> zoneToPuppet;
    const std::vector<std::string> tracked = {"Characters\\Player\\01_Jump",
                                              "Characters\\Player\\06_LightAttackGrunt",
                                              "Characters\\Player\\07_LightAttackSwing",
                                              "Characters\\Puppet\\00_Swipe",
                                              "Characters\\Puppet\\02_HeavyAttack1",
                                              "Characters\\Puppet\\07_DashLaunch",
                                              "Characters\\Puppet\\09_Death",
                                              "Characters\\Puppet\\12_PullExplosion",
                                              "Characters\\Puppet\\14_Hi5",
                                              "Characters\\Player\\19_Death",
                                              "Characters\\Player\\02_Mount",
                                              "Characters\\Puppet\\11_CallbackExplosion"};

    for (const autoplay::Checkpoint &checkpoint : autoplay::Checkpoints()) {
        const bool zoneReadBack = zoneReadBacks.count(checkpoint.name) != 0;
        while (replay.Frame() < checkpoint.frame) {
            if (zoneReadBack && replay.Frame() + 1 == checkpoint.frame) {
                platform::headless::SetFrameTime(0);
            }
            replay.RunFrame();
            for (const char *name : {"Player", "Puppet", "Dummy 1", "Dummy 2", "Dummy 3"}) {
                GameObject *object = ObjectRegistry::FindByName(name);
                const Vector3D p = object != nullptr ? object->transform_.GetPosition() : Vector3D();
                if (!nanSeen && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
                    nanSeen = true;
                    nanWhere = std::string(name) + " at frame " + std::to_string(replay.Frame());
                }
            }
        }
        at[checkpoint.name] = autoplay::Take(replay.Frame());
        for (const std::string &sound : tracked) {
            sounds[checkpoint.name][sound] = Plays(sound);
        }
        if (zoneReadBack) {
            zonePixels[checkpoint.name] = RegenZonePixels(autoplay::Settings{}.frameMilliseconds);
            GameObject *zone = ObjectRegistry::FindByName("RegenZone");
            ASSERT_NE(zone, nullptr);
            const Vector3D d =
                zone->transform_.GetPosition() - ObjectRegistry::FindByName("Puppet")->transform_.GetPosition();
            zoneToPuppet[checkpoint.name] = std::sqrt(d.x * d.x + d.z * d.z);
        }
        if (readBacks.count(checkpoint.name) != 0) {
            GameObject *camera = ObjectRegistry::FindByName("Camera");
            ASSERT_NE(camera, nullptr);
            const float fov = camera->GetComponent<VulkanCamera>()->fov;
            // The player's chest, above his capsule's centre, and the puppet's centre.
            const Vector3D player =
                ObjectRegistry::FindByName("Player")->transform_.GetPosition() + Vector3D(0.0f, 0.5f, 0.0f);
            const Vector3D puppet = ObjectRegistry::FindByName("Puppet")->transform_.GetPosition();
            std::vector<uint8_t> pixels;
            uint32_t width = 0;
            uint32_t height = 0;
            ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
            ASSERT_EQ(width, 320u);
            ASSERT_EQ(height, 180u);
            Lit &l = lit[checkpoint.name];
            l.playerOn = BrightnessAt(pixels, width, height, camera, fov, player);
            l.puppetOn = BrightnessAt(pixels, width, height, camera, fov, puppet);
            // One drawn frame without the two models, then they are drawn again.
            const std::vector<VulkanRenderer *> renderers = autoplay::CharacterModels();
            ASSERT_EQ(renderers.size(), 2u);
            for (VulkanRenderer *renderer : renderers) {
                renderer->isEnabled = false;
            }
            replay.RunFrame();
            ASSERT_TRUE(VulkanCore::ReadScreenPixels(pixels, width, height));
            l.playerOff = BrightnessAt(pixels, width, height, camera, fov, player);
            l.puppetOff = BrightnessAt(pixels, width, height, camera, fov, puppet);
            for (VulkanRenderer *renderer : renderers) {
                renderer->isEnabled = true;
            }
        }
    }
    replay.RunTo(replay.LastEventFrame() + 1);
    EXPECT_TRUE(replay.Finished());
    {
        // The picture of the last frame as the autoplay's --shots writes it: the screen's size and its pixels in
        // red, green, blue order.
        std::vector<uint8_t> screen;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE(VulkanCore::ReadScreenPixels(screen, width, height));
        const fs::path shot = dir_->Path() / "last.ppm";
        ASSERT_TRUE(autoplay::WriteFrame(shot.string()));
        std::ifstream file(shot, std::ios::binary);
        const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_EQ(contents.size(), header.size() + std::size_t{width} * height * 3);
        EXPECT_EQ(contents.substr(0, header.size()), header);
        std::size_t mismatched = 0;
        std::set<uint32_t> colours;
        for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
            const auto *rgb = reinterpret_cast<const uint8_t *>(contents.data() + header.size() + i * 3);
            mismatched += rgb[0] != screen[i * 4 + 2] || rgb[1] != screen[i * 4 + 1] || rgb[2] != screen[i * 4];
            colours.insert(uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]);
        }
        EXPECT_EQ(mismatched, 0u) << "every pixel as the screen holds it";
        EXPECT_GT(colours.size(), 100u) << "a drawn frame, not a cleared one";
    }
    const std::vector<platform::headless::MessageBoxRecord> boxes = platform::headless::CapturedMessageBoxes();
    autoplay::StopGame();
    const std::string output = testing_support::TakeCapturedOutput();

    EXPECT_FALSE(nanSeen) << nanWhere;
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir_->Path() / "Documents" / "Tolvanes" / "ErrorLog.txt")) << "no critical report";
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watchersBefore) << "the watch map as it was before the game";
    EXPECT_TRUE(MemoryPool::Pages.empty());

    // The start: the player rides the standing puppet.
    EXPECT_TRUE(start.riding);
    EXPECT_FALSE(start.deployed);
    EXPECT_NEAR(start.puppet.z, demo::kPuppetStart.z, 0.05f);
    for (float hp : start.dummyHp) {
        EXPECT_FLOAT_EQ(hp, demo::kDummyHp);
    }
    EXPECT_TRUE(start.killBoxActive);
    EXPECT_FALSE(start.regenZoneShown);

    const autoplay::Snapshot &rode = at["rode forward"];
    EXPECT_TRUE(rode.riding);
    EXPECT_TRUE(Has(rode.playerClips, PlayerClip::kRiding));
    EXPECT_TRUE(Has(rode.puppetClips, PuppetClip::kMoveDefense));
    EXPECT_GT(rode.puppet.z, start.puppet.z + 0.3f) << "the ridden puppet walked forward";
    EXPECT_NEAR(rode.puppet.x, start.puppet.x, 0.05f);

    const autoplay::Snapshot &jumped = at["jumped"];
    EXPECT_GT(jumped.puppet.y, rode.puppet.y + 0.05f) << "the puppet jumped with its rider";
    EXPECT_TRUE(jumped.riding);

    const autoplay::Snapshot &dashing = at["dashing"];
    EXPECT_TRUE(dashing.deployed);
    EXPECT_TRUE(dashing.dashing);
    EXPECT_FALSE(dashing.riding);
    EXPECT_TRUE(Has(dashing.puppetClips, PuppetClip::kChargeToDash));
    EXPECT_TRUE(Has(dashing.playerClips, PlayerClip::kLaunchPuppet));
    EXPECT_GT(dashing.puppet.z, jumped.puppet.z + 1.0f) << "the dash carried the puppet away from the player";
    EXPECT_GE(sounds["dashing"]["Characters\\Puppet\\07_DashLaunch"], 1);

    const autoplay::Snapshot &out = at["sent out"];
    EXPECT_TRUE(out.deployed);
    EXPECT_FALSE(out.dashing);
    EXPECT_LT(out.player.z, out.puppet.z - 2.0f) << "the player stayed behind";
    EXPECT_LT(out.puppet.z + 0.6f, demo::kDummyStarts[0].z) << "the dash ended in front of the first dummy";

    const autoplay::Snapshot &combo = at["light combo"];
    EXPECT_LT(combo.dummyHp[0], demo::kDummyHp) << "the light combo hit the first dummy";
    EXPECT_LT(combo.dummyHp[1], demo::kDummyHp);
    EXPECT_GT(combo.comboGauge, 0.0f);
    EXPECT_GE(sounds["light combo"]["Characters\\Puppet\\00_Swipe"], 2);
    EXPECT_GE(sounds["light combo"]["Characters\\Player\\07_LightAttackSwing"], 2);

    const autoplay::Snapshot &heavy = at["heavy attack"];
    EXPECT_TRUE(Has(heavy.puppetClips, PuppetClip::kHeavyAttack2));
    EXPECT_LT(heavy.dummyHp[0], combo.dummyHp[0]) << "the heavy attack hit the first dummy again";
    EXPECT_FLOAT_EQ(heavy.comboGauge, 100.0f);
    EXPECT_GE(sounds["heavy attack"]["Characters\\Puppet\\02_HeavyAttack1"], 1);
    EXPECT_GT(heavy.dummyHp[0], 0.0f) << "the dummies are worn, not destroyed";
    EXPECT_FLOAT_EQ(heavy.dummyHp[2], demo::kDummyHp) << "the third dummy stood out of reach";

    // Whatever hits them, the dummies stay in the hall: inside its walls and below their tops.
    for (const auto &[name, snapshot] : at) {
        SCOPED_TRACE(name);
        ASSERT_EQ(snapshot.dummies.size(), 3u);
        for (const Vector3D &dummy : snapshot.dummies) {
            EXPECT_LT(std::fabs(dummy.x), 10.0f);
            EXPECT_LT(std::fabs(dummy.z), 10.0f);
            EXPECT_LT(dummy.y, 3.0f);
            EXPECT_GT(dummy.y, 0.0f);
        }
    }

    const autoplay::Snapshot &hi5 = at["hi-5"];
    EXPECT_TRUE(hi5.inHi5Pose);
    EXPECT_LT(hi5.timeScale, 0.2f) << "the hi-5 slows the game";
    EXPECT_TRUE(hi5.riding) << "the pull ended on the puppet";
    EXPECT_FLOAT_EQ(hi5.comboGauge, 0.0f) << "the pull explosion spent the gauge";
    EXPECT_GT(hi5.player.z, out.player.z + 2.0f) << "the pull carried the player to the puppet";

    const autoplay::Snapshot &after = at["hi-5 over"];
    EXPECT_FALSE(after.inHi5Pose);
    EXPECT_FLOAT_EQ(after.timeScale, 1.0f);
    EXPECT_TRUE(after.riding);

    const autoplay::Snapshot &again = at["sent out again"];
    EXPECT_TRUE(again.deployed);
    EXPECT_FALSE(again.riding);
    const autoplay::Snapshot &back = at["called back"];
    EXPECT_TRUE(back.riding) << "the call-back ended on the puppet";
    EXPECT_TRUE(Has(back.playerClips, PlayerClip::kRiding));
    EXPECT_NEAR(back.puppet.x, back.player.x, 0.1f);
    EXPECT_NEAR(back.puppet.z, back.player.z, 0.1f);
    EXPECT_GE(sounds["called back"]["Characters\\Puppet\\11_CallbackExplosion"], 1);

    const autoplay::Snapshot &pulled = at["pulled"];
    EXPECT_TRUE(pulled.riding) << "the pull ended on the puppet";
    EXPECT_FALSE(pulled.inHi5Pose) << "without the gauge no hi-5";
    EXPECT_FLOAT_EQ(pulled.timeScale, 1.0f);

    const autoplay::Snapshot &boxed = at["killed in the box"];
    EXPECT_TRUE(boxed.puppetDead);
    EXPECT_TRUE(boxed.puppetDown);
    EXPECT_FALSE(boxed.riding);
    EXPECT_FALSE(boxed.killBoxActive) << "the kill box acts once";
    EXPECT_TRUE(boxed.regenZoneShown);
    EXPECT_GT(boxed.puppet.x + 0.6f, demo::kKillBoxLow.x - 0.3f) << "the puppet reached the box";
    EXPECT_FLOAT_EQ(boxed.playerHp, 100.0f) << "the kill box spares the player";
    EXPECT_GE(sounds["killed in the box"]["Characters\\Puppet\\09_Death"], 1);

    const autoplay::Snapshot &reviving = at["reviving"];
    EXPECT_TRUE(reviving.puppetDead);
    EXPECT_GT(reviving.puppetHp, 50.0f) << "the taps revive fast";
    EXPECT_TRUE(Has(reviving.playerClips, PlayerClip::kRevivingPuppetFast));

    const autoplay::Snapshot &revived = at["revived"];
    EXPECT_FALSE(revived.puppetDead);
    EXPECT_FALSE(revived.puppetDown);
    EXPECT_FLOAT_EQ(revived.puppetHp, 100.0f);
    EXPECT_FALSE(revived.regenZoneShown);
    EXPECT_TRUE(revived.riding);

    const autoplay::Snapshot &fell = at["fell into the pit"];
    EXPECT_TRUE(fell.playerDead);
    EXPECT_TRUE(fell.puppetDead);
    EXPECT_GT(fell.player.x, demo::kPitLow.x) << "over the east edge";
    EXPECT_LT(fell.timeScale, 1.0f) << "the player's death slows the game";
    EXPECT_GE(sounds["fell into the pit"]["Characters\\Player\\19_Death"], 1);

    const autoplay::Snapshot &respawned = at["respawned"];
    EXPECT_FALSE(respawned.playerDead);
    EXPECT_FLOAT_EQ(respawned.playerHp, 100.0f);
    // The puppet that died in the pit comes back with him, standing at the checkpoint's respawn point, and he
    // rides it again: his own place is the saddle's, a little behind and above the puppet.
    EXPECT_FALSE(respawned.puppetDead);
    EXPECT_FALSE(respawned.puppetDown);
    EXPECT_FLOAT_EQ(respawned.puppetHp, 100.0f);
    EXPECT_TRUE(respawned.riding);
    EXPECT_NEAR(respawned.puppet.x, demo::kRespawnPoint.x, 0.05f) << "back at the checkpoint";
    EXPECT_NEAR(respawned.puppet.z, demo::kRespawnPoint.z, 0.05f);
    EXPECT_NEAR(respawned.player.x, demo::kRespawnPoint.x, 0.05f) << "in the saddle";
    EXPECT_NEAR(respawned.player.z, demo::kRespawnPoint.z, 0.2f);
    EXPECT_GT(respawned.player.y, respawned.puppet.y);
    EXPECT_FALSE(respawned.regenZoneShown) << "the respawn takes the dead puppet's zone marker away";
    EXPECT_FLOAT_EQ(respawned.timeScale, 1.0f);

    // The read-backs: where the player and the puppet stand their models light the image; without the models
    // the same pixels show what is behind them.
    for (const auto &[name, l] : lit) {
        SCOPED_TRACE(name);
        ASSERT_GE(l.playerOn, 0.0f) << "the player is in view";
        ASSERT_GE(l.puppetOn, 0.0f) << "the puppet is in view";
        EXPECT_GT(std::fabs(l.playerOn - l.playerOff), 12.0f) << l.playerOn << " with the model, " << l.playerOff;
        EXPECT_GT(std::fabs(l.puppetOn - l.puppetOff), 12.0f) << l.puppetOn << " with the model, " << l.puppetOff;
    }
    EXPECT_EQ(lit.size(), readBacks.size());

    // While the puppet lies dead its regen zone glows on the floor around it; once it stood up, and after the
    // respawn, nothing of the zone is drawn. (The pit's zone lies below the floor's edge, out of the respawned
    // camera's view: there the zone's own flag, checked above, shows it hidden.)
    for (const char *down : {"killed in the box", "reviving"}) {
        SCOPED_TRACE(down);
        EXPECT_GT(zonePixels[down], 40) << "the zone lights pixels";
        EXPECT_LT(zoneToPuppet[down], 0.5f) << "the zone lies round the puppet";
    }
    for (const char *up : {"revived", "respawned"}) {
        SCOPED_TRACE(up);
        EXPECT_EQ(zonePixels[up], 0) << "no pixel of the zone";
    }
}

// A steered run of the hall and its log: the steer turns and walks the ridden puppet up to a dummy off the straight
// line, the awaits are met as checkpoints, an await that cannot be met ends a run naming its line, and the log,
// replayed on a fresh start as nothing but events, meets every checkpoint at the same frame with the same hit-point
// trace.
TEST_F(Autoplay, ASteeredRunsLogReplaysItsCheckpointsAndHitPoints) {
    // The west pillar stands four units west of the start's line down the hall: riding straight on never takes the
    // player two units west.
    const char *text =
        R"(# The hall steered: ride to the west pillar, then to the second dummy; send the puppet out, swing.
await scene LanternHall 5
await running 5
steer "Pillar West"
await near "Pillar West" 4 300
steer "Dummy 2"
await near "Dummy 2" 2.5 300
steer none
0 buttondown left
12 buttonup left
await alive Dummy 3 5
30 buttondown left
31 buttonup left
40 buttondown left
41 buttonup left
50 buttondown left
51 buttonup left
60 buttondown left
61 buttonup left
await engaged 0
20 keydown W
21 keyup W
)";
    std::istringstream in(text);
    autoplay::Script script;
    std::string error;
    ASSERT_TRUE(autoplay::ParseScript(in, "steered.autoplay", script, error)) << error;

    testing_support::CaptureOutput();
    autoplay::StartGame(autoplay::Settings{});
    const Vector3D dummy = ObjectRegistry::FindByName("Dummy 2")->transform_.GetPosition();
    const Vector3D start = ObjectRegistry::FindByName("Player")->transform_.GetPosition();
    autoplay::Replay played(script);
    Vector3D pillar; // where the player stood once the pillar's await was met
    bool atPillar = false;
    while (!played.Finished()) {
        played.RunFrame();
        if (!atPillar && played.Met().size() >= 3) {
            atPillar = true;
            pillar = ObjectRegistry::FindByName("Player")->transform_.GetPosition();
        }
    }
    ASSERT_EQ(played.Failure(), "");
    const Vector3D reached = ObjectRegistry::FindByName("Player")->transform_.GetPosition();
    const std::vector<autoplay::MetAwait> met = played.Met();
    const std::vector<std::string> log = played.Log();
    const std::string trace = played.HitPointTrace();
    const int end = played.Frame();

    // An await that cannot be met ends the run after its frames, naming the script's line and the predicate.
    std::istringstream never("0 keyup W\nawait scene Nowhere 3\n0 keydown W\n");
    autoplay::Script waiting;
    ASSERT_TRUE(autoplay::ParseScript(never, "never.autoplay", waiting, error)) << error;
    autoplay::Replay timedOut(waiting);
    timedOut.RunTo(50);
    EXPECT_TRUE(timedOut.Finished());
    EXPECT_EQ(timedOut.Frame(), 3);
    EXPECT_EQ(timedOut.Failure(), "never.autoplay:2: await scene Nowhere: not met in 3 frames (frame 3)");
    autoplay::StopGame();

    ASSERT_EQ(met.size(), 6u);
    EXPECT_EQ(met[0].frame, 0) << "the hall is loaded before the first pass";
    EXPECT_GT(met[2].frame, 20) << "the ride to the pillar took frames";
    EXPECT_LT(pillar.x, start.x - 2.0f) << "the steer turned west, off the straight line";
    EXPECT_LT(std::hypot(reached.x - dummy.x, reached.z - dummy.z), 3.5f);
    // The trace starts with every character's hit points at frame 0; a later dummy line is a hit.
    bool dummyHit = false;
    std::istringstream traceLines(trace);
    for (std::string line; std::getline(traceLines, line);) {
        dummyHit = dummyHit || (line.rfind("# 0 ", 0) != 0 && line.find(" hp Dummy ") != std::string::npos);
    }
    EXPECT_TRUE(dummyHit) << "the swings hit a dummy:\n" << trace;
    const auto has = [&](const std::string &line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_TRUE(has("# " + std::to_string(met[3].frame) + " checkpoint steered.autoplay:7 await near \"Dummy 2\" 2.5"));
    EXPECT_TRUE(has(std::to_string(met[3].frame) + " buttondown left")) << "stamped from the met await";
    EXPECT_TRUE(has(std::to_string(met[5].frame + 20) + " keydown W"));
    EXPECT_TRUE(has("0 keydown W")) << "the steer's walk, logged at its frame";

    // The log read back as a script: events only, each at its absolute frame.
    std::string logText;
    for (const std::string &line : log) {
        logText += line + "\n";
    }
    std::istringstream logIn(logText);
    autoplay::Script replayed;
    ASSERT_TRUE(autoplay::ParseScript(logIn, "steered.log", replayed, error)) << error;
    EXPECT_FALSE(replayed.HasAwaits());

    // The replay starts as a fresh process would: every global back to its start.
    testing_support::EngineState::ResetAll();
    autoplay::StartGame(autoplay::Settings{});
    autoplay::Replay again(replayed);
    std::vector<std::string> unmet;
    for (const autoplay::MetAwait &checkpoint : met) {
        again.RunTo(checkpoint.frame);
        if (!autoplay::Holds(checkpoint.predicate)) {
            unmet.push_back(checkpoint.predicate.text + " at frame " + std::to_string(checkpoint.frame));
        }
    }
    again.RunTo(end);
    EXPECT_TRUE(again.Finished());
    const std::vector<platform::headless::MessageBoxRecord> boxes = platform::headless::CapturedMessageBoxes();
    autoplay::StopGame();
    const std::string output = testing_support::TakeCapturedOutput();

    EXPECT_TRUE(unmet.empty()) << unmet.front();
    EXPECT_EQ(again.HitPointTrace(), trace) << "the same hit points at the same frames";
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
}

TEST(AutoplayScript, EveryLineIsAnEventAnAwaitASteerOrAnAimOrRefusedNamingFileAndLine) {
    struct Case {
        const char *text;
        bool accepted;
        const char *error; // the start of the refusal
    };
    const Case cases[] = {
        {"# a comment\n\n0 keydown W\r\n5 keyup w\n5 buttondown left\n6 buttonup Right\n7 mousemove 10 -4\n", true, ""},
        {"3 keydown Space\n9 keyup shift\n", true, ""},
        {"1 keydown W\n0 keyup W\n", false, "demo.txt:2: frame 0 comes before frame 1"},
        {"x keydown W\n", false, "demo.txt:1: \"x\" is not a frame number"},
        {"-1 keydown W\n", false, "demo.txt:1: \"-1\" is not a frame number"},
        {"4\n", false, "demo.txt:1: no event after the frame number"},
        {"4 keydown F13\n", false, "demo.txt:1: \"F13\" is not a key"},
        {"4 buttondown thumb\n", false, "demo.txt:1: \"thumb\" is not a mouse button"},
        {"4 mousemove 3\n", false, "demo.txt:1: a mouse move needs two whole client coordinates"},
        {"4 mousemove 3 1.5\n", false, "demo.txt:1: a mouse move needs two whole client coordinates"},
        {"4 keydown W now\n", false, "demo.txt:1: \"now\" follows a complete event"},
        {"0 keydown W\n4 wait 10\n", false, "demo.txt:2: \"wait\" is not an input event"},
        {"4 checkpoint walked\n", false, "demo.txt:1: \"checkpoint\" is not an input event"},
        {"", false, "demo.txt:0: the script holds no input event"},
        {"# only words\n\n# and more\n", false, "demo.txt:3: the script holds no input event"},
        {"await running\n", false, "demo.txt:1: the script holds no input event"},
        {"0 keydown W\n72000 keyup W\n", true, ""},
        {"0 keydown W\n2147483647 keyup W\n", false,
         "demo.txt:2: frame 2147483647 comes after frame 72000, the last a run reaches"},
        {"72001 keydown W\n", false, "demo.txt:1: frame 72001 comes after frame 72000"},
        // The debug keys: Control, C, K, L and the digits.
        {"0 keydown W\n3 keydown Ctrl\n", false, "demo.txt:2: \"Ctrl\" is a debug key"},
        {"3 keyup c\n", false, "demo.txt:1: \"c\" is a debug key"},
        {"3 keydown K\n", false, "demo.txt:1: \"K\" is a debug key"},
        {"3 keydown l\n", false, "demo.txt:1: \"l\" is a debug key"},
        {"3 keydown 0\n", false, "demo.txt:1: \"0\" is a debug key"},
        {"3 keydown 7\n", false, "demo.txt:1: \"7\" is a debug key"},
        {"3 keydown Control\n", false, "demo.txt:1: \"Control\" is a debug key"},
        // Awaits: the frames after one count from it again; every predicate, with and without its frames.
        {"10 keydown W\nawait scene LanternHall\n0 keyup W\n", true, ""},
        {"0 keydown W\nawait screen MainMenu 40\nawait running\nawait paused 2\nawait transition idle\n"
         "await near \"Dummy 1\" 1.5 90\nawait alive LightEnemy 0\nawait cleared Room1Activator 900\n"
         "await engaged 2\nawait music 1\nawait exit 20\n",
         true, ""},
        {"0 keydown W\nawait\n", false, "demo.txt:2: an await needs a predicate"},
        {"0 keydown W\nawait dawn\n", false, "demo.txt:2: \"dawn\" is not a predicate"},
        {"0 keydown W\nawait scene\n", false, "demo.txt:2: \"scene\" needs 1 argument"},
        {"0 keydown W\nawait near Door\n", false, "demo.txt:2: \"near\" needs 2 arguments"},
        {"0 keydown W\nawait near Door far\n", false, "demo.txt:2: \"far\" is not a distance"},
        {"0 keydown W\nawait alive Enemy -1\n", false, "demo.txt:2: \"-1\" is not a count"},
        {"0 keydown W\nawait transition busy\n", false, "demo.txt:2: \"transition\" is followed by \"idle\""},
        {"0 keydown W\nawait running 0\n", false, "demo.txt:2: \"0\" is not a number of frames"},
        {"0 keydown W\nawait running soon\n", false, "demo.txt:2: \"soon\" is not a number of frames"},
        {"0 keydown W\nawait exit 5 6\n", false, "demo.txt:2: \"6\" follows a complete await"},
        {"0 keydown W\nawait near \"Dummy 1 2\n", false, "demo.txt:2: a quoted name is not closed"},
        // Steering and aiming.
        {"steer Dummy\nsteer \"Dummy 2\" light\nsteer nearest LightEnemy heavy\nsteer nearest Turret\nsteer none\n",
         true, ""},
        {"aim PlayButton\n", true, ""},
        // A child named as others are, by its parent: the steer and the near of the demo's sleep volumes.
        {"steer \"EnemyActivator Room 2/Deactivator\"\nawait near \"EnemyActivator Room 2/Deactivator\" 0 400\n"
         "aim \"Main Menu\"\n",
         true, ""},
        {"steer\n", false, "demo.txt:1: steer needs an object"},
        {"steer nearest\n", false, "demo.txt:1: \"steer nearest\" needs a prefix"},
        {"steer Dummy kick\n", false, "demo.txt:1: \"kick\" is not an attack"},
        {"steer Dummy light now\n", false, "demo.txt:1: \"now\" follows a complete steer"},
        {"aim\n", false, "demo.txt:1: aim needs a UI object"},
        {"aim Play Button\n", false, "demo.txt:1: \"Button\" follows a complete aim"},
        {"jump 3\n", false, "demo.txt:1: \"jump\" is not a frame number, await, steer or aim"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        autoplay::Script script;
        std::string error;
        EXPECT_EQ(autoplay::ParseScript(in, "demo.txt", script, error), c.accepted);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::istringstream in("0 keydown W\n5 keyup w\n5 buttondown left\n7 mousemove 10 -4\n"
                          "await near \"Dummy 1\" 1.5 90\n2 keydown Space\nsteer nearest LightEnemy heavy\n"
                          "await cleared Room1\naim Back\n");
    autoplay::Script script;
    std::string error;
    ASSERT_TRUE(autoplay::ParseScript(in, "demo.txt", script, error));
    ASSERT_EQ(script.steps.size(), 9u);
    const std::vector<autoplay::Step> &steps = script.steps;
    EXPECT_EQ(steps[0].event.kind, autoplay::EventKind::KeyDown);
    EXPECT_EQ(steps[0].event.code, 'W');
    EXPECT_EQ(steps[1].event.kind, autoplay::EventKind::KeyUp);
    EXPECT_EQ(steps[1].event.code, 'W');
    EXPECT_EQ(steps[1].event.frame, 5);
    EXPECT_EQ(steps[2].event.code, 1) << "the left button's virtual-key code";
    EXPECT_EQ(steps[3].event.kind, autoplay::EventKind::MouseMove);
    EXPECT_EQ(steps[3].event.x, 10);
    EXPECT_EQ(steps[3].event.y, -4);
    EXPECT_EQ(steps[3].event.line, 4);
    ASSERT_EQ(steps[4].kind, autoplay::StepKind::Await);
    EXPECT_EQ(steps[4].predicate.kind, autoplay::PredicateKind::Near);
    EXPECT_EQ(steps[4].predicate.name, "Dummy 1");
    EXPECT_FLOAT_EQ(steps[4].predicate.distance, 1.5f);
    EXPECT_EQ(steps[4].predicate.text, "near \"Dummy 1\" 1.5");
    EXPECT_EQ(steps[4].wait, 90);
    EXPECT_EQ(steps[5].event.frame, 2) << "counted from the await";
    EXPECT_EQ(steps[5].event.code, VK_SPACE);
    ASSERT_EQ(steps[6].kind, autoplay::StepKind::Steer);
    EXPECT_TRUE(steps[6].steer.active);
    EXPECT_TRUE(steps[6].steer.nearest);
    EXPECT_EQ(steps[6].steer.name, "LightEnemy");
    EXPECT_EQ(steps[6].steer.attack, autoplay::Attack::Heavy);
    EXPECT_EQ(steps[7].wait, autoplay::kDefaultWait);
    EXPECT_EQ(steps[7].predicate.kind, autoplay::PredicateKind::Cleared);
    EXPECT_EQ(steps[8].kind, autoplay::StepKind::Aim);
    EXPECT_EQ(steps[8].target, "Back");
    EXPECT_TRUE(script.HasAwaits());

    // Each event written back as a log line reads as the same event.
    for (int i = 0; i < 4; ++i) {
        std::istringstream line(autoplay::EventLine(steps[static_cast<std::size_t>(i)].event, 30));
        autoplay::Script back;
        ASSERT_TRUE(autoplay::ParseScript(line, "log", back, error)) << error;
        EXPECT_EQ(back.steps[0].event.kind, steps[static_cast<std::size_t>(i)].event.kind);
        EXPECT_EQ(back.steps[0].event.code, steps[static_cast<std::size_t>(i)].event.code);
        EXPECT_EQ(back.steps[0].event.x, steps[static_cast<std::size_t>(i)].event.x);
        EXPECT_EQ(back.steps[0].event.frame, 30);
    }

    EXPECT_FALSE(autoplay::ReadScript("/nonexistent/demo.autoplay", script, error));
    EXPECT_EQ(error, "/nonexistent/demo.autoplay: the autoplay script cannot be opened");
}

} // namespace
