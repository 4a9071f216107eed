// The turrets and the bullet they fire, each built object by object from the enemy content's names and written with
// the engine's own object writer. A turret is one object with its animator, renderer, sounds, shake, collider, turret
// and behaviour agent, and a "BulletSpawnPos" child at the barrels' height looking the way the first barrel points.
#include "tools/demo_scenes/TurretPrefabs.h"

#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/DamageApplier.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

namespace {

namespace turret = enemy::turret;
namespace bullet = enemy::bullet;

// Template uids of the prefab files: each prefab's objects count up from its own base.
constexpr std::uint64_t kBulletObjects = 4611686018427490001ull;
constexpr std::uint64_t kTurretObjects = 4611686018427491001ull; // a hundred per turret
constexpr std::uint64_t kBulletPrefab = 2305843009213700310ull;
constexpr std::uint64_t kFirstTurretPrefab = 2305843009213700311ull;

// The UI's plain white picture: as an emissive map it lets a renderer's emissive colour light its whole mesh.
constexpr std::uint32_t kWhiteTexture = 245;

template <std::size_t N> void Sounds(GameObject *object, const std::array<const char *, N> &names) {
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    player->sounds.clear();
    for (const char *name : names) {
        SoundPlayer::SoundInstance sound;
        sound.assetName.soundName = name;
        const std::string path = name;
        sound.type = SoundType{path.find("\\L_") != std::string::npos ? SOUND_LOOP : SOUND_ONE_SHOT};
        player->sounds.push_back(sound);
    }
}

// A glowing orange ball on a trigger sphere, flying without gravity, that hurts what it meets.
bool WriteBullet() {
    std::uint64_t uid = kBulletObjects;
    GameObject *root = Place(kBulletPrefabName, uid++, 0, {}, enemy::kBulletLayer);
    RigidBody *body = Body(root, 0.0f, 0.0f);
    body->gravity_ = false;
    SphereCollider *sphere = root->AddComponent<SphereCollider>();
    // As wide as its ball: the local radius is the sphere's diameter at scale 1.
    sphere->localRadius = 0.3f;
    sphere->worldRadius = 0.15f;
    sphere->isTrigger = true;
    Sounds(root, bullet::kSounds);
    // Before the bullet: a hit is dealt before the bullet switches itself off.
    DamageApplier *damage = root->AddComponent<DamageApplier>();
    damage->damageAmount_ = 2.0f;
    Bullet *shot = root->AddComponent<Bullet>();
    shot->bulletLifetime_ = 3.0f;
    shot->destroyedParticleEffectName_ = bullet::kDestroyedEffect;
    shot->wallHitParticleEffectName_ = bullet::kWallHitEffect;
    // The built-in sphere is 1 across.
    GameObject *mesh = Child("Mesh", uid++, root, {{}, {}, {0.3f, 0.3f, 0.3f}});
    VulkanRenderer *renderer = Render(mesh, kSphereMesh, VulkanRenderer::kNone, false);
    renderer->indexEmissive = VulkanTextureData{kWhiteTexture};
    renderer->colorEmissive = Color(1.0f, 0.55f, 0.15f, 1.0f);
    return WritePrefab(root, kBulletPrefabName, kBulletPrefab);
}

struct TurretKind {
    const char *name;
    std::vector<float> barrels;
    bool hover;
    bool floatDown;
    const char *tree;
    // The sweep's world yaws; the barrels point the other way from the yaw (the rig faces -z).
    float firingAngleMin;
    float firingAngleMax;
};

bool WriteTurret(const TurretKind &kind, std::uint64_t objects, std::uint64_t uid) {
    GameObject *root = Place(kind.name, objects++, 0, {}, enemy::kBodyLayer);
    Animator *animator = root->AddComponent<Animator>();
    for (const char *clip : turret::kClips) {
        animator->animatorClips.push_back(AnimatorClip{clip});
    }
    // Dark while it sleeps; its activation fades the glow in.
    VulkanRenderer *renderer = Render(root, turret::kMesh, VulkanRenderer::kNone, true);
    renderer->indexEmissive = VulkanTextureData{kWhiteTexture};
    renderer->colorEmissive = Color(0.0f, 0.0f, 0.0f, 1.0f);
    Sounds(root, turret::kSounds);
    root->AddComponent<ShakeObject>();
    // The plinth and the head (the rig is about a unit tall and 0.7 across its base).
    BoxCollider(root, {-0.35f, 0.0f, -0.35f}, {0.35f, 1.0f, 0.35f});

    Turret *character = root->AddComponent<Turret>();
    character->maxHp_ = 12.0f;
    character->currHp_ = 12.0f;
    character->rotateSpeed_ = 30.0f;
    character->bulletPrefabName_ = kBulletPrefabName;
    character->numBullets_ = 3 * static_cast<std::uint32_t>(kind.barrels.size());
    character->isHover = kind.hover;
    character->turretEmissiveCol_ = Color(0.6f, 0.2f, 0.08f, 1.0f);
    character->deathFadeOutTime_ = 1.0f;
    character->bulletForce_ = 60.0f;
    character->cooldown_ = 1.5f;
    character->firingAngleMin_ = kind.firingAngleMin;
    character->firingAngleMax_ = kind.firingAngleMax;
    character->barrelDirections_ = kind.barrels;
    character->particlePrefabName_ = turret::kHitEffect;
    character->emitterPrefabName = turret::kMuzzleEffect;
    character->floatDown_ = kind.floatDown;
    character->floatHeight_ = kind.floatDown ? 4.0f : 0.0f;
    character->floatDuration_ = kind.floatDown ? 2.0f : 0.0f;
    character->shakeDuration_ = 0.25f;
    character->shakeIntensity_ = 0.04f;
    BehaviourAgent *agent = root->AddComponent<BehaviourAgent>();
    agent->data_ = BehaviourTreeData{kind.tree};
    // The rig faces -z, where its first barrel points; its barrels stand 0.72 up.
    Child(turret::kBulletSpawnPos, objects++, root, {{0.0f, 0.72f, 0.0f}, {0.0f, 180.0f, 0.0f}});
    return WritePrefab(root, kind.name, uid);
}

} // namespace

bool WriteTurretPrefabs() {
    bool written = WriteBullet();
    const std::vector<float> triple(turret::kBarrelDirections.begin(), turret::kBarrelDirections.end());
    // Each swing stays clear of yaw 0, where the yaw wraps. The triple's barrels cover bearings 345-75, 105-195 and
    // 225-315; the single one's barrel sweeps from due east round to just short of south, over the combat level's
    // low wall towards its room's door.
    const TurretKind kinds[] = {
        {kTurretSinglePrefabName, {turret::kBarrelDirections[0]}, false, false, turret::kTree, 270.0f, 355.0f},
        {kTurretTriplePrefabName, triple, false, false, turret::kTree, 45.0f, 135.0f},
        {kTurretFloatingPrefabName, triple, true, true, turret::kSpinnerTree, 45.0f, 135.0f},
    };
    std::uint64_t objects = kTurretObjects;
    std::uint64_t uid = kFirstTurretPrefab;
    for (const TurretKind &kind : kinds) {
        written = WriteTurret(kind, objects, uid++) && written;
        objects += 100;
    }
    return written;
}

} // namespace demo
