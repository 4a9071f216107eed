/*
 * Gives sound player tests a recording audio layer with known global settings. Player makes an
 * object, fills the player's sound list, creates the sounds and runs the load hooks; Frame then
 * drives its updates. TearDown destroys the objects while the audio scope is still open, and only
 * then closes it and restores the asset root.
 */
#include "tests/support/SoundWorld.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <algorithm>

namespace testing_support {

void SoundWorld::SetUp() {
    ObjectWorld::SetUp();
    scope_ = std::make_unique<SoundSystemScope>();
    savedRoot_ = AssetRoot;
    AssetRoot = "Root\\";
    FixedTimeStep = 1.0f / 60.0f;
    DeltaTime = 1.0f / 60.0f;
    std::fill(std::begin(SoundSystem::TypeVolumeScale), std::end(SoundSystem::TypeVolumeScale), 1.0f);
    SoundSystem::MaxDistance3D = 100.0f;
    SoundSystem::MinDistance3D = 1.0f;
    SoundSystem::Level3D = 1.0f;
    SoundSystem::LoopFadeSpeed = 1.0f;
}

void SoundWorld::TearDown() {
    for (GameObject *&object : objects_) {
        // A test that destroys an object itself must set its entry to null, or it would be
        // destroyed twice.
        if (object != nullptr) {
            GameObject::Destroy(object);
        }
    }
    scope_.reset();
    AssetRoot = savedRoot_;
    ObjectWorld::TearDown();
}

GameObject *SoundWorld::Object(const std::string &name, const Vector3D &position) {
    objects_.push_back(Make(name, position));
    return objects_.back();
}

SoundPlayer *SoundWorld::Player(const std::vector<std::pair<std::string, std::int32_t>> &sounds,
                                const Vector3D &position) {
    GameObject *object = Object("Speaker", position);
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    // Drops whatever a new player starts with, so the list holds exactly the given pairs in their
    // order.
    player->sounds.clear();
    for (const auto &[name, type] : sounds) {
        SoundPlayer::SoundInstance instance;
        instance.assetName.soundName = name;
        instance.type = SoundType{type};
        player->sounds.push_back(instance);
        MakeSound(name);
    }
    // The hooks run only once the list is filled and its sounds exist.
    player->OnLoad();
    player->OnInit();
    return player;
}

void SoundWorld::MakeSound(const std::string &name) {
    // Begins with the asset root set in SetUp, so "Step" gives "Root\Sounds\Step.ogg".
    const std::string path = "Root\\Sounds\\" + name + ".ogg";
    SoundSystem::CreateSound(path, SoundSystem::kMode2D, false);
    SoundSystem::CreateSound(path, SoundSystem::kMode3D, true);
}

void SoundWorld::Frame(SoundPlayer *player) {
    player->OnUpdate();
    player->OnLateUpdate();
}

} // namespace testing_support
