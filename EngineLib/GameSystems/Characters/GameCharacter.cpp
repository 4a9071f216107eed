#include "EngineLib/GameSystems/Characters/GameCharacter.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

// clang-format off
PROPERTY_TABLE(GameCharacter,
    PROPERTY_BASE(Component),
    PROPERTY(maxHp_).Text("Max hp of the character"),
    PROPERTY(currHp_).Text("Current hp of the character"),
    PROPERTY(moveForce_).Text("Amount of force used for character's movement"),
    PROPERTY(jumpForce_).Text("Amount of force used for character's jump"),
    PROPERTY(rotateSpeed_).Text("Speed that character faces direction (0 to 1, 1 being instantly)"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(GameCharacter)

namespace {

// A body without which no character can work: the report names this place, whatever line the call is on.
constexpr ErrorLog::ReportText kNoRigidBodyReport{L"body != nullptr", L"EngineLib/GameSystems/Characters/GameCharacter",
                                                  42};

// A one-step force lasts a little less than the step, so that it is summed exactly once.
constexpr float kOneStepMargin = 0.00001f;
// The jump force's margin is larger: it is taken off the scaled step.
constexpr float kJumpMargin = 0.001f;
constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;

// The x and z of a direction, normalised (zero stays zero).
Vector3D Horizontal(const Vector3D &direction) {
    Vector3D flat(direction.x, 0.0f, direction.z);
    flat.Normalize();
    return flat;
}

// The yaw of a world rotation. A yaw beyond +-90 degrees comes back from a matrix as (180, 180 - yaw, 180).
float YawOf(const Vector3D &rotation) {
    if (std::fabs(rotation.x - 180.0f) < 0.05f && std::fabs(rotation.z - rotation.x) < 0.00001f) {
        float yaw = 180.0f - rotation.y;
        if (yaw < 0.0f) {
            yaw += 360.0f;
        } else if (yaw >= 360.0f) {
            yaw -= 360.0f;
        }
        return yaw;
    }
    return rotation.y;
}

} // namespace

GameCharacter::GameCharacter() = default;

GameCharacter::GameCharacter(const GameCharacter &source)
    : Component(source), moveForce_(source.moveForce_), jumpForce_(source.jumpForce_), grounded_(source.grounded_),
      rotateSpeed_(source.rotateSpeed_), maxHp_(source.maxHp_), currHp_(source.currHp_), isDead_(source.isDead_),
      flinchTimer_(source.flinchTimer_), stunTimer_(source.stunTimer_), knockBackTimer_(source.knockBackTimer_),
      rigidBody_(source.rigidBody_), animator_(source.animator_) {}

GameCharacter::~GameCharacter() {
    rigidBody_.Reset();
    rigidBody_.assetName.clear();
    animator_.Reset();
    animator_.assetName.clear();
}

RigidBody *GameCharacter::Body() {
    // Component references keep their pointer, and a body can be removed while the character lives on: the body
    // is looked up on its object each time, so a removed one is never touched.
    if (!rigidBody_.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<RigidBody *>(FindComponentByUid(rigidBody_.ownerId, rigidBody_.uid));
}

void GameCharacter::OnInit() {
    GameObject *owner = owner_.Get();
    if (RigidBody *body = Require<RigidBody>(owner)) {
        rigidBody_.Set(body->uid_, body->GetName(), owner->uid_);
    } else {
        ErrorLog::Critical(false, "GameCharacter no rigidbody component", kNoRigidBodyReport);
    }
    grounded_ = true;
    currHp_ = maxHp_;
}

void GameCharacter::OnUpdate() {
    if (knockBackTimer_ < 0.0f) {
        return;
    }
    knockBackTimer_ -= TimeScale * DeltaTime;
    if (knockBackTimer_ <= 0.0f) {
        if (RigidBody *body = Body()) {
            body->capVelocity_ = true;
        }
    }
}

void GameCharacter::OnCollision(CollisionInfo &info) {
    if (grounded_ || info.colliderA == nullptr) {
        return;
    }
    GameObject *touching = info.colliderA->owner_.Get();
    if (touching != nullptr && touching->GetComponent<GameCharacter>() != nullptr && info.faceA == 1) {
        grounded_ = true;
    }
}

bool GameCharacter::Jump() {
    RigidBody *body = Body();
    if (body == nullptr || !grounded_) {
        return false;
    }
    // Below a time scale of about 0.06 the scaled step is shorter than the margin; a negative duration would make
    // the force permanent, so the jump then lasts the one step it lasts at normal speed.
    const float duration = std::max(0.0f, TimeScale * FixedTimeStep - kJumpMargin);
    body->AddTimedForce(kJumpList, Vector3D(0.0f, jumpForce_, 0.0f), duration);
    grounded_ = false;
    return true;
}

void GameCharacter::Move(Vector3D &direction, float force) {
    RigidBody *body = Body();
    if (body == nullptr) {
        return;
    }
    const float used = force == kUseMoveForce ? moveForce_ : force;
    direction.Normalize();
    body->AddTimedForce(kMoveList, direction * used, FixedTimeStep - kOneStepMargin);
}

void GameCharacter::TakeDamage(float amount, GameObject * /*source*/) {
    GameObject *owner = owner_.Get();
    const std::string name = owner != nullptr ? owner->GetName() : std::string();
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, name, " took ", amount, " damage");
    currHp_ -= amount;
    if (currHp_ <= 0.0f) {
        if (owner != nullptr) {
            owner->isActive = false;
            owner->isActiveSelf = false;
            for (std::size_t i = 0; i < owner->transform_.GetChildCount(); ++i) {
                if (Transform *child = owner->transform_.GetChild(i)) {
                    if (GameObject *childObject = child->GetGameObject()) {
                        childObject->SetActive(false, false);
                    }
                }
            }
        }
        DebugLog::Log(name);
    }
}

void GameCharacter::KnockBack(Vector3D &direction, float force, float time) {
    if (currHp_ <= 0.0f) {
        return;
    }
    if (RigidBody *body = Body()) {
        direction.Normalize();
        const float stop = std::numeric_limits<float>::max();
        body->Brake(Vector3D(stop, 0.0f, stop));
        body->AddTimedForce(kMoveList, direction * force, FixedTimeStep - kOneStepMargin);
        body->capVelocity_ = false;
    }
    knockBackTimer_ = time;
}

void GameCharacter::FaceDirection(Vector3D &direction, float factor) {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    const Vector3D d = Horizontal(direction);
    const Vector3D f = transform->GetForward();
    const float c = d.z * f.x - d.x * f.z;
    const float dot = d.x * f.x + d.z * f.z;
    const float share = rotateSpeed_ * factor;
    float turn = 0.0f;
    if (c != 0.0f) {
        const float angle = std::asin(std::min(std::fabs(c), 1.0f)) * kDegreesPerRadian;
        // The share scales the whole angle to the target, in front of the character or behind it.
        turn = (dot >= 0.0f ? angle : 180.0f - angle) * share;
    } else if (dot < 0.0f) {
        // Exactly behind: no side to prefer, the turn goes the way the yaw grows.
        turn = 180.0f * share;
    } else {
        return;
    }
    const float yaw = YawOf(transform->GetRotation());
    const float newYaw = c <= 0.0f ? yaw + turn : yaw - turn;
    transform->SetRotation(0.0f, newYaw, 0.0f);
}
