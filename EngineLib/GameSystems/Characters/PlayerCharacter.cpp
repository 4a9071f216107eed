/*
 * Runs the player's walking, looking, jumping and riding with their clips and sounds. OnInit binds
 * the camera, the puppet, the model and the sounds, then spawns the effects and pulse pools.
 * OnUpdate steps the timers and the slow motion, then handles either death or input, and the walk
 * methods turn input into timed forces through Move. OnFixedUpdate reads grounded_ for the
 * footsteps and then clears it, so a contact has to set it again. The methods at the end change
 * shared flags such as riding_ and inputLocked_, which the input handling obeys.
 */
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"

#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Level/TimedDestructorComponent.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Random.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

// clang-format off
PROPERTY_TABLE(PlayerCharacter,
    PROPERTY_BASE(GameCharacter),
    PROPERTY_GROUP("$Movement Stuff",
        PROPERTY(controllerSensitivity_).Text("Sensitivity of joysticks controlling player turning around"),
        PROPERTY(NUM_STEPS_PI).Text("The lower the number, the faster the player rotates")),
    PROPERTY_GROUP("$Puppet Revive Stuff",
        PROPERTY(loseHealthRate_).Text("Rate that puppet loses health"),
        PROPERTY(regenHealthTime_).Text("Time that player has to be in radius before puppet regens health"),
        PROPERTY(loseHealthTime_).Text("Time that player has to be outside radius before puppet loses health"),
        PROPERTY(radiusToRegenPuppetHealth_).Text("Radius player has to stay within for puppet to regen health"),
        PROPERTY(regenZoneParticlePrefabName_).Text("Name of regen zone particle effect prefab (perm)"),
        PROPERTY(regenZoneActivePrefabName_).Text("Name of regen zone particle effect prefab (active)"),
        PROPERTY(regenZoneActiveClickPrefabName_)
            .Text("Name of regen zone particle effect prefab (active when clicking)"),
        PROPERTY(regenZoneInactivePrefabName_).Text("Name of regen zone particle effect prefab (inactive)"),
        PROPERTY(regenZoneIncreasedRatePrefabName_)
            .Text("Name of regen zone particle effect prefab (increased healing rate)"),
        PROPERTY(minTimeToRevivePuppet_).Text("Time taken to revive puppet with clicking"),
        PROPERTY(maxTimeToRevivePuppet_).Text("Time taken to revive puppet without clicking"),
        PROPERTY(increaseRateTime_).Text("Time to increase regen rate when clicking")),
    PROPERTY_GROUP("$Mounting Stuff",
        PROPERTY(yoffset).Text("Y offset of player from puppet when undeployed"),
        PROPERTY(backoffset).Text("Back offset of player from puppet when undeployed")),
    PROPERTY_GROUP("$String Stuff",
        PROPERTY(minStringSegments_).Text("Minimum segments for strings"),
        PROPERTY(aliveStringGravity_).Text("Gravity factor of strings when puppet alive"),
        PROPERTY(deadStringGravity_).Text("Gravity factor of strings when puppet dead"),
        PROPERTY(segmentsPerUnitDist_).Text("Number of string segments per unit distance"),
        PROPERTY(pulseEffectPrefabName_).Text("Name of revive puppet pulse effect prefab"),
        PROPERTY(fastPulseEffectPrefabName_).Text("Name of revive puppet fast pulse effect prefab"),
        PROPERTY(maxNumOfPulseEffects_).Text("Max number of pulse effects to play at once"),
        PROPERTY(maxNumOfFastPulseEffects_).Text("Max number of fast pulse effects to play at once"),
        PROPERTY(delayBetweenPulseTime_).Text("Time delay between pulses"),
        PROPERTY(normalTraverseSpeed_).Text("Pulse traverse speed (normal)"),
        PROPERTY(fastTraverseSpeed_).Text("Pulse traverse speed (increased rate)")),
    PROPERTY_GROUP("$Effects",
        PROPERTY(lightDamagedParticleEffectName_).Text("Name of player light damaged particle effect prefab"),
        PROPERTY(heavyDamagedParticleEffectName_).Text("Name of player heavy damaged particle effect prefab"),
        PROPERTY(damagedParticleEffectYOffset_).Text("Y offset for damaged particle effect"),
        PROPERTY(lightAttackGruntChance_).Text("Percentage chance of light attack grunt"),
        PROPERTY(heavyAttack1GruntChance_).Text("Percentage chance of heavy attack 1 grunt"),
        PROPERTY(heavyAttack2GruntChance_).Text("Percentage chance of heavy attack 2 grunt"),
        PROPERTY(dashAttackGruntChance_).Text("Percentage chance of dash attack grunt"),
        PROPERTY(mountedAttackGruntChance_).Text("Percentage chance of mounted attack grunt"),
        PROPERTY(groanChance_).Text("Percentage chance of groan when hit"),
        PROPERTY(mountingEffectPrefabName_).Text("Name of mounting effect prefab"),
        PROPERTY(numOfFootstepSounds_).Text("Number of footstep sounds"),
        PROPERTY(lightDamageThreshold_).Text("Any damage above this will play the heavy damage effect")),
    HEALTH_GLOW_ROWS,
    PROPERTY_GROUP("$Slow Mo",
        SLOW_MOTION_DEATH_ROWS),
    PROPERTY_GROUP("$Deprecated",
        PROPERTY(regenHealthRate_).Text("Rate that puppet regens health")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(PlayerCharacter)

ObjectRef<PlayerCharacter> PlayerCharacter::Instance;
// Instance is static and outlives the player it names, so the World stage of a state reset drops
// the reference.
const StateReset kInstanceReset(ResetStage::World, "PlayerCharacter::Instance",
                                [] { PlayerCharacter::Instance.Reset(); });

namespace {

using characters::Bind;
using characters::BreadthFirst;
using characters::Deactivate;
using characters::InMenu;
using characters::RefTo;
using characters::Spawn;
using characters::WatchedRef;
using characters::WindowFocused;

constexpr const wchar_t *kSourcePath = L"EngineLib/GameSystems/Characters/PlayerCharacter";
// Reports of what the player cannot do without; the first two name the lines people look them up by.
constexpr ErrorLog::ReportText kNoSoundPlayerReport{L"sounds != nullptr", kSourcePath, 210};
constexpr ErrorLog::ReportText kNoRegenZoneReport{L"zone != nullptr", kSourcePath, 229};
// Shared by the four checks of BindCameraAndPuppet, so it names no line of its own.
constexpr ErrorLog::ReportText kMissingObjectReport{L"false", kSourcePath, {}};

constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerRadian = 180.0f / kPi;
// Raw stick values are divided by this: a raw 16384 becomes about 0.5.
constexpr float kStickRange = 32767.0f;
// Compared with the raw stick value before the division by kStickRange, so a raw value of 1
// already counts as deflected.
constexpr float kStickRest = 0.00001f;
// Compared with the scaled stick, where 1 is full deflection, to pick the clips of a pad walk; it
// does not decide whether the player moves.
constexpr float kWalkThreshold = 0.1f;
constexpr float kWalkBrake = 50.0f;
constexpr int kGodModeKey = 0x32; // '2'

// The walk clips with their two step frames. The step flags are shared by every player.
struct WalkClip {
    const char *name;
    std::int32_t firstStep;
    std::int32_t secondStep;
};
constexpr WalkClip kWalkClips[] = {
    {PlayerClip::kWalkBack, 5, 20},
    {PlayerClip::kWalkFront, 7, 28},
    {PlayerClip::kWalkLeft, 5, 15},
    {PlayerClip::kWalkRight, 5, 15},
};
constexpr int kWalkClipCount = 4;
// One flag for each entry of kWalkClips: false while the clip's first step is due, true once that
// has sounded and the second is due.
bool StepFlags[kWalkClipCount] = {};

const char *const kActionClips[] = {
    PlayerClip::kLaunchPuppet,
    PlayerClip::kLightAttack1EndToIdle,
    PlayerClip::kLightAttack2EndToIdle,
    PlayerClip::kLightAttack1,
    PlayerClip::kLightAttack1ToLightAttack2,
    PlayerClip::kHeavyAttack,
    PlayerClip::kCallbackPuppet,
    PlayerClip::kFlinch,
    PlayerClip::kJumpFalling,
    PlayerClip::kJumpHighest,
    PlayerClip::kJumpLanding,
    PlayerClip::kJumpRising,
    PlayerClip::kPreJump,
    PlayerClip::kIdleToPullForward,
    PlayerClip::kPullForwardToIdle,
    PlayerClip::kDeath,
    PlayerClip::kSlowCallback,
    PlayerClip::kSlowCallbackHopOn,
    PlayerClip::kRevivingPuppet,
};
// kActionClips without the light and heavy attack clips and the reviving clip. Those six may
// therefore be replaced by a walk or idle clip, while the clips listed here play on under walking
// input.
const char *const kMoveLockClips[] = {
    PlayerClip::kLaunchPuppet,      PlayerClip::kCallbackPuppet,    PlayerClip::kFlinch,     PlayerClip::kJumpFalling,
    PlayerClip::kJumpHighest,       PlayerClip::kJumpLanding,       PlayerClip::kJumpRising, PlayerClip::kPreJump,
    PlayerClip::kIdleToPullForward, PlayerClip::kPullForwardToIdle, PlayerClip::kDeath,      PlayerClip::kSlowCallback,
    PlayerClip::kSlowCallbackHopOn,
};

// A new object of that name at the origin with no turn and unit scale, under the parent (world placement kept).
GameObject *NewChild(const std::string &name, Transform &parent) {
    GameObject *object = MemoryPool::New<GameObject>(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                                     Vector3D(1.0f, 1.0f, 1.0f));
    parent.AddChild(&object->transform_);
    return object;
}

} // namespace

// What the player asks of the menus and the effect objects: the sounds the pause menu pauses, the software cursor
// and the self-destruction of effect instances.
namespace {

void ListPausedSound(SoundPlayer *player, int index) {
    UIManager::AddPausedSound(player, index);
}

void UnlistPausedSound(SoundPlayer *player, int index) {
    UIManager::RemovePausedSound(player, index);
}

// An effect placed for good must not destroy itself: the root's timed destructor goes (one on a child stays).
void KeepEffectAlive(GameObject *root) {
    if (root->GetComponent<TimedDestructorComponent>() != nullptr) {
        root->RemoveComponent<TimedDestructorComponent>();
    }
}

} // namespace

// The glow starts with 0.4 seconds between blinks, blinking from a health share of 0.3 and a blend
// speed of 4. These fields also have property rows, so stored values can replace them.
PlayerCharacter::PlayerCharacter() : HealthGlow(0.4f, 0.3f, 4.0f), SlowMotion(0.7f, 0.1f, 5.0f, 0.5f) {}

PlayerCharacter::PlayerCharacter(const PlayerCharacter &source) = default;

PlayerCharacter::~PlayerCharacter() = default;

// The base class keeps the animator as a plain Component reference, hence the cast. The result is
// null when the reference does not resolve, and callers that can run in that state test for it.
Animator *PlayerCharacter::AnimatorOf() {
    return dynamic_cast<Animator *>(animator_.Get());
}

// The cursor capture and the mouse look both take this ratio, so the movement is measured against
// the same value the cursor was captured with.
Vector2D PlayerCharacter::CameraRatio() {
    VulkanCamera *camera = camera_.Get();
    return camera != nullptr ? camera->ratioPosition : Vector2D(0.0f, 0.0f);
}

SoundPlayer *PlayerCharacter::Sounds() {
    return soundPlayer_.Get();
}

void PlayerCharacter::OnLoad() {
    PlayerObject = owner_.Get();
}

// An instantiated player publishes himself in PlayerObject just as a loaded one does; OnUnload
// clears it again.
void PlayerCharacter::OnInstantiate() {
    OnLoad();
}

void PlayerCharacter::OnInit() {
    // A second run would append the strings, effects and pulses to their lists again and spawn
    // another set of instances.
    if (initialised_) {
        return;
    }
    initialised_ = true;
    // The base comes first: it binds the body and fills currHp_, which is why BindModel can start
    // the glow in the colour of full health.
    GameCharacter::OnInit();
    Instance = RefTo<PlayerCharacter>(this);
    PrepareLook();
    PlayerPuppet *puppet = BindCameraAndPuppet();
    BindModel();
    BindStrings();
    BindSoundsAndRegenZone();
    PlaceRegenZoneEffects();
    FillPulsePools();
    // Has to follow BindCameraAndPuppet, because CameraRatio gives (0, 0) while camera_ is
    // unbound.
    CaptureCursor(CameraRatio());
    DeriveReviveRates(puppet->maxHp_);
    PrepareStrings();
    if (SoundPlayer *sounds = Sounds()) {
        // OnUnload takes this entry off the pause list again, so the two calls must name the same
        // sound.
        ListPausedSound(sounds, kRegenZoneSound);
    }
}

PlayerPuppet *PlayerCharacter::BindCameraAndPuppet() {
    // The camera and the puppet: the player steers by the one and is tied to the other.
    GameObject *cameraObject = ObjectRegistry::FindByName("Camera");
    // The code after each of these checks dereferences the pointer, and OnInit does the same with
    // the returned puppet. They rely on a failed check not coming back.
    CRITICAL_CHECK_AT(cameraObject != nullptr, "PlayerCharacter could not find Camera object in scene",
                      kMissingObjectReport);
    VulkanCamera *camera = cameraObject->GetComponent<VulkanCamera>();
    CRITICAL_CHECK_AT(camera != nullptr, "PlayerCharacter could not find VulkanCamera component on Camera object",
                      kMissingObjectReport);
    Bind(camera_, camera);
    GameObject *puppetObject = ObjectRegistry::FindByName(kPuppetObjectName);
    CRITICAL_CHECK_AT(puppetObject != nullptr, "PlayerCharacter could not find Puppet object in scene",
                      kMissingObjectReport);
    PlayerPuppet *puppet = puppetObject->GetComponent<PlayerPuppet>();
    CRITICAL_CHECK_AT(puppet != nullptr, "PlayerCharacter could not find PlayerPuppet component on Puppet object",
                      kMissingObjectReport);
    Bind(puppet_, puppet);
    return puppet;
}

void PlayerCharacter::BindModel() {
    GameObject *owner = owner_.Get();
    Transform &own = owner->transform_;
    // The animator: on the descendant "Animator", else on a new child of that name.
    Animator *animator = RequireChild<Animator>(owner, PlayerChild::kAnimator);
    if (animator == nullptr) {
        animator = NewChild(PlayerChild::kAnimator, own)->AddComponent<Animator>();
    }
    Bind(animator_, animator);
    animator->crossFading_ = false;

    // The light the player carries, in the colour of full health.
    PointLight *light = RequireChild<PointLight>(owner, PlayerChild::kLight);
    if (light == nullptr) {
        light = NewChild(PlayerChild::kLight, own)->AddComponent<PointLight>();
    }
    Bind(light_, light);
    // The hit points were filled to the maximum just before, so full health is the right colour to
    // begin with.
    light->color = maxHpEmissiveColor_;

    // The animated model's renderer glows in the same colour.
    VulkanRenderer *renderer = FindOrAdd<VulkanRenderer>(animator->owner_.Get());
    // The renderer is looked up on the animator's object, not the player's own, so the animator
    // must have been found or made first.
    Bind(animatorRenderer_, renderer);
    renderer->colorEmissive = maxHpEmissiveColor_;

    Bind(capsule_, FindOrAdd<CapsuleCollider>(owner));
}

void PlayerCharacter::BindStrings() {
    GameObject *owner = owner_.Get();
    // Every string manager of the tree with the line that draws it, breadth-first.
    for (GameObject *object : BreadthFirst(owner)) {
        StringPhysicsManager *manager = object->GetComponent<StringPhysicsManager>();
        if (manager == nullptr) {
            continue;
        }
        // Both lists grow together, so the same index in stringManagers_ and stringLines_ stands
        // for one string. An object without a manager adds to neither.
        stringManagers_.push_back(RefTo<Component>(manager));
        stringLines_.push_back(RefTo<Component>(FindOrAdd<LineRenderer>(object)));
    }
}

void PlayerCharacter::BindSoundsAndRegenZone() {
    GameObject *owner = owner_.Get();
    if (SoundPlayer *sounds = Require<SoundPlayer>(owner)) {
        Bind(soundPlayer_, sounds);
    } else {
        ErrorLog::Critical(false, "PlayerCharacter no SoundPlayer component", kNoSoundPlayerReport);
    }

    // The regen zone: scaled to the radius and hidden until the puppet lies dead.
    if (GameObject *zone = ObjectRegistry::FindByName("RegenZone")) {
        // The scale spans the diameter: a radius of 4 gives a scale of 8 on each axis. It is
        // worked out once here, so a later change of the radius does not resize the zone.
        const float size = 2.0f * radiusToRegenPuppetHealth_;
        zone->transform_.SetScale(Vector3D(size, size, size));
        Deactivate(zone);
        regenZone_ = WatchedRef(zone);
    } else {
        ErrorLog::Critical(false, "PlayerCharacter no RegenZone object", kNoRegenZoneReport);
    }
}

void PlayerCharacter::PlaceRegenZoneEffects() {
    // The regen-zone effects, each with the particle systems of its tree.
    struct Effect {
        // The members are references, so the loop below writes straight into the player's own
        // fields.
        const std::string &prefabName;
        ObjectRef<Transform> &instance;
        std::vector<ObjectRef<Component>> &particles;
    };
    const Effect effects[] = {
        {regenZoneParticlePrefabName_, regenPermInstance_, regenPermParticles_},
        {regenZoneActivePrefabName_, regenActiveInstance_, regenActiveParticles_},
        {regenZoneInactivePrefabName_, regenInactiveInstance_, regenInactiveParticles_},
        {regenZoneIncreasedRatePrefabName_, regenIncreasedInstance_, regenIncreasedParticles_},
    };
    for (const Effect &effect : effects) {
        GameObject *instance = Spawn(effect.prefabName);
        // An effect whose prefab is missing or fails to instantiate is passed over: its reference
        // stays unset and its particle list empty, and the other effects are still placed.
        if (instance == nullptr) {
            continue;
        }
        effect.instance.Set(instance->uid_, instance->GetName());
        // These instances stay for as long as the player needs them, so a destructor timer on the
        // root must not end them.
        KeepEffectAlive(instance);
        for (GameObject *object : BreadthFirst(instance)) {
            if (ParticleSystem *system = object->GetComponent<ParticleSystem>()) {
                effect.particles.push_back(RefTo<Component>(system));
            }
        }
    }
}

void PlayerCharacter::FillPulsePools() {
    // The pools of revive pulses, hidden until the revive shows them.
    for (std::uint32_t i = 0; i < maxNumOfPulseEffects_ && AssetManager::FindPrefab(pulseEffectPrefabName_); ++i) {
        // The loop's own condition stops it at once when the prefab does not exist. A single
        // failed spawn is skipped without another try, so the pool can hold fewer than
        // maxNumOfPulseEffects_; users must go by the list's size.
        if (GameObject *pulse = Spawn(pulseEffectPrefabName_, nullptr, true)) {
            pulseEffects_.push_back(WatchedRef(pulse));
        }
    }
    for (std::uint32_t i = 0; i < maxNumOfFastPulseEffects_ && AssetManager::FindPrefab(fastPulseEffectPrefabName_);
         ++i) {
        if (GameObject *pulse = Spawn(fastPulseEffectPrefabName_, nullptr, true)) {
            fastPulseEffects_.push_back(WatchedRef(pulse));
        }
    }
}

void PlayerCharacter::OnUnload() {
    PlayerObject = nullptr;
    if (EditorMode) {
        // ShowCursor changes a display counter and returns the new value, and the cursor is
        // visible from 0 upwards. From -2 the calls return -1 and then 0, which ends the loop.
        while (ShowCursor(TRUE) < 0) {
        }
        cursorShown_ = true;
    }
    // OnInit fills these lists by appending, so they are emptied here and keep no entry for
    // components of the scene being left.
    for (auto *list : {&stringManagers_, &stringLines_, &regenPermParticles_, &regenActiveParticles_,
                       &regenInactiveParticles_, &regenIncreasedParticles_}) {
        for (ObjectRef<Component> &reference : *list) {
            reference.Reset();
        }
        list->clear();
    }
    for (auto *list : {&pulseEffects_, &fastPulseEffects_}) {
        for (ObjectRef<GameObject> &reference : *list) {
            reference.Reset();
        }
        list->clear();
    }
    UnlistPausedSound(Sounds(), kRegenZoneSound);
    ReleaseCursor();
}

void PlayerCharacter::OnUpdate() {
    // The pitch change is the frame's own: it stays 0 unless the mouse look runs to its end this frame.
    lookPitchDelta_ = 0.0f;
    PlayerPuppet *puppet = puppet_.Get();
    if (Input::InputActive && Input::KeyWentDown(kGodModeKey)) {
        // The puppet is given the new state instead of toggling its own, so both agree after every
        // press of the key even if they differed before.
        godMode_ = !godMode_;
        if (puppet != nullptr) {
            puppet->SetGodMode(godMode_);
        }
    }
    GameCharacter::OnUpdate();
    // Runs before the death test because the slow motion of a death has to keep stepping after
    // playerDead_ is set. The base update above likewise lets a knock-back timer run out on a dead
    // player.
    UpdateSlowMotion();
    UpdateCursorVisibility();
    if (playerDead_) {
        UpdateDeath();
        return;
    }
    const bool inMenu = InMenu();
    VulkanCamera *camera = camera_.Get();
    // A missing or disabled camera counts as no focus, so HandleInput may use the camera without a
    // null test.
    const bool focused = WindowFocused() && camera != nullptr && camera->isEnabled && !inMenu;
    if (focused && !cinematicLock_) {
        HandleInput();
        UpdateMouseLook();
    } else {
        // Losing focus stops the walk, which would otherwise coast on with no input to brake it.
        // The vertical brake is 0, so a fall continues. Under cinematicLock_ neither input nor
        // this brake applies, and the body keeps whatever velocity it has.
        if (!focused && !cinematicLock_) {
            if (RigidBody *body = Body()) {
                const float stop = std::numeric_limits<float>::max();
                body->Brake(Vector3D(stop, 0.0f, stop));
            }
        }
        Animator *animator = AnimatorOf();
        if (inMenu && puppet != nullptr && !puppet->calledBack_ && !riding_ && animator != nullptr) {
            if (!animator->IsPlaying(PlayerClip::kEntranceIdleLook)) {
                // Drawn once per update while the look clip is not playing, a chance of about 1 in
                // 1500. At 60 updates a second that is one look about every 25 seconds on average.
                if (platform::rand() % 1500 == 0) {
                    animator->Play(PlayerClip::kEntranceIdleLook, Animator::kBaseLayer);
                } else {
                    animator->Play(PlayerClip::kEntranceIdle, Animator::kBaseLayer);
                }
            }
        }
    }
    // From here on the steps run with or without focus, in the menu and under cinematicLock_, but
    // not for a dead player, whose update ended above.
    HandleRevive();
    UpdateStrings();
    UpdatePuppetLight();
    UpdateRevivePulses();
}

void PlayerCharacter::UpdateSlowMotion() {
    // DeltaTime is passed without TimeScale. Scaled time would make the slow motion stretch its
    // own length and blending.
    StepSlowMotion(DeltaTime);
}

void PlayerCharacter::Silence(unsigned index) {
    characters::SilenceSound(Sounds(), index);
}

void PlayerCharacter::HandleInput() {
    if (inputLocked_ || riding_ || playerDead_) {
        // The walk sound may still be playing from the last update, and the walk methods that
        // would silence it are not reached from here.
        Silence(kWalkSound);
        return;
    }
    // The walk follows the view: the camera's own forward, flattened, and its right, as the camera rig writes them.
    const VulkanCamera *camera = camera_.Get();
    WalkFrame frame;
    frame.forward = camera->forward;
    frame.forward.y = 0.0f;
    // Normalised after dropping y, so looking up or down does not weaken the forward part: (0,
    // -0.8, 0.6) becomes (0, 0, 1) instead of a vector 0.6 long.
    frame.forward.Normalize();
    frame.right = camera->right;
    frame.animator = AnimatorOf();
    // Sampled once, so the whole walk step works with one answer even after it has changed a clip
    // itself. The lock holds back clip changes, not the movement.
    frame.lock = IsInMoveLock();
    // A connected pad takes over the walk completely; the movement keys are then not read.
    if (Input::GamepadConnected) {
        WalkWithPad(frame);
    } else {
        WalkWithKeys(frame);
    }
    // Comes after the walk, so the clip Jump starts is not replaced by a walk or idle clip in the
    // same update.
    if (Input::GetAction(JUMP, InputState::PRESSED)) {
        Jump();
    }
}

void PlayerCharacter::StandStill(const WalkFrame &frame) {
    if (RigidBody *body = Body()) {
        // A limited brake, unlike the full stop in OnUpdate; again the vertical velocity is left
        // to gravity and jumps.
        body->Brake(Vector3D(kWalkBrake, 0.0f, kWalkBrake));
    }
    // Restarting on every update would hold the idle clip at its beginning, hence the test for
    // whether it already plays. While the puppet's calledBack_ is set the current clip is left
    // alone.
    if (!frame.lock && !frame.animator->IsPlaying(PlayerClip::kIdle) && !puppet_.Get()->calledBack_) {
        frame.animator->Restart(PlayerClip::kIdle, Animator::kBaseLayer);
    }
    Silence(kWalkSound);
}

void PlayerCharacter::WalkWithPad(const WalkFrame &frame) {
    const float x = Input::CurrentPad.leftStick.x;
    const float y = Input::CurrentPad.leftStick.y;
    if (std::fabs(x) < kStickRest && std::fabs(y) < kStickRest) {
        StandStill(frame);
        return;
    }
    const float xs = x / kStickRange;
    const float ys = y / kStickRange;
    Vector3D direction = frame.forward * ys + frame.right * xs;
    // GameCharacter::Move normalises the direction, so the strength of the deflection has to
    // travel in the force. Half deflection gives half of moveForce_; a corner with both axes at 1
    // would give about 1.41 and is capped at 1.
    const float deflection = std::min(1.0f, std::sqrt(xs * xs + ys * ys));
    Move(direction, moveForce_ * deflection);
    if (!frame.lock) {
        // The share of the sideways clip in the blend: 0.3 sideways and 0.9 forward give 0.25. The
        // sum cannot be 0 because a stick at rest has already returned.
        const float weight = std::fabs(xs) / (std::fabs(xs) + std::fabs(ys));
        const char *clip = ys >= kWalkThreshold ? PlayerClip::kWalkFront : PlayerClip::kWalkBack;
        // Anything below the threshold takes the left clip, including a stick pushed straight
        // ahead, where the weight is 0. The right clip comes with an offset of 6 here and in
        // WalkWithKeys alike.
        const bool toRight = xs >= kWalkThreshold;
        frame.animator->PlayBlend(clip, toRight ? PlayerClip::kWalkRight : PlayerClip::kWalkLeft, weight,
                                  toRight ? 6 : 0);
    }
    if (SoundPlayer *sounds = Sounds()) {
        sounds->Play(kWalkSound, true, 1.0f);
    }
}

void PlayerCharacter::WalkWithKeys(const WalkFrame &frame) {
    Animator *animator = frame.animator;
    const bool lock = frame.lock;
    auto restartUnlessPlaying = [animator](const char *clip) {
        if (!animator->IsPlaying(clip)) {
            animator->Restart(clip, Animator::kBaseLayer);
        }
    };
    Vector3D direction(0.0f, 0.0f, 0.0f);
    bool moved = false;
    bool front = false;
    bool back = false;
    // UP wins when both keys are held, as LEFT does below. front and back must be settled before
    // side runs, since they decide what the sideways clip is blended with.
    if (Input::GetAction(UP, InputState::HELD)) {
        if (!lock) {
            restartUnlessPlaying(PlayerClip::kWalkFront);
        }
        direction += frame.forward;
        moved = front = true;
    } else if (Input::GetAction(DOWN, InputState::HELD)) {
        if (!lock) {
            restartUnlessPlaying(PlayerClip::kWalkBack);
        }
        direction -= frame.forward;
        moved = back = true;
    }
    auto side = [&](const char *clip, std::int32_t offset) {
        if (lock) {
            return;
        }
        // A diagonal blends the two clips half and half; a sideways key alone plays its clip
        // unblended.
        if (front) {
            animator->PlayBlend(PlayerClip::kWalkFront, clip, 0.5f, offset);
        } else if (back) {
            animator->PlayBlend(PlayerClip::kWalkBack, clip, 0.5f, offset);
        } else {
            restartUnlessPlaying(clip);
        }
    };
    if (Input::GetAction(LEFT, InputState::HELD)) {
        side(PlayerClip::kWalkLeft, 0);
        direction -= frame.right;
        moved = true;
    } else if (Input::GetAction(RIGHT, InputState::HELD)) {
        side(PlayerClip::kWalkRight, 6);
        direction += frame.right;
        moved = true;
    }
    // Counts in scaled time and runs below 0, which ClampToStringReach reads as free to redirect
    // again. It is stepped before the early return so that the hold also runs out while the player
    // stands still.
    stringClampTimer_ -= TimeScale * DeltaTime;
    if (!moved) {
        StandStill(frame);
        return;
    }
    // Within reach, with one unit to spare, the walk is pushed as asked. Beyond that the next
    // position is predicted first, so that a walk back towards the puppet is still let through.
    if (IsWithinStringReach(1.0f)) {
        Move(direction, kUseMoveForce);
    } else {
        ClampToStringReach(direction, 1.0f);
    }
    if (SoundPlayer *sounds = Sounds()) {
        sounds->Play(kWalkSound, true, 1.0f);
    }
}

bool PlayerCharacter::Jump() {
    PlayerPuppet *puppet = puppet_.Get();
    if (puppet != nullptr && puppet->calledBack_) {
        return false;
    }
    // The base checks that the player is grounded and adds the force. Clip, sound and jumpStarted_
    // follow only its success, so a refused jump leaves no trace.
    if (!GameCharacter::Jump()) {
        return false;
    }
    if (Animator *animator = AnimatorOf()) {
        animator->Play(PlayerClip::kPreJump, Animator::kBaseLayer);
    }
    if (SoundPlayer *sounds = Sounds()) {
        sounds->Play(kJumpSound, true, 1.0f);
    }
    // Hands the rest of the jump's clips to UpdateJumpClips, which waits for the pre-jump clip to
    // end.
    jumpStarted_ = true;
    return true;
}

bool PlayerCharacter::IsWithinStringReach(float margin) {
    PlayerPuppet *puppet = puppet_.Get();
    // While the puppet is down the remembered position is used in place of its transform's.
    const Vector3D p = puppetDown_ ? puppetDownPosition_ : puppet->GetTransform()->GetPosition();
    const Vector3D o = GetTransform()->GetPosition();
    const float dx = o.x - p.x;
    const float dz = o.z - p.z;
    // The distance is horizontal, so height does not use up string. The margin lengthens the
    // reach: with a tether of 10 and a margin of 1, a distance of 10.8 is within it and 11.2 is
    // not.
    return std::sqrt(dx * dx + dz * dz) - margin <= puppet->tetherLength_;
}

// The direction is taken by value because Move normalises its argument in place.
void PlayerCharacter::ClampToStringReach(Vector3D direction, float margin) {
    PlayerPuppet *puppet = puppet_.Get();
    RigidBody *body = Body();
    if (body == nullptr) {
        return;
    }
    const float s = TimeScale * FixedTimeStep;
    const Vector3D p = puppet->GetTransform()->GetPosition();
    const Vector3D o = GetTransform()->GetPosition();
    const float length = puppet->tetherLength_;
    const Vector3D v = body->vel_;
    Vector3D n = direction;
    n.Normalize();
    // The offset from the puppet one fixed step ahead: the push changes the velocity, and the new
    // velocity moves the player. With a force of 100, a velocity of 5 and a step of 0.02, that is
    // (2 + 5) * 0.02 = 0.14 further along the axis.
    const float hx = (n.x * moveForce_ * s + v.x) * s + o.x - p.x;
    const float hz = (n.z * moveForce_ * s + v.z) * s + o.z - p.z;
    const float reach = length + margin;
    // Squares are compared, which saves a root. While the hold of an earlier redirection still
    // runs, the walk takes the plain branch below.
    if (hx * hx + hz * hz > reach * reach && stringClampTimer_ <= 0.0f) {
        stringClampTimer_ = kStringClampHold;
        Vector3D u(hx, 0.0f, hz);
        u.Normalize();
        // The point at full tether length on the line from the puppet to the predicted position.
        // Steering there slides the player along the circle around the puppet instead of stopping
        // him dead.
        const Vector3D target = p + u * length;
        Vector3D redirected(target.x - o.x, 0.0f, target.z - o.z);
        Vector3D q = redirected;
        q.Normalize();
        // Keeps just the part of the velocity that points at the target: for a velocity of (3, 4)
        // in x and z and a target along x, k is 3 and the 4 is dropped. The vertical velocity is
        // passed through, so a jump or fall goes on.
        const float k = q.x * v.x + q.z * v.z;
        body->SetVelocity(Vector3D(q.x * k, v.y, q.z * k));
        Move(redirected, 1.1f * moveForce_);
    } else {
        Move(direction, kUseMoveForce);
    }
}

void PlayerCharacter::UpdateMouseLook() {
    PlayerPuppet *puppet = puppet_.Get();
    // Returning here leaves lookPitchDelta_ at the 0 that OnUpdate set, so the view does not pitch
    // either.
    if (puppet->pullingPlayer_ || puppet->inHi5Pose_) {
        return;
    }
    float a = 0.0f;
    float b = 0.0f;
    if (Input::GamepadConnected) {
        // A stick gives a rate, so it is multiplied by the scaled frame time: full deflection at
        // sensitivity 1 makes 100 units a second, or 2 in a frame of 0.02. Mouse movement is
        // already a distance for the frame and gets no time factor.
        const float scale = 100.0f / kStickRange * TimeScale * DeltaTime * controllerSensitivity_;
        a = Input::CurrentPad.rightStick.x * scale;
        b = -(Input::CurrentPad.rightStick.y * scale);
    } else if (!cursorShown_) {
        const auto [dx, dy] = TakeMouseMovement(CameraRatio());
        a = dx;
        b = dy;
    }
    // mouseTurnStep_ is an angle in radians per unit of movement: 10 units at a step of 0.01 are
    // 0.1 radians, about 5.7 degrees.
    const float yaw = a * mouseTurnStep_ * kDegreesPerRadian;
    Transform *own = GetTransform();
    if (riding_) {
        Transform *puppetTransform = puppet->GetTransform();
        const Vector3D r = puppetTransform->GetRotation();
        // A rider steers the puppet. Both are given the same world rotation, so the player keeps
        // facing the way his mount does.
        puppetTransform->SetRotation(r.x, r.y + yaw, r.z);
        own->SetRotation(r.x, r.y + yaw, r.z);
    } else {
        const Vector3D r = own->GetRotation();
        own->SetRotation(r.x, r.y + yaw, r.z);
    }
    // Pitch is recorded here, not applied; the player's own rotation changes in yaw alone.
    lookPitchDelta_ = b * mouseTurnStep_ * kDegreesPerRadian;
}

void PlayerCharacter::OnFixedUpdate() {
    if (playerDead_) {
        if (RigidBody *body = Body()) {
            // Repeated at every fixed step, so forces and gravity cannot build up speed on a dead
            // player. Unlike the brakes elsewhere, this stops the vertical motion too.
            body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        }
        return;
    }
    UpdateFootsteps();
    UpdateRevivePulseSound();
    // Must stay after UpdateFootsteps, which needs the contacts gathered since the previous fixed
    // step. Cleared before it, grounded_ would be false there and no step would sound. OnCollision
    // sets it again while the player stands on something.
    grounded_ = false;
}

void PlayerCharacter::OnLateUpdate() {
    if (playerDead_) {
        return;
    }
    UpdateActionClips();
    if (RigidBody *body = Body()) {
        // Brings the body into line with riding_ on every frame, so code that changes riding_ need
        // not switch the body itself. A dead player returned above and keeps the state he had.
        if (riding_) {
            body->isEnabled = false;
            body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
        } else {
            body->isEnabled = true;
        }
    }
}

void PlayerCharacter::OnCollision(CollisionInfo &info) {
    // The base grounds the player on a contact with the collider's bottom face, whatever the test
    // below decides.
    GameCharacter::OnCollision(info);
    if (info.colliderA == nullptr) {
        return;
    }
    GameObject *touching = info.colliderA->owner_.Get();
    if (touching != nullptr && touching->GetName() == kPlayerObjectName && !info.aabbBump && !info.obbBump) {
        // A real contact, with neither bump flag set, ends the pull's flag. The tag and the input
        // lock stay until ReleaseFromPull.
        pulledByPuppet_ = false;
    }
}

void PlayerCharacter::UpdateJumpClips() {
    Animator *animator = AnimatorOf();
    if (animator == nullptr) {
        return;
    }
    // The three flags form a chain of start, rise and fall, and the else branches allow at most
    // one stage per call.
    if (jumpStarted_) {
        if (!animator->IsPlaying(PlayerClip::kPreJump)) {
            animator->Restart(PlayerClip::kJumpRising, Animator::kBaseLayer);
            jumpStarted_ = false;
            jumpRising_ = true;
        }
    } else if (jumpRising_) {
        RigidBody *body = Body();
        // The highest clip starts once the upward speed has dropped to 1, a little before the top.
        // If the body does not resolve, the jump stays in this stage.
        if (body != nullptr && body->vel_.y <= 1.0f) {
            animator->Restart(PlayerClip::kJumpHighest, Animator::kBaseLayer);
            jumpRising_ = false;
            jumpFalling_ = true;
        }
    } else if (jumpFalling_) {
        // Tested before the clip, so a short jump that lands while the highest clip still plays
        // goes straight to the landing.
        if (grounded_) {
            animator->Restart(PlayerClip::kJumpLanding, Animator::kBaseLayer);
            if (SoundPlayer *sounds = Sounds()) {
                sounds->Play(kLandingSound, true, 1.0f);
            }
            jumpFalling_ = false;
        } else if (!animator->IsPlaying(PlayerClip::kJumpHighest)) {
            animator->Play(PlayerClip::kJumpFalling, Animator::kBaseLayer);
        }
    }
}

bool PlayerCharacter::IsInAction() {
    // Either flag counts as an action by itself, whatever clip is playing and even without an
    // animator.
    if (pullingForward_ || slowCallback_) {
        return true;
    }
    Animator *animator = AnimatorOf();
    return animator != nullptr && std::any_of(std::begin(kActionClips), std::end(kActionClips),
                                              [animator](const char *clip) { return animator->IsPlaying(clip); });
}

// The same test as IsInAction over the shorter list; HandleInput uses it to decide whether walking
// may change the clip.
bool PlayerCharacter::IsInMoveLock() {
    if (pullingForward_ || slowCallback_) {
        return true;
    }
    Animator *animator = AnimatorOf();
    return animator != nullptr && std::any_of(std::begin(kMoveLockClips), std::end(kMoveLockClips),
                                              [animator](const char *clip) { return animator->IsPlaying(clip); });
}

void PlayerCharacter::UpdateFootsteps() {
    Animator *animator = AnimatorOf();
    // Dereferences the animator, so the condition below has to test it for null before making this
    // call.
    const auto walking = [animator]() {
        return std::any_of(std::begin(kWalkClips), std::end(kWalkClips),
                           [animator](const WalkClip &clip) { return animator->IsPlaying(clip.name); });
    };
    if (!grounded_ || animator == nullptr || !walking()) {
        // In the air or out of a walk clip the cycle is forgotten: the next walk begins with its
        // first step, and footstepClip_ at -1 makes its frames count from the start.
        std::fill(std::begin(StepFlags), std::end(StepFlags), false);
        footstepClip_ = -1;
        return;
    }
    for (auto &[index, layer] : animator->layers_) {
        Animation *clip = layer.animation.Get();
        if (clip == nullptr) {
            continue;
        }
        int walk = 0;
        while (walk < kWalkClipCount && clip->GetName() != kWalkClips[walk].name) {
            ++walk;
        }
        if (walk == kWalkClipCount) {
            continue;
        }
        // Changing from one walk clip to another makes the new one begin with its first step when
        // it is next left and entered again.
        for (int other = 0; other < kWalkClipCount; ++other) {
            if (other != walk) {
                StepFlags[other] = false;
            }
        }
        const std::int32_t frame = characters::ClipFrame(layer);
        // A clip that just started counts from before its first frame.
        const std::int32_t previous = footstepClip_ == walk ? footstepFrame_ : -1;
        footstepClip_ = walk;
        footstepFrame_ = frame;
        const WalkClip &steps = kWalkClips[walk];
        bool handled = false;
        // Steps whose frame was reached or passed, in frame order, over the loop's end too.
        const characters::PassedFrames passed = characters::FramesPassed(previous, frame, layer.frameCount);
        // The spans come in clock order. Take the front walk with steps at 7 and 28, 40 frames, a
        // previous frame of 25 and a current one of 8: the first span holds 28 and sounds the
        // second step, then the one after the wrap holds 7 and sounds the first.
        for (std::size_t i = 0; i < passed.count; ++i) {
            const characters::PassedFrames::Span &span = passed.spans[i];
            // The flag makes the two steps alternate. Testing the first step before the second
            // lets one long frame sound both: going from 5 to 30 in the front walk passes 7, which
            // sets the flag, and then 28, which clears it.
            if (span.Holds(steps.firstStep) && !StepFlags[walk]) {
                PlayFootstep();
                StepFlags[walk] = true;
                handled = true;
            }
            if (span.Holds(steps.secondStep) && StepFlags[walk]) {
                PlayFootstep();
                StepFlags[walk] = false;
                handled = true;
            }
        }
        // A layer that sounded a step ends the look, so a second layer with a walk clip cannot add
        // another in the same call.
        if (handled) {
            return;
        }
    }
}

void PlayerCharacter::PlayFootstep() {
    const std::optional<std::uint32_t> pick = characters::PickWithoutRepeat(numOfFootstepSounds_, lastFootstep_);
    if (!pick) {
        return; // no footstep sounds listed
    }
    // Remembered even when no sound player resolves, so the next pick still differs from this one
    // when there are several sounds.
    lastFootstep_ = *pick;
    if (SoundPlayer *sounds = Sounds()) {
        // The footsteps lie one after another in the sound list: with four of them the pick runs
        // from 0 to 3 and is added to the first one's index.
        sounds->Play(kFirstFootstepSound + *pick, false, 1.0f);
    }
}

void PlayerCharacter::DeactivatePulse(GameObject *object) {
    // A pooled pulse is held by reference, and one that no longer resolves arrives here as null.
    if (object != nullptr) {
        Deactivate(object);
    }
}

void PlayerCharacter::SeatPlayer() {
    Transform &own = owner_.Get()->transform_;
    Transform *parent = own.GetParent();
    // The offsets are local to the seat bone. Under another parent, or none, they would put the
    // player in the wrong place, so he is left where he is.
    if (parent != nullptr && parent->GetName() == PuppetChild::kSeatBone) {
        own.SetLocalPosition(0.0f, yoffset, backoffset);
    }
}

void PlayerCharacter::StartRiding(bool withEffect) {
    riding_ = true;
    if (CapsuleCollider *capsule = capsule_.Get()) {
        // The seated player makes no contacts through his capsule until EnablePhysics switches it
        // on again.
        capsule->isEnabled = false;
    }
    if (RigidBody *body = Body()) {
        body->isEnabled = false;
        // Clears the speed he arrived with, which would otherwise still be there when the body is
        // enabled after the ride.
        body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    }
    // Has an effect only if the player has already been put under the seat bone, so reparenting
    // must come before this call.
    SeatPlayer();
    GameObject *owner = owner_.Get();
    if (PlayerPuppet *puppet = puppet_.Get()) {
        if (GameObject *puppetObject = puppet->owner_.Get()) {
            // The puppet turns to face the player's way, not the reverse. The rotation is copied
            // before the puppet turns, because a player seated under it turns along with it.
            const Vector3D rotation = owner->transform_.GetRotation();
            puppetObject->transform_.SetRotation(rotation.x, rotation.y, rotation.z);
        }
    }
    if (withEffect) {
        if (SoundPlayer *sounds = Sounds()) {
            sounds->Play(2, true, 1.0f);
        }
        // Spawn gives null when the prefab is missing; the ride then starts without the effect.
        if (GameObject *effect = Spawn(mountingEffectPrefabName_)) {
            effect->transform_.SetPosition(owner->transform_.GetPosition());
        }
    }
}

void PlayerCharacter::EnablePhysics() {
    riding_ = false;
    if (CapsuleCollider *capsule = capsule_.Get()) {
        capsule->isEnabled = true;
    }
    // After a pull forward or a call-back the body is switched on at once. In other cases
    // OnLateUpdate does it, now that riding_ is false and provided the player is alive.
    if (pullingForward_ || callingBack_) {
        pullingForward_ = false;
        callingBack_ = false;
        if (RigidBody *body = Body()) {
            body->isEnabled = true;
        }
    }
}

// Undone by ReleaseFromPull. In between, HandleInput does nothing but silence the walk, and the
// changed tag marks the player as pulled for code that looks at tags.
void PlayerCharacter::TakeIntoPull() {
    inputLocked_ = true;
    pulledByPuppet_ = true;
    CancelJump();
    owner_.Get()->SetTag("PulledPlayer");
}

void PlayerCharacter::ReleaseFromPull() {
    inputLocked_ = false;
    ResetTag();
}

void PlayerCharacter::StartCallingBack() {
    // Stays set until EnablePhysics clears it and hands the body back.
    callingBack_ = true;
    CancelJump();
}

// Clears the pull's flag and its tag together but leaves inputLocked_ as it is; ReleaseFromPull is
// the call that also returns control.
void PlayerCharacter::ResetTag() {
    pulledByPuppet_ = false;
    owner_.Get()->SetTag("Player");
}
