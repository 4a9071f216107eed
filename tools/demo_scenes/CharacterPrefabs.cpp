// The prefabs of the two characters and of everything they spawn: "Player", "Puppet", the string segment and the
// effect prefabs the two name. Each is built object by object and written with the engine's own object writer.
#include "tools/demo_scenes/CharacterPrefabs.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetTree.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Level/TimedDestructorComponent.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <string>
#include <vector>

namespace demo {

namespace {

// Template uids of the prefab files: each prefab's objects count up from its own base.
constexpr std::uint64_t kPlayerObjects = 4611686018427410001ull;
// The object bases lie 10,000 apart, so a prefab can gain objects without running into the next
// range. The player uses five uids from its base: root, model, two string hands and light.
constexpr std::uint64_t kPuppetObjects = 4611686018427420001ull;
constexpr std::uint64_t kSegmentObjects = 4611686018427430001ull;
// Row i of Effects() takes the base plus 10 * i. WriteEffect uses one uid of each ten, so an
// effect can gain up to nine child objects before it meets its neighbour's.
constexpr std::uint64_t kEffectObjects = 4611686018427440001ull; // ten per effect
constexpr std::uint64_t kPlayerPrefab = 2305843009213700011ull;
constexpr std::uint64_t kPuppetPrefab = 2305843009213700012ull;
constexpr std::uint64_t kSegmentPrefab = 2305843009213700013ull;
// Counts up by one per row of Effects(), so this range grows with the table and has to stay clear
// of the three single prefab uids above it.
constexpr std::uint64_t kFirstEffectPrefab = 2305843009213700100ull;

// The player's sound list in the indices the player's code plays (the rig's tone files, see Assets/README.txt).
const char *const kPlayerSounds[] = {"00_Hurt",
                                     "01_Jump",
                                     "02_Mount",
                                     "03_ReviveHold",
                                     "L_04_Walk",
                                     "05_JumpLanding",
                                     "06_LightAttackGrunt",
                                     "07_LightAttackSwing",
                                     "08_HeavyAttack1Grunt",
                                     "09_HeavyAttack1",
                                     "10_HeavyAttack2Grunt",
                                     "11_HeavyAttack2",
                                     "12_MountedAttackGrunt",
                                     "13_MountedAttack",
                                     "14_DashAttackGrunt",
                                     "15_DashAttack",
                                     "16_PullStart",
                                     "17_CallbackStart",
                                     "18_Hi5End",
                                     "19_Death",
                                     "20_Groan",
                                     "L_21_RegenZone",
                                     "22_RevivePulse",
                                     "23_RevivePulseFast",
                                     "24_Footstep1",
                                     "25_Footstep2",
                                     "26_Footstep3"};
// The position in the list is the index, and the number inside each name repeats it: "06_Hurt" is
// entry 6. Inserting a name in the middle shifts every later index. "L_13_Move" is the one looping
// sound here.
const char *const kPuppetSounds[] = {"00_Swipe",           "01_SwipeFollow", "02_HeavyAttack1", "03_HeavyAttack2",
                                     "04_MountedAttack",   "05_DashAttack",  "06_Hurt",         "07_DashLaunch",
                                     "08_WarpBack",        "09_Death",       "10_ReturnToIdle", "11_CallbackExplosion",
                                     "12_PullExplosion",   "L_13_Move",      "14_Hi5",          "15_WarpLanding",
                                     "16_ReviveExplosion", "17_GaugeReady"};

// Clips copies these names, in this order, into the animator. Only the names go into the prefab,
// so each one has to match a clip that exists under it; the frames and durations live with the
// clip.
const char *const kPlayerClips[] = {PlayerClip::kIdle,
                                    PlayerClip::kWalkFront,
                                    PlayerClip::kWalkBack,
                                    PlayerClip::kWalkLeft,
                                    PlayerClip::kWalkRight,
                                    PlayerClip::kPreJump,
                                    PlayerClip::kJumpRising,
                                    PlayerClip::kJumpHighest,
                                    PlayerClip::kJumpFalling,
                                    PlayerClip::kJumpLanding,
                                    PlayerClip::kEntranceIdle,
                                    PlayerClip::kEntranceIdleLook,
                                    PlayerClip::kDeath,
                                    PlayerClip::kLaunchPuppet,
                                    PlayerClip::kLightAttack1,
                                    PlayerClip::kLightAttack1ToLightAttack2,
                                    PlayerClip::kHeavyAttack,
                                    PlayerClip::kCallbackPuppet,
                                    PlayerClip::kFlinch,
                                    PlayerClip::kIdleToPullForward,
                                    PlayerClip::kPullForward,
                                    PlayerClip::kPullForwardToIdle,
                                    PlayerClip::kRiding,
                                    PlayerClip::kRevivingPuppet,
                                    PlayerClip::kRevivingPuppetFast};
// Same arrangement as the player's list. The names come from the PuppetClip constants rather than
// from literals, so a renamed clip changes here as well.
const char *const kPuppetClips[] = {PuppetClip::kIdleDefense,
                                    PuppetClip::kMoveDefense,
                                    PuppetClip::kIdleOffense,
                                    PuppetClip::kMoveOffense,
                                    PuppetClip::kLightAttack1,
                                    PuppetClip::kLightAttack1ToLightAttack2,
                                    PuppetClip::kLightAttack2EndToIdle,
                                    PuppetClip::kLightAttack2ToLightAttack3,
                                    PuppetClip::kLightAttack3ToLightAttack4,
                                    PuppetClip::kHeavyAttack1,
                                    PuppetClip::kHeavyAttack2,
                                    PuppetClip::kMountedAttack,
                                    PuppetClip::kDashAttack,
                                    PuppetClip::kDashAttackToIdle,
                                    PuppetClip::kCharge,
                                    PuppetClip::kChargeToDash,
                                    PuppetClip::kWarpAway,
                                    PuppetClip::kWarpBack,
                                    PuppetClip::kPullForwardStart,
                                    PuppetClip::kPullForwardEnd,
                                    PuppetClip::kFlinchOffense,
                                    PuppetClip::kFlinchDefense,
                                    PuppetClip::kDeath,
                                    PuppetClip::kRevive,
                                    PuppetClip::kReviveExplosion,
                                    PuppetClip::kEntranceIdleLook};
// The player's upper-body mask (its uid as the clip writer gives it): layer 0 of the player's animator.
constexpr std::uint64_t kUpperBodyMask = 7320000000000101ull;

// Adds a sound player holding one entry per name, in list order. The caller passes the count
// because the array arrives as a bare pointer; std::size at the call keeps the two in step when a
// name is added.
void Sounds(GameObject *object, const std::string &folder, const char *const *names, std::size_t count) {
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    // Empties the list first, so that entry i is names[i] whatever the component starts out with.
    player->sounds.clear();
    for (std::size_t i = 0; i < count; ++i) {
        SoundPlayer::SoundInstance sound;
        const std::string name = names[i];
        // The "L_" prefix stays part of the asset name: the puppet's entry 13 becomes
        // "Characters\Puppet\L_13_Move".
        sound.assetName.soundName = "Characters\\" + folder + "\\" + name;
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test: "L_04_Walk" loops, while a name with "L_" further inside it would play once.
        sound.type = SoundType{name.rfind("L_", 0) == 0 ? SOUND_LOOP : SOUND_ONE_SHOT};
        player->sounds.push_back(sound);
    }
}

// Adds an animator and appends one clip entry per name.
Animator *Clips(GameObject *object, const char *const *names, std::size_t count) {
    Animator *animator = object->AddComponent<Animator>();
    for (std::size_t i = 0; i < count; ++i) {
        animator->animatorClips.push_back(AnimatorClip{names[i]});
    }
    // Handed back so that the caller can go on with it: WritePlayer adds its avatar mask,
    // WritePuppet needs nothing more and drops the result.
    return animator;
}

// Adds a sphere that only reports overlaps. The centre is relative to the object, and the local
// and world fields get the same numbers: the object's own position is not added here.
SphereCollider *Trigger(GameObject *object, const Vector3D &centre, float radius) {
    SphereCollider *sphere = object->AddComponent<SphereCollider>();
    sphere->localCenter = centre;
    sphere->worldCenter = centre;
    sphere->localRadius = radius;
    sphere->worldRadius = radius;
    sphere->isTrigger = true;
    return sphere;
}

// The names of every effect prefab, in the order their files are written.
struct Effect {
    // Serves twice, as the name of the root object and as the name of the prefab. The characters'
    // string fields below refer to an effect by this text.
    const char *name;
    std::uint32_t texture;
    Color start;
    Color end;
    // Decides more than the emission: WriteEffect gives only the non-looping effects a timer, so a
    // looping one stays until something else removes it.
    bool looping;      // emits while it lives; otherwise one burst and the object destroys itself
    float size;        // start size of a particle
    // The upper end of the speed pair; WriteEffect uses half of it as the lower end.
    float speed;       // how fast particles fly out
    float radius;      // spawn radius
    // Only kHoming changes what WriteEffect does beyond storing the kind: it also sets the
    // target's name.
    std::int32_t type; // ParticleSystem kind: sphere, homing, circle
};

// Shared start colours. They are defined before Effects(), whose table copies them when it is
// first built.
const Color kWarm(1.0f, 0.75f, 0.35f, 1.0f);
const Color kHot(1.0f, 0.45f, 0.15f, 1.0f);
const Color kGreen(0.35f, 1.0f, 0.55f, 1.0f);
const Color kBlue(0.4f, 0.7f, 1.0f, 1.0f);
// White with zero alpha. Every row of the table ends in it, so the particles run out to full
// transparency whatever colour they start in.
const Color kFaded(1.0f, 1.0f, 1.0f, 0.0f);

// The order of the rows is part of the result, because the uids are handed out by position. "Regen
// Zone Perm" is row 3 and so gets object uid 4611686018427440031 and prefab uid
// 2305843009213700103. A row added at the end leaves the others' uids as they are; one added in
// the middle moves all that follow.
const std::vector<Effect> &Effects() {
    static const std::vector<Effect> effects = {
        // The player's.
        {"Mounting Effect", kPuppetParticleTexture, kWarm, kFaded, false, 0.25f, 2.0f, 0.5f, ParticleSystem::kSphere},
        {"Player Light Hit", kExplosionParticleTexture, kHot, kFaded, false, 0.2f, 2.5f, 0.2f, ParticleSystem::kSphere},
        {"Player Heavy Hit", kExplosionParticleTexture, kHot, kFaded, false, 0.35f, 3.5f, 0.3f,
         ParticleSystem::kSphere},
        {"Regen Zone Perm", kPuppetParticleTexture, kGreen, kFaded, true, 0.3f, 0.6f, 3.0f, ParticleSystem::kCircle},
        {"Regen Zone Active", kPuppetParticleTexture, kGreen, kFaded, true, 0.25f, 1.2f, 1.0f, ParticleSystem::kSphere},
        {"Regen Zone Inactive", kPuppetParticleTexture, Color(0.6f, 0.6f, 0.6f, 1.0f), kFaded, true, 0.2f, 0.4f, 1.0f,
         ParticleSystem::kSphere},
        {"Regen Zone Increased", kPuppetParticleTexture, Color(0.7f, 1.0f, 0.4f, 1.0f), kFaded, true, 0.3f, 2.0f, 1.0f,
         ParticleSystem::kSphere},
        {"Revive Pulse", kPuppetParticleTexture, kGreen, kFaded, true, 0.35f, 0.2f, 0.1f, ParticleSystem::kSphere},
        {"Revive Pulse Fast", kPuppetParticleTexture, Color(0.8f, 1.0f, 0.5f, 1.0f), kFaded, true, 0.45f, 0.2f, 0.1f,
         ParticleSystem::kSphere},
        // The puppet's attacks.
        {"Puppet Swipe 1", kPuppetParticleTexture, kWarm, kFaded, false, 0.3f, 3.0f, 0.6f, ParticleSystem::kSphere},
        {"Puppet Swipe 2", kPuppetParticleTexture, kWarm, kFaded, false, 0.3f, 3.0f, 0.6f, ParticleSystem::kSphere},
        {"Puppet Swipe 3", kPuppetParticleTexture, kWarm, kFaded, false, 0.3f, 3.0f, 0.6f, ParticleSystem::kSphere},
        {"Puppet Swipe 4", kPuppetParticleTexture, kHot, kFaded, false, 0.4f, 4.0f, 0.8f, ParticleSystem::kSphere},
        {"Puppet Heavy Swing 1", kExplosionParticleTexture, kHot, kFaded, false, 0.45f, 4.0f, 0.8f,
         ParticleSystem::kSphere},
        {"Puppet Heavy Swing 2", kExplosionParticleTexture, kHot, kFaded, false, 0.5f, 5.0f, 1.0f,
         ParticleSystem::kSphere},
        {"Puppet Dash Swipe", kPuppetParticleTexture, kBlue, kFaded, false, 0.35f, 4.0f, 0.8f, ParticleSystem::kSphere},
        {"Heavy Slam", kExplosionParticleTexture, kHot, kFaded, false, 0.6f, 6.0f, 1.5f, ParticleSystem::kCircle},
        {"Mounted Slam", kExplosionParticleTexture, kHot, kFaded, false, 0.6f, 6.0f, 1.5f, ParticleSystem::kCircle},
        {"Attack Cancel", kPuppetParticleTexture, Color(1.0f, 1.0f, 1.0f, 1.0f), kFaded, false, 0.2f, 1.5f, 0.4f,
         ParticleSystem::kSphere},
        // The puppet's damage, death and recovery.
        {"Puppet Light Hit", kExplosionParticleTexture, kHot, kFaded, false, 0.25f, 2.5f, 0.3f,
         ParticleSystem::kSphere},
        {"Puppet Heavy Hit", kExplosionParticleTexture, kHot, kFaded, false, 0.4f, 3.5f, 0.4f, ParticleSystem::kSphere},
        {"Puppet Death", kExplosionParticleTexture, Color(0.5f, 0.5f, 0.55f, 1.0f), kFaded, false, 0.5f, 2.0f, 1.0f,
         ParticleSystem::kSphere},
        {"Puppet Recovery", kPuppetParticleTexture, kGreen, kFaded, true, 0.3f, 1.0f, 2.0f, ParticleSystem::kHoming},
        {"Post Recovery", kPuppetParticleTexture, kGreen, kFaded, false, 0.4f, 3.0f, 1.0f, ParticleSystem::kSphere},
        {"Revive Explosion", kExplosionParticleTexture, kGreen, kFaded, false, 0.6f, 6.0f, 1.0f,
         ParticleSystem::kSphere},
        // Sending out, calling back and pulling.
        {"Dash Trail", kPuppetParticleTexture, kBlue, kFaded, false, 0.3f, 1.0f, 0.5f, ParticleSystem::kSphere},
        {"Puppet Charging", kPuppetParticleTexture, kBlue, kFaded, true, 0.2f, 1.5f, 0.8f, ParticleSystem::kSphere},
        {"Moving Smoke", kExplosionParticleTexture, Color(0.7f, 0.65f, 0.6f, 0.6f), kFaded, true, 0.3f, 0.5f, 0.4f,
         ParticleSystem::kSphere},
        {"Callback Explosion", kExplosionParticleTexture, kBlue, kFaded, false, 0.6f, 6.0f, 1.0f,
         ParticleSystem::kSphere},
        {"Callback Landing", kExplosionParticleTexture, kBlue, kFaded, false, 0.4f, 3.0f, 1.0f,
         ParticleSystem::kCircle},
        {"Pull Explosion", kExplosionParticleTexture, kWarm, kFaded, false, 0.7f, 7.0f, 1.2f, ParticleSystem::kSphere},
        {"Pull Ready", kPuppetParticleTexture, kWarm, kFaded, false, 0.4f, 2.0f, 0.6f, ParticleSystem::kSphere},
        {"Hi5 Touch", kExplosionParticleTexture, Color(1.0f, 1.0f, 0.7f, 1.0f), kFaded, false, 0.5f, 4.0f, 0.4f,
         ParticleSystem::kSphere},
        {"Ground Crack", kExplosionParticleTexture, Color(0.6f, 0.5f, 0.4f, 1.0f), kFaded, false, 0.5f, 1.0f, 1.5f,
         ParticleSystem::kCircle},
        {"Combo Gauge", kPuppetParticleTexture, Color(1.0f, 0.85f, 0.3f, 1.0f), kFaded, true, 0.2f, 0.8f, 0.3f,
         ParticleSystem::kSphere},
        // The enemies' hits, the heavy enemy's slam and its swipe, the turret's muzzle flash and the bullets' end.
        {enemy::light::kHitEffect, kExplosionParticleTexture, Color(0.7f, 0.95f, 1.0f, 1.0f), kFaded, false, 0.2f, 2.5f,
         0.2f, ParticleSystem::kSphere},
        {enemy::light::kHeavyHitEffect, kExplosionParticleTexture, Color(0.7f, 0.95f, 1.0f, 1.0f), kFaded, false, 0.35f,
         3.5f, 0.3f, ParticleSystem::kSphere},
        {enemy::heavy::kHitEffect, kExplosionParticleTexture, kHot, kFaded, false, 0.3f, 2.5f, 0.3f,
         ParticleSystem::kSphere},
        {enemy::heavy::kHeavyHitEffect, kExplosionParticleTexture, kHot, kFaded, false, 0.45f, 3.5f, 0.4f,
         ParticleSystem::kSphere},
        {enemy::heavy::kSlamEffect, kExplosionParticleTexture, Color(0.65f, 0.55f, 0.45f, 1.0f), kFaded, false, 0.6f,
         6.0f, 1.5f, ParticleSystem::kCircle},
        {enemy::heavy::kSlamSwipeEffect, kPuppetParticleTexture, kWarm, kFaded, false, 0.35f, 4.0f, 0.8f,
         ParticleSystem::kSphere},
        {enemy::turret::kHitEffect, kExplosionParticleTexture, kWarm, kFaded, false, 0.25f, 2.5f, 0.3f,
         ParticleSystem::kSphere},
        {enemy::turret::kMuzzleEffect, kExplosionParticleTexture, Color(1.0f, 0.9f, 0.5f, 1.0f), kFaded, false, 0.3f,
         3.0f, 0.2f, ParticleSystem::kSphere},
        {enemy::bullet::kDestroyedEffect, kPuppetParticleTexture, kBlue, kFaded, false, 0.25f, 3.0f, 0.2f,
         ParticleSystem::kSphere},
        {enemy::bullet::kWallHitEffect, kExplosionParticleTexture, Color(0.8f, 0.75f, 0.7f, 1.0f), kFaded, false, 0.2f,
         2.0f, 0.15f, ParticleSystem::kSphere},
    };
    // The table is built once, at the first call, and every caller gets the same one, so
    // references to its rows stay valid for the rest of the run.
    return effects;
}

// Builds a root object with a single particle system from one row and writes it. The objects
// argument is the root's uid inside the file, while uid is the prefab's own; the two come from
// separate ranges.
bool WriteEffect(const Effect &effect, std::uint64_t objects, std::uint64_t uid) {
    GameObject *root = Place(effect.name, objects, 0, {});
    ParticleSystem *particles = root->AddComponent<ParticleSystem>();
    particles->type = ParticleSystemType{effect.type};
    particles->indexTexture = VulkanTextureData{effect.texture};
    particles->startColor = effect.start;
    particles->endColor = effect.end;
    // The size, speed and lifetime pairs go with a uniform random type, the smaller number first.
    // For "Mounting Effect", size 0.25 and speed 2 give start sizes 0.25 to 0.35, end sizes 0.05
    // to 0.1 and speeds 1 to 2. As everything scales with the row's two numbers, a particle
    // shrinks over its life at any size.
    particles->startSize = Vector2D(effect.size, effect.size * 1.4f);
    particles->endSize = Vector2D(effect.size * 0.2f, effect.size * 0.4f);
    particles->sizeRandomType = ParticleSystemRandomType{ParticleSystem::kUniform};
    particles->speed = Vector2D(effect.speed * 0.5f, effect.speed);
    particles->speedRandomType = ParticleSystemRandomType{ParticleSystem::kUniform};
    particles->lifetime = Vector2D(0.4f, 0.9f);
    particles->lifetimeRandomType = ParticleSystemRandomType{ParticleSystem::kUniform};
    particles->spawnRadius = effect.radius;
    particles->isEmissive = true;
    particles->playOnAwake = true;
    particles->billboardType = ParticleSystemBillboardType{0};
    // "Puppet Recovery" is the one row of this kind. The target is given by object name, and
    // WritePuppet builds the object under the same constant, so the two cannot drift apart.
    if (effect.type == ParticleSystem::kHoming) {
        // The recovery's particles fly into the puppet's seat.
        particles->homingTargetName = PuppetChild::kSeatBone;
    }
    if (effect.looping) {
        // Three particles at every 0.05 of the interval, which makes sixty per unit of time. No
        // timer is added on this branch.
        particles->spawnInterval = 0.05f;
        particles->spawnAmount = 3;
    } else {
        // One spawn event of the whole amount, then the system drains (a burst flag would spawn nothing here).
        particles->playOnce = true;
        // All forty come at once, since playOnce leaves no second spawn event to spread them over.
        particles->spawnAmount = 40;
        TimedDestructorComponent *timer = root->AddComponent<TimedDestructorComponent>();
        // Longer than the longest particle lifetime of 0.9 set above, so the object does not
        // vanish while its burst is still visible. Raising the lifetimes beyond 1.5 means raising
        // this too.
        timer->lifetime_ = 1.5f;
    }
    // Writing comes last, when the tree is complete. None of the builders in this namespace
    // touches its object again after this call.
    return WritePrefab(root, effect.name, uid);
}

// The player's string managers: at each hand a rope to the puppet's hand of the same side, drawn by its line.
void Strings(GameObject *model, std::uint64_t &uid) {
    // The x values are in the space of the model, which WritePlayer turns by 180 degrees: "R" at
    // 0.24 lies at -0.24 as seen from the player object. The puppet's hands hang below a model
    // turned the same way, so the sides agree and the ropes do not cross.
    for (const auto &[side, x] : {std::pair<const char *, float>{"R", 0.24f}, {"L", -0.24f}}) {
        GameObject *hand = Child(std::string("String ") + side, uid, model, {{x, 0.93f, 0.0f}});
        // uid is the caller's own counter, taken by reference. The hands get the two numbers after
        // the model's (10003 and 10004 in the last digits), and WritePlayer's light carries on
        // with the next.
        ++uid;
        StringPhysicsManager *strings = hand->AddComponent<StringPhysicsManager>();
        // The same constant names the prefab that WriteSegment writes, which ties the rope to its
        // link.
        strings->prefabName = kStringSegmentPrefab;
        // All twelve links start active. The player's minStringSegments_ of 4 belongs to the same
        // rope, so these counts have to stay at or above it.
        strings->strings[0].numSegments = 12;
        strings->strings[0].activeSegments = 12;
        // Gives "PuppetHand_R" or "PuppetHand_L". The anchor is an object of another prefab, known
        // only by its name, so this text has to match the name the puppet's hand object bears.
        strings->strings[0].anchorObjectName = std::string("PuppetHand_") + side;
        strings->strings[0].tolerableDistance = 0.25f;
        strings->traversalSpeed = 1.0f;
        LineRenderer *line = hand->AddComponent<LineRenderer>();
        line->thickness = 0.02f;
    }
}

// Builds the player from the root down. The uids follow the order of creation, so moving or
// inserting a child renumbers the ones after it. The character's colours are set before the model
// and light, which copy them.
bool WritePlayer() {
    std::uint64_t uid = kPlayerObjects;
    // The object is the capsule's centre, 0.9 above the feet of the model below it.
    GameObject *player = Place(kPlayerObjectName, uid++, 0, {}, "Player");
    RigidBody *body = Body(player, 0.0f, 0.5f);
    body->maxXZ_speed = 6.0f;
    body->maxY_speed = 20.0f;
    // The box stands on the floor (its bottom face grounds the player); the capsule rides over low bumps.
    BoxCollider(player, {-0.3f, -0.9f, -0.3f}, {0.3f, 0.9f, 0.3f});
    // Half the length of 1.2 plus the radius of 0.3 gives the 0.9 from the centre down to the
    // feet, the same as the box's lower face and the model's offset. Changing the height means
    // changing all of them.
    Capsule(player, 0.3f, 1.2f);
    Sounds(player, "Player", kPlayerSounds, std::size(kPlayerSounds));
    // The component is asked for by a string, which the compiler does not compare with the class
    // named in the template argument; the two have to be changed together.
    PlayerCharacter *character = AddByName<PlayerCharacter>(player, "class PlayerCharacter");
    character->maxHp_ = 100.0f;
    character->moveForce_ = 1200.0f;
    character->jumpForce_ = 60.0f;
    character->rotateSpeed_ = 0.3f;
    // Seated on the saddle bone, the feet rest on it.
    character->yoffset = 0.9f;
    character->backoffset = 0.0f;
    character->minStringSegments_ = 4;
    // Matches the three "Footstep" entries at the end of kPlayerSounds. Another footstep sound
    // needs both the entry and a higher count.
    character->numOfFootstepSounds_ = 3;
    character->lowHpEmissiveColor_ = Color(1.0f, 0.2f, 0.15f, 1.0f);
    character->maxHpEmissiveColor_ = Color(1.0f, 0.9f, 0.7f, 1.0f);
    // The effect names from here on are plain text that has to equal a name in Effects() letter
    // for letter. A misspelt one still compiles and is still written into the prefab.
    character->mountingEffectPrefabName_ = "Mounting Effect";
    character->lightDamagedParticleEffectName_ = "Player Light Hit";
    character->heavyDamagedParticleEffectName_ = "Player Heavy Hit";
    character->damagedParticleEffectYOffset_ = 0.5f;
    character->regenZoneParticlePrefabName_ = "Regen Zone Perm";
    character->regenZoneActivePrefabName_ = "Regen Zone Active";
    character->regenZoneInactivePrefabName_ = "Regen Zone Inactive";
    character->regenZoneIncreasedRatePrefabName_ = "Regen Zone Increased";
    // Equal to the spawn radius of the "Regen Zone Perm" row, so the circle of particles shows the
    // zone at its real size. Change the two together.
    character->radiusToRegenPuppetHealth_ = 3.0f;
    character->pulseEffectPrefabName_ = "Revive Pulse";
    character->fastPulseEffectPrefabName_ = "Revive Pulse Fast";
    character->maxNumOfPulseEffects_ = 4;
    character->maxNumOfFastPulseEffects_ = 4;
    // The model faces -z; turned round it faces the way the player walks.
    GameObject *model = Child(PlayerChild::kAnimator, uid++, player, {{0.0f, -0.9f, 0.0f}, {0.0f, 180.0f, 0.0f}});
    // The animator is kept because the mask is added to it next; the mask's position in that list
    // is its layer number.
    Animator *animator = Clips(model, kPlayerClips, std::size(kPlayerClips));
    animator->animationMasks.push_back(AvatarMaskData{kUpperBodyMask});
    VulkanRenderer *renderer = Render(model, kPlayerMesh, VulkanRenderer::kNone, true);
    // Starts the model in the full-health colour, copied from the character's field. The light
    // below does the same, so body and glow agree before any damage is taken.
    renderer->colorEmissive = character->maxHpEmissiveColor_;
    Strings(model, uid);
    // 0.6 above the capsule's centre, which is 1.5 above the feet.
    GameObject *light = Child(PlayerChild::kLight, uid++, player, {{0.0f, 0.6f, 0.0f}});
    PointLight *glow = light->AddComponent<PointLight>();
    glow->color = character->maxHpEmissiveColor_;
    glow->intensity = 0.6f;
    glow->range = 2.5f;
    return WritePrefab(player, kPlayerPrefabName, kPlayerPrefab);
}

// Sets up the body and the attack numbers first, then lets BuildPuppetTree decide which children
// exist and in what order, supplying each one through a callback. Last comes the charge bar, which
// is not part of that tree.
bool WritePuppet() {
    std::uint64_t uid = kPuppetObjects;
    // The object is the capsule's centre, 1.2 above the feet of the model below it.
    GameObject *puppet = Place(kPuppetObjectName, uid++, 0, {}, "Puppet");
    RigidBody *body = Body(puppet, 0.0f, 0.5f);
    body->maxXZ_speed = 8.0f;
    body->maxY_speed = 20.0f;
    BoxCollider(puppet, {-0.6f, -1.2f, -0.6f}, {0.6f, 1.2f, 0.6f});
    // Half of 1.2 plus the radius of 0.6 gives the 1.2 from the centre to the feet, in line with
    // the box above and the model's offset below.
    Capsule(puppet, 0.6f, 1.2f);
    Sounds(puppet, "Puppet", kPuppetSounds, std::size(kPuppetSounds));
    ProgressBarController *bar = puppet->AddComponent<ProgressBarController>();
    // Names the child object created at the end of this function; both places use the same
    // constant, so the bar finds the sprite it fills.
    bar->barObjectName_ = HudObject::kIndicatorGauge;
    PlayerPuppet *character = puppet->AddComponent<PlayerPuppet>();
    character->maxHp_ = 100.0f;
    character->moveForce_ = 40.0f;
    character->jumpForce_ = 60.0f;
    character->rotateSpeed_ = 0.5f;
    character->followSpeed_ = 12.0f;
    character->undeployedSpeed_ = 8.0f;
    character->minDistFromPlayer_ = 2.5f;
    // The same 12 as the tether length in the next line. Keep the two in mind together when
    // changing the puppet's range.
    character->maxDistFromPlayer_ = 12.0f;
    character->tetherLength_ = 12.0f;
    character->dashSpeed_ = 30.0f;
    character->returnSpeed_ = 20.0f;
    character->pullPlayerSpeed_ = 20.0f;
    // The send-out's marker runs out at 8 units a second while the light attack is held.
    character->indicatorMoveSpeed_ = 8.0f;
    // The player is pulled to the saddle, the same object that the tree below creates as its seat
    // bone.
    character->nameOfObjToPullTo_ = PuppetChild::kSeatBone;
    // A dummy of 30 hit points takes the whole light combo and the heavy attack and still stands.
    const float damage[PlayerPuppet::kAttackCount] = {2.0f, 2.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 3.0f};
    // All these tables share one index: 0 to 3 are the light combo, 4 and 5 the heavy attacks, 6
    // the mounted attack and 7 the dash. In the damage table the light combo adds up to 9 and the
    // two heavy hits to another 9, so 18 of a dummy's 30 points.
    const float hitTimes[PlayerPuppet::kAttackCount] = {0.15f, 0.15f, 0.15f, 0.2f, 0.3f, 0.4f, 0.0f, 0.05f};
    // A complete light combo brings 50, both heavy hits 40 and the dash 6; the mounted attack adds
    // nothing to the gauge.
    const float charge[PlayerPuppet::kAttackCount] = {12.0f, 12.0f, 12.0f, 14.0f, 20.0f, 20.0f, 0.0f, 6.0f};
    // If kAttackCount grows and a table is not extended, the language fills the gap silently: 0 in
    // the number tables, and a null pointer in the layer names further down. A new attack
    // therefore needs an entry in all five.
    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        character->attacksDamage_[i] = damage[i];
        character->hitTimes_[i] = hitTimes[i];
        character->comboCharge_[i] = charge[i];
    }
    character->pullPlayerExplosionRequiredGauge_ = 0.5f; // half the gauge
    // The slow motions: of heavy hits, of the puppet's death, and of a pull with the gauge, which ends in the hi-5.
    character->slowMoTime_ = 0.3f;
    // Each of the three sets has the same four parts: time, speed, and the rates for easing in and
    // out. All ease in at 8 and come out more slowly, at 2 for heavy hits and 1 for the death and
    // the pull.
    character->slowMoSpeed_ = 0.3f;
    character->slowMoLerpInSpeed_ = 8.0f;
    character->slowMoLerpOutSpeed_ = 2.0f;
    character->deathSlowMoTime_ = 0.5f;
    character->deathSlowMoSpeed_ = 0.2f;
    character->deathSlowMoLerpInSpeed_ = 8.0f;
    character->deathSlowMoLerpOutSpeed_ = 1.0f;
    character->pullSlowMoTime_ = 0.5f;
    character->pullSlowMoSpeed_ = 0.25f;
    character->pullSlowMoLerpInSpeed_ = 8.0f;
    character->pullSlowMoLerpOutSpeed_ = 1.0f;
    character->distToStartPullSlowMo_ = 2.0f;
    character->hi5poseTime_ = 0.6f;
    character->hi5poseRotLerpInSpeed_ = 6.0f;
    character->hi5poseRotLerpOutSpeed_ = 3.0f;
    character->callbackExplosionDamage_ = 6.0f;
    character->pullPlayerExplosionDamage_ = 12.0f;
    character->reviveExplosionDamage_ = 10.0f;
    character->lowHpEmissiveColor_ = Color(1.0f, 0.25f, 0.2f, 1.0f);
    character->maxHpEmissiveColor_ = Color(0.7f, 0.85f, 1.0f, 1.0f);
    // As with the player, every effect name from here on has to be spelt as in Effects(), which
    // holds a row for each of them.
    character->lightAttack1EffectPrefabName_ = "Puppet Swipe 1";
    character->lightAttack2EffectPrefabName_ = "Puppet Swipe 2";
    character->lightAttack3EffectPrefabName_ = "Puppet Swipe 3";
    character->lightAttack4EffectPrefabName_ = "Puppet Swipe 4";
    character->heavyAttack1EffectPrefabName_ = "Puppet Heavy Swing 1";
    character->heavyAttack2EffectPrefabName_ = "Puppet Heavy Swing 2";
    character->dashAttackEffectPrefabName_ = "Puppet Dash Swipe";
    character->heavyAttackSlamPSPrefabName_ = "Heavy Slam";
    character->mountedAttackSlamPSPrefabName_ = "Mounted Slam";
    character->cancelAttackEffectPrefabName_ = "Attack Cancel";
    character->lightDamagedParticleEffectName_ = "Puppet Light Hit";
    character->heavyDamagedParticleEffectName_ = "Puppet Heavy Hit";
    character->damagedParticleEffectYOffset_ = 0.8f;
    character->deathPSPrefabName_ = "Puppet Death";
    character->dashPSPrefabName_ = "Dash Trail";
    character->callbackExplosionPrefabName_ = "Callback Explosion";
    character->reviveExplosionPrefabName_ = "Revive Explosion";
    character->recoveryEffectPrefabName_ = "Puppet Recovery";
    // The same object that "Puppet Recovery" has as its homing target, so the particles and the
    // character's code agree on where the recovery gathers.
    character->nameOfObjToSuckParticlesTo_ = PuppetChild::kSeatBone;
    character->pullPlayerExplosionPrefabName_ = "Pull Explosion";
    character->chargingEffectPrefabName_ = "Puppet Charging";
    character->callbackLandingEffectPrefabName_ = "Callback Landing";
    character->postRecoveryEffectPrefabName_ = "Post Recovery";
    character->hi5TouchEffectPrefabName_ = "Hi5 Touch";
    character->movingSmokeEffectPrefabName_ = "Moving Smoke";
    character->groundCrackEffectPrefabName_ = "Ground Crack";
    character->comboGaugePSPrefabName_ = "Combo Gauge";
    character->nameOfObjToAttachComboGaugePS_ = PuppetChild::kHandRight;
    character->pullForwardExplosionReadyEffectPrefabName_ = "Pull Ready";

