#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "tests/support/EnemyWorld.h"
#include "tests/support/RecordingAudioSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Animation;
class GameObject;
class Prefab;
class Turret;

namespace testing_support {

// Turrets and bullets in a scene the game's own update runs (EnemyWorld), over a recording audio layer, with content
// made here: the turret's twelve clips, timing only (the two loops 2 s and 1 s, the activations 1 s, the idles 0.5 s,
// the deaths 1.2 s held), the effect prefabs "Hit FX", "Muzzle FX", "Destroyed FX" and "Wall FX" (each a particle
// system that does not play by itself), and the bullet prefab "Shot": tag "Bullet", a body without gravity, a
// trigger sphere of radius 0.2, a sound player of "bullet0" and a Bullet of lifetime 5 with the two bullet effects.
// The turret sounds are "turret0" to "turret4" (4 a loop). The asset root is "Root\".
class TurretWorld : public EnemyWorld {
public:
    // The two forms a sound is made in.
    enum class Form { Either, TwoD, ThreeD };

protected:
    static constexpr float kActivationSeconds = 1.0f;
    static constexpr float kIdleSeconds = 0.5f;
    static constexpr float kDeathSeconds = 1.2f;

    void SetUp() override;
    void TearDown() override;

    // A turret on a new scene object at the position, built as its prefab is: the animator with the twelve clips, a
    // renderer, the sound player (unless withSounds is false), a shake, a box collider on "Enemy", the Turret and a
    // "BulletSpawnPos" child 0.7 up, facing the object's way. Before the set-up the turret has the pool "Shot" x 4,
    // one barrel at 0, no hover, the effects "Hit FX" and "Muzzle FX", and what configure then sets; the object's
    // set-up then runs as the scene's does.
    Turret *AddTurret(const std::string &name, const Vector3D &position,
                      const std::function<void(Turret &)> &configure = nullptr, bool withSounds = true);

    // One pass of the game's update of that length, with a fixed step in it.
    void Frame(float seconds);
    using EnemyWorld::Frame;

    // Plays of the named sound recorded by the audio layer, in either form or in one.
    int Plays(const std::string &sound, Form form = Form::Either) const;
    // Every object of the scene root's children with that name, in order.
    std::vector<GameObject *> Named(const std::string &name) const;
    // A prefab of the object's tree under the name, known to the asset manager until the tear-down; the source is
    // destroyed.
    Prefab *MakePrefab(const std::string &name, GameObject *source);
    // A bullet object "Shot" from the prefab, instantiated, set up and in the scene, switched on.
    GameObject *SpawnShot();
    // The sounds of the path "Root\Sounds\<name>.ogg", both forms.
    static void MakeSound(const std::string &name);

    RecordingAudioSystem &Audio() { return audio_->audio; }

    std::vector<Prefab *> prefabs_;
    std::vector<Animation *> clips_;

private:
    Animation *Clip(const std::string &name, float seconds, std::int32_t mode);
    Prefab *MakeEffect(const std::string &name);

    std::unique_ptr<SoundSystemScope> audio_;
    std::string savedRoot_;
};

} // namespace testing_support
