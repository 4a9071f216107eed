/*
 * Binds the rig to the player, the puppet, two child points and the camera in OnInit, then drives
 * it from OnFixedUpdate: move, turn, field of view, published points. Bound objects are kept as
 * uids and looked up at each use, so one that is gone reads as null and the work that needs it is
 * skipped. A turn started by RotateBy takes over from the player's yaw and pitch until it ends.
 * OnInit has to come before OnUpdate, whose preset toggle compares against the values saved there.
 */
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"

#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"

#include <cmath>

// clang-format off
PROPERTY_TABLE(CameraPivot,
    PROPERTY_BASE(Component),
    PROPERTY(forwardAllowance_).Text("Forward allowance for look position to move when puppet is deployed"),
    PROPERTY(upwardAllowance_).Text("Upward allowance for look position to move when puppet is deployed"),
    PROPERTY(maxXRotation_).Text("Highest camera can go"),
    PROPERTY(minXRotation_).Text("Lowest camera can go"),
    PROPERTY(mountedOffset_).Text("Offset position when mounted"),
    PROPERTY(fovWhenMounted_).Text("FOV when mounted"),
    PROPERTY(fovWhenNotMounted_).Text("FOV when not mounted"),
    PROPERTY(fovWhenPullingPlayer_).Text("FOV when pulling player"),
    PROPERTY(fovWhenPuppetDead_).Text("FOV when puppet dead"),
    PROPERTY(fovLerpSpeed_).Text("FOV lerp speed"),
    PROPERTY(fovWhenNotMounted2_).Text("FOV when not mounted 2"),
    PROPERTY(upwardAllowance2_).Text("Upward allowance for look position to move when puppet is deployed 2"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CameraPivot)

namespace {

constexpr int kPresetKey = 0x30; // '0'

// Makes an object at the origin, unrotated and at unit scale. It belongs to no scene until the
// caller adds it, so a caller that does not must free it.
GameObject *NewPlaceholder(const std::string &name) {
    return MemoryPool::New<GameObject>(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                       Vector3D(1.0f, 1.0f, 1.0f));
}

// Finds the component through its owner's uid and its own, and gives null when it is gone or of
// another type. Use the pointer for the current call only; keeping it would defeat the fresh
// lookup.
template <class T> T *FreshComponent(const ObjectRef<T> &ref) {
    if (!ref.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<T *>(FindComponentByUid(ref.ownerId, ref.uid));
}

} // namespace

// Copies everything except placeholderCamera_, which stays null so that two pivots never free the
// same object. As initialised_ is copied too, a copy of an initialised pivot skips the binding in
// OnInit and works with the source's references.
CameraPivot::CameraPivot(const CameraPivot &source)
    : Component(source), forwardAllowance_(source.forwardAllowance_), upwardAllowance_(source.upwardAllowance_),
      minXRotation_(source.minXRotation_), maxXRotation_(source.maxXRotation_), puppet_(source.puppet_),
      player_(source.player_), lookPos_(source.lookPos_), camPos_(source.camPos_), camera_(source.camera_),
      mountedOffset_(source.mountedOffset_), lookPosition_(source.lookPosition_), camPosition_(source.camPosition_),
      fovWhenMounted_(source.fovWhenMounted_), fovWhenNotMounted_(source.fovWhenNotMounted_),
      fovWhenPuppetDead_(source.fovWhenPuppetDead_), fovWhenPullingPlayer_(source.fovWhenPullingPlayer_),
      fovLerpSpeed_(source.fovLerpSpeed_), initialised_(source.initialised_), rotating_(source.rotating_),
      rotateRelative_(source.rotateRelative_), rotateHold_(source.rotateHold_), rotateDelta_(source.rotateDelta_),
      rotateProgress_(source.rotateProgress_), rotateBySpeed_(source.rotateBySpeed_),
      heightOffset_(source.heightOffset_), savedFovWhenNotMounted_(source.savedFovWhenNotMounted_),
      savedUpwardAllowance_(source.savedUpwardAllowance_), upwardAllowance2_(source.upwardAllowance2_),
      fovWhenNotMounted2_(source.fovWhenNotMounted2_) {}

CameraPivot::~CameraPivot() {
    FreePlaceholderCamera();
}

// Clearing the pointer makes repeated calls harmless: unloading and then destroying the pivot
// frees the camera once.
void CameraPivot::FreePlaceholderCamera() {
    if (placeholderCamera_ != nullptr) {
        GameObject::Destroy(placeholderCamera_, true);
        placeholderCamera_ = nullptr;
    }
}

PlayerCharacter *CameraPivot::Player() {
    return FreshComponent(player_);
}

PlayerPuppet *CameraPivot::Puppet() {
    return FreshComponent(puppet_);
}

VulkanCamera *CameraPivot::Camera() {
    return FreshComponent(camera_);
}

// The reference is typed as a Transform but holds the uid of the owning object, so the lookup goes
// through the object registry. The transform is a member of that object and lives only as long as
// it does.
Transform *CameraPivot::LookPos() {
    GameObject *object = lookPos_.IsSet() ? ObjectRegistry::FindByUid(lookPos_.uid) : nullptr;
    return object != nullptr ? &object->transform_ : nullptr;
}

Transform *CameraPivot::CamPos() {
    GameObject *object = camPos_.IsSet() ? ObjectRegistry::FindByUid(camPos_.uid) : nullptr;
    return object != nullptr ? &object->transform_ : nullptr;
}

void CameraPivot::OnInit() {
    if (initialised_) {
        return;
    }
    // Set before any binding is done, so a call that arrives while this one is running returns at
    // once.
    initialised_ = true;
    Transform *own = GetTransform();

    // Each missing collaborator is silently replaced: a placeholder takes its part.
    GameObject *puppetObject = ObjectRegistry::FindByName(kPuppetObjectName);
    if (auto *found = Require<PlayerPuppet>(puppetObject)) {
        puppet_.Set(found->uid_, found->GetName(), puppetObject->uid_);
    } else {
        // This object is given to the scene and the pivot keeps only its uids, unlike the
        // placeholder camera further down, which the pivot owns.
        GameObject *placeholder = NewPlaceholder("Puppet");
        auto *puppet = placeholder->AddComponent<PlayerPuppet>();
        placeholder->SetActive(false, true);
        SceneManager::AddToScene(placeholder);
        puppet_.Set(puppet->uid_, puppet->GetName(), placeholder->uid_);
    }

    if (GameObject *object = ObjectRegistry::FindByName(kPlayerObjectName)) {
        // A "Player" without its character leaves player_ unset: the pivot then stays where it is.
        if (auto *player = object->GetComponent<PlayerCharacter>()) {
            player_.Set(player->uid_, player->GetName(), object->uid_);
        }
    } else {
        // The placeholder's character is not initialised: without a body that would end the game with the
        // missing-body report, for an object that is switched off at once.
        GameObject *placeholder = NewPlaceholder("Player");
        auto *player = placeholder->AddComponent<PlayerCharacter>();
        placeholder->SetActive(false, true);
        SceneManager::AddToScene(placeholder);
        player_.Set(player->uid_, player->GetName(), placeholder->uid_);
    }

    // Both points are bound the same way: a descendant with the right name is used if there is
    // one, otherwise a placeholder takes the name.
    for (auto [name, ref] : {std::pair{"LookPos", &lookPos_}, std::pair{"CamPos", &camPos_}}) {
        if (GameObject *found = FindChild(own != nullptr ? own->GetGameObject() : nullptr, name)) {
            ref->Set(found->uid_, name);
        } else {
            GameObject *placeholder = NewPlaceholder(name);
            placeholder->SetActive(false, true);
            if (own != nullptr) {
                // As a child, the placeholder follows the pivot's moves and turns as a real point
                // would. Without an own transform it is left unparented.
                own->AddChild(&placeholder->transform_);
            }
            SceneManager::AddToScene(placeholder);
            ref->Set(placeholder->uid_, name);
        }
    }

    if (GameObject *object = ObjectRegistry::FindByName("Camera")) {
        // A "Camera" without its camera leaves camera_ unset: the field of view is then left alone.
        if (auto *camera = object->GetComponent<VulkanCamera>()) {
            camera_.Set(camera->uid_, camera->GetName(), object->uid_);
        }
    } else {
        // Releases a camera from an earlier initialisation before its pointer is overwritten. The
        // new one is not added to the scene, which is why the pivot has to free it.
        FreePlaceholderCamera();
        placeholderCamera_ = NewPlaceholder("Camera");
        auto *camera = placeholderCamera_->AddComponent<VulkanCamera>();
        camera_.Set(camera->uid_, camera->GetName(), placeholderCamera_->uid_);
    }

    // Gives both published points a value from the rig right away, so they can be read before the
    // first fixed update.
    if (Transform *look = LookPos()) {
        lookPosition_ = look->GetPosition();
    }
    if (Transform *cam = CamPos()) {
        camPosition_ = cam->GetPosition();
    }
    // These two form the first preset. They must be taken before OnUpdate changes the live values,
    // or the toggle could not return to them.
    savedFovWhenNotMounted_ = fovWhenNotMounted_;
    savedUpwardAllowance_ = upwardAllowance_;
}

void CameraPivot::OnUnload() {
    // Lets the next OnInit bind again, since the objects found for this load may not outlast it.
    initialised_ = false;
    FreePlaceholderCamera();
}

void CameraPivot::OnUpdate() {
    if (!Input::InputActive || !Input::KeyWentDown(kPresetKey)) {
        return;
    }
    // There is no flag for the active preset: the upward allowance alone tells which one is in
    // force, and the field of view plays no part in the choice. The exact comparison works because
    // the toggle assigns plain copies and computes nothing.
    if (upwardAllowance_ == savedUpwardAllowance_) {
        upwardAllowance_ = upwardAllowance2_;
        fovWhenNotMounted_ = fovWhenNotMounted2_;
    } else {
        upwardAllowance_ = savedUpwardAllowance_;
        fovWhenNotMounted_ = savedFovWhenNotMounted_;
    }
}

// A new command replaces a running one: progress restarts at zero, and whatever the old turn had
// already applied stays in the pivot's rotation.
void CameraPivot::RotateBy(const Vector3D &delta, float speed, bool hold) {
    rotateBySpeed_ = speed;
    rotating_ = true;
    rotateRelative_ = true;
    rotateHold_ = hold;
    // One subtraction only: 400 becomes 40 and 360 becomes 0, while 720 becomes 360 and -400 stays
    // -400.
    const auto once = [](float angle) { return angle >= 360.0f ? angle - 360.0f : angle; };
    rotateDelta_ = Vector3D(once(delta.x), once(delta.y), once(delta.z));
    rotateProgress_ = Vector3D(0.0f, 0.0f, 0.0f);
}

void CameraPivot::RotateBack() {
    if (rotating_) {
        // Speed 1 applies the whole opposite turn in a single step, and the default hold of false
        // then releases rotating_, handing the pivot back to the player. A turn that is to be
        // undone after it has ended must therefore have been held.
        RotateBy(-rotateDelta_, 1.0f);
    }
}

void CameraPivot::UpdateRotation() {
    Transform *own = GetTransform();
    if (own == nullptr) {
        return;
    }
    if (rotating_) {
        // The step is a fixed share of the whole turn, not of what remains, so the speed is even:
        // 90 degrees at 0.05 gives 4.5 degrees per fixed update, done in about 20.
        Vector3D step = rotateDelta_ * rotateBySpeed_;
        rotateProgress_ += step;
        const auto clip = [](float &progress, float &stepPart, float delta) {
            // Cuts the last step so that the turn ends exactly on its delta. With a delta of 90
            // and steps of 27, progress goes 27, 54, 81, 108; the excess of 18 is taken off,
            // leaving a step of 9. Absolute values make this work for negative turns, and a zero
            // component is complete at once. Once a held turn is complete, the same cut reduces
            // each further step to nothing.
            if (std::fabs(progress) >= std::fabs(delta)) {
                stepPart -= progress - delta;
                progress = delta;
            }
        };
        clip(rotateProgress_.x, step.x, rotateDelta_.x);
        clip(rotateProgress_.y, step.y, rotateDelta_.y);
        clip(rotateProgress_.z, step.z, rotateDelta_.z);
        const Vector3D rotation = own->GetRotation() + step;
        own->SetRotation(rotation.x, rotation.y, rotation.z);
        // Exact equality is reliable here because clip assigns the delta itself to a finished
        // component. All three axes must be done before the turn is released.
        if (!rotateHold_ && rotateProgress_.x == rotateDelta_.x && rotateProgress_.y == rotateDelta_.y &&
            rotateProgress_.z == rotateDelta_.z) {
            rotating_ = false;
            rotateRelative_ = false;
        }
        // While a turn is in force or held, the player's yaw and look pitch are not applied.
        return;
    }

    PlayerCharacter *player = Player();
    if (player == nullptr || player->GetTransform() == nullptr) {
        return;
    }
    const Vector3D r = player->GetTransform()->GetRotation();
    // Pitch builds on the pivot's own angle, while yaw and roll come from the player. Level is 0,
    // so the allowed range runs across the wrap: with the defaults, 340 up to 360 and 0 to 20. For
    // example, 5 - 10 gives -5, which becomes 355 and is kept; 350 - 15 gives 335 and is raised to
    // 340; 15 + 10 gives 25 and is cut to 20.
    float p = own->GetRotation().x + player->lookPitchDelta_;
    if (p < 0.0f) {
        p += 360.0f;
        if (p < minXRotation_) {
            p = minXRotation_;
        }
    } else if (p < 180.0f) {
        if (p > maxXRotation_) {
            p = maxXRotation_;
        }
    } else if (p < minXRotation_) {
        p = minXRotation_;
    }
    float yaw = r.y;
    float roll = r.z;
    // The same heading can be expressed with a half turn of roll and a mirrored yaw. This folds it
    // back so the camera does not flip over: yaw 30 with roll 180 becomes yaw 150 with roll 0.
    if (r.z >= 180.0f) {
        yaw = 180.0f - r.y;
        roll = r.z - 180.0f;
    }
    own->SetRotation(p, yaw, roll);
}

void CameraPivot::OnFixedUpdate() {
    Transform *own = GetTransform();
    if (own == nullptr) {
        return;
    }
    PlayerPuppet *puppet = Puppet();
    PlayerCharacter *player = Player();
    Transform *puppetTransform = puppet != nullptr ? puppet->GetTransform() : nullptr;
    Transform *playerTransform = player != nullptr ? player->GetTransform() : nullptr;

    // 1. What the characters are doing.
    const bool deployed = puppet != nullptr && puppet->isDeployed_;
    // Both matrices are brought up to date before the follow step reads positions and axes from
    // these transforms.
    if (playerTransform != nullptr) {
        playerTransform->UpdateMatrix();
    }
    if (puppetTransform != nullptr) {
        puppetTransform->UpdateMatrix();
    }
    const bool riding = player != nullptr && player->riding_;

    // 2. Follow: a fixed fifth of the way per fixed update.
    const Vector3D lift(0.0f, heightOffset_, 0.0f);
    // Stays false when the one being followed is missing. A rider without a puppet does not fall
    // back to the player's position; the pivot just holds its place.
    bool haveTarget = false;
    Vector3D target;
    if (!riding && playerTransform != nullptr) {
        target = playerTransform->GetPosition() + lift;
        haveTarget = true;
    } else if (riding && puppetTransform != nullptr) {
        // The offset is measured along the puppet's own axes, so it turns with the puppet.
        // Positive x goes against its right axis, y along its up axis and z against its forward
        // axis.
        target = puppetTransform->GetPosition() - puppetTransform->GetRight() * mountedOffset_.x +
                 puppetTransform->GetUp() * mountedOffset_.y - puppetTransform->GetForward() * mountedOffset_.z + lift;
        haveTarget = true;
    }
    if (haveTarget) {
        // Each update closes a fifth of the remaining gap, so the pivot slows as it nears: from 0
        // towards 10 it reaches 2, then 3.6, then 4.88.
        own->SetPosition(own->GetPosition() * 0.8f + target * 0.2f);
    }

    // 3. Turn.
    UpdateRotation();

    // 4. Field of view.
    if (VulkanCamera *camera = Camera()) {
        // The order of the tests is the priority: a dead puppet comes first, then pulling or the
        // pose, then riding, and the unmounted value is left for everything else.
        float fov = fovWhenNotMounted_;
        if (puppet != nullptr && puppet->isDead_) {
            fov = fovWhenPuppetDead_;
        } else if (puppet != nullptr && ((puppet->pullingPlayer_ &&
                                          puppet->pullPlayerExplosionRequiredGauge_ <= puppet->comboGauge_ / 100.0f) ||
                                         puppet->inHi5Pose_)) {
            // Pulling counts only once the combo gauge divided by 100 reaches the required gauge:
            // with 0.5 required, 50 is enough and 49 is not. The pose has no such condition.
            fov = fovWhenPullingPlayer_;
        } else if (riding) {
            fov = fovWhenMounted_;
        }
        const float s = fovLerpSpeed_;
        // A fraction of 1 or more jumps straight to the target, and 0 or less leaves the camera's
        // value as it is. In between it eases: from 45 towards 55 at 0.1 gives 46, then 46.9.
        if (s >= 1.0f) {
            camera->fov = fov;
        } else if (s > 0.0f) {
            camera->fov = (1.0f - s) * camera->fov + s * fov;
        }
    }

    // 5. Publish the rig's points, read after the move and the turn.
    if (Transform *cam = CamPos()) {
        // If the point is gone, the last published value stays in place.
        camPosition_ = cam->GetPosition();
    }
    if (Transform *look = LookPos()) {
        lookPosition_ = look->GetPosition();
    }

    // 6. The look point runs ahead with the tether. A puppet whose reach is not positive pushes it ahead by
    // nothing rather than by a division by zero.
    if (deployed) {
        // Deployed is only true with a puppet present, so the pointer needs no further check here.
        const float reach = puppet->maxDistFromPlayer_;
        const float ratio = reach > 0.0f ? puppet->tetherLength_ / reach : 0.0f;
        // Squaring keeps the push small near the player and lets it grow quickly towards full
        // stretch: with an allowance of 5, half the reach gives 1.25 and the full reach gives 5.
        // The ratio is not capped, so a longer tether pushes further.
        const float k = ratio * ratio * forwardAllowance_;
        const Vector3D f = own->GetForward();
        lookPosition_.x += f.x * k;
        lookPosition_.z += f.z * k;
        // The upward allowance applies in full whenever the puppet is deployed, whatever the
        // tether's length. Only the look point is shifted, so the view tilts while the camera
        // point stays. As long as LookPos resolves, step 5 has just reset the point and the shifts
        // do not add up over updates.
        lookPosition_.y += upwardAllowance_ + f.y * k;
    }
}