    // The puppet's tree: the eight attack hitboxes in attack order, each reaching ahead of the puppet (the set-up
    // puts the objects at the puppet's centre), then the three explosions around it; each hitbox on the layer of its
    // kind of attack (the dash is a light one), the tags a bullet that meets it tests for, the explosions on one of
    // their own. The model faces -z; turned round it faces the way the puppet moves. Below it the bone objects the
    // code looks for: the saddle and the two hands the strings hang from. Then the light.
    const float reach[PlayerPuppet::kAttackCount] = {1.3f, 1.3f, 1.3f, 1.5f, 1.6f, 1.8f, 1.2f, 1.2f};
    const char *layers[PlayerPuppet::kAttackCount] = {"LightAttack", "LightAttack", "LightAttack",   "LightAttack",
                                                      "HeavyAttack", "HeavyAttack", "MountedAttack", "LightAttack"};
    // Indexed by the node's own number, not by an attack: hand 0 is at 0.5 and hand 1 at -0.5, in
    // the turned space of the model.
    const float handX[] = {0.5f, -0.5f};
    // Called once for each node, with the object the new one is to hang from; it returns the
    // object it made. Because uid is captured by reference, the numbers follow the order of the
    // visits, starting just after the root's, and the charge bar continues from there. Reordering
    // the tree renumbers these objects.
    BuildPuppetTree(puppet, [&](const PuppetTreeNode &node, GameObject *parent) -> GameObject * {
        switch (node.kind) {
        case PuppetNode::Hitbox: {
            GameObject *hitbox = Child(node.name, uid++, parent, {}, layers[node.index]);
            // The reach moves the sphere's centre, not its edge. The first light attack, 1.3 ahead
            // with radius 1.2, covers 0.1 to 2.5 in front of the puppet. The mounted attack, 1.2
            // ahead with radius 2, covers -0.8 to 3.2 and so also catches what stands close
            // behind.
            Trigger(hitbox, {0.0f, 0.0f, reach[node.index]}, node.index == PlayerPuppet::kMountedAttack ? 2.0f : 1.2f);
            return hitbox;
        }
        case PuppetNode::Explosion: {
            GameObject *object = Child(node.name, uid++, parent, {}, "Explosion");
            // Centred on the puppet, unlike the hitboxes, so an explosion reaches 3 units to every
            // side.
            Trigger(object, {0.0f, 0.0f, 0.0f}, 3.0f);
            return object;
        }
        case PuppetNode::Model: {
            GameObject *model = Child(node.name, uid++, parent, {{0.0f, -1.2f, 0.0f}, {0.0f, 180.0f, 0.0f}});
            Clips(model, kPuppetClips, std::size(kPuppetClips));
            VulkanRenderer *renderer = Render(model, kPuppetMesh, VulkanRenderer::kNone, true);
            renderer->colorEmissive = character->maxHpEmissiveColor_;
            return model;
        }
        case PuppetNode::SeatBone:
            // Measured from the model's origin at the feet: 1.98 up is 0.78 above the puppet's
            // centre.
            return Child(node.name, uid++, parent, {{0.0f, 1.98f, 0.06f}});
        case PuppetNode::Hand:
            return Child(node.name, uid++, parent, {{handX[node.index], 0.92f, 0.0f}});
        case PuppetNode::Light: {
            GameObject *light = Child(node.name, uid++, parent, {{0.0f, 0.8f, 0.0f}});
            PointLight *glow = light->AddComponent<PointLight>();
            glow->color = character->maxHpEmissiveColor_;
            glow->intensity = 0.8f;
            glow->range = 3.0f;
            return light;
        }
        }
        // Reached only for a kind without a case above. A new kind of node needs its own case, or
        // it gets no object.
        return nullptr;
    });
    // The send-out's charge bar, which the puppet's set-up lays on the floor along its forward; the distance display
    // takes the colour of its fill.
    GameObject *gauge = Child(HudObject::kIndicatorGauge, uid++, puppet, {});
    SpriteRenderer *sprite = gauge->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{kChargeBarTexture};
    // Draws the bar as an object in the scene, so that it can lie on the floor.
    sprite->worldSpace = true;
    return WritePrefab(puppet, kPuppetPrefabName, kPuppetPrefab);
}

// One link of a string: a small trigger sphere the rope simulation moves.
bool WriteSegment() {
    GameObject *segment = Place(kStringSegmentPrefab, kSegmentObjects, 0, {});
    // A radius of 0.05 keeps the link small beside the 0.25 of tolerable distance set in Strings.
    Trigger(segment, {0.0f, 0.0f, 0.0f}, 0.05f);
    return WritePrefab(segment, kStringSegmentPrefab, kSegmentPrefab);
}

} // namespace

const std::vector<std::string> &EffectPrefabNames() {
    // The list is filled by a lambda that runs once, at the first call. As it is read from
    // Effects(), a new row appears here without a second edit, in the same order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Effect &effect : Effects()) {
            list.emplace_back(effect.name);
        }
        return list;
    }();
    return names;
}

// Writes every prefab even after one has failed and returns true only if all succeeded, so one run
// leaves as many files as it can.
bool WriteCharacterPrefabs() {
    bool written = WriteSegment();
    std::uint64_t objects = kEffectObjects;
    std::uint64_t uid = kFirstEffectPrefab;
    for (const Effect &effect : Effects()) {
        // The call stands to the left of && on purpose: the other way round, an earlier failure
        // would short-circuit it and the remaining effects would not be written. The two calls
        // after the loop follow the same rule.
        written = WriteEffect(effect, objects, uid++) && written;
        // Steps by ten where the prefab uid steps by one, which keeps the ten object uids reserved
        // for each effect.
        objects += 10;
    }
    written = WritePlayer() && written;
    written = WritePuppet() && written;
    return written;
}

} // namespace demo
