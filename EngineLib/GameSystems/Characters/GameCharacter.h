#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

class GameObject;
class RigidBody;
struct CollisionInfo;

// The base of everything that walks, jumps, takes damage and can be knocked back: hit points, movement tunables,
// ground contact, a knock-back timer and the character's body and animator. Characters move only through timed
// forces on their RigidBody; the four character operations are virtual so that the player, the puppet and the
// enemies can replace them.
class GameCharacter : public Component {
    PROPERTY_CLASS(GameCharacter);
    COMPONENT_TYPE(GameCharacter);

public:
    // Force lists of the body: walking and pushes, jumps.
    static constexpr int kMoveList = 0;
    static constexpr int kJumpList = 1;
    // The force Move is given to use moveForce_ instead.
    static constexpr float kUseMoveForce = -1.0f;

    float moveForce_ = 0.0f;
    float jumpForce_ = 0.0f;
    bool grounded_ = true;     // may jump; set by OnInit and by ground contacts, cleared by Jump
    float rotateSpeed_ = 0.0f; // share of the angle to its target FaceDirection turns per call (1: at once)
    float maxHp_ = 0.0f;
    float currHp_ = 0.0f;            // OnInit fills it to maxHp_
    bool isDead_ = false;            // for the derived classes; the base never touches it after construction
    float flinchTimer_ = 0.0f;       // for the derived classes; the base never touches it after construction
    float stunTimer_ = 0.0f;         // the enemy kinds' stun time; the base never touches it after construction
    float knockBackTimer_ = 0.0f;    // seconds until the body's speed caps come back on; negative when idle
    ObjectRef<Component> rigidBody_; // the character's RigidBody, bound by OnInit
    ObjectRef<Component> animator_;  // the character's Animator, bound by the derived classes' set-up

    GameCharacter();
    // Every field copied; both references resolve at once to the source's body and animator.
    GameCharacter(const GameCharacter &source);
    ~GameCharacter() override;

    // Binds the object's first RigidBody (without one the process ends through the critical report), then grounds
    // the character and fills its hit points.
    void OnInit() override;
    // The knock-back timer: once it runs out the body's speed caps are switched on again.
    void OnUpdate() override;
    // A contact on the bottom face (face 1) of a collider whose object is a character grounds it again.
    void OnCollision(CollisionInfo &info) override;

    // Starts a jump when the body resolves and the character is grounded; false otherwise.
    virtual bool Jump();
    // A one-step push along the normalised direction; force kUseMoveForce uses moveForce_.
    virtual void Move(Vector3D &direction, float force);
    // Logs the hit, takes the amount off the hit points and, at or below 0, deactivates the object's whole tree.
    virtual void TakeDamage(float amount, GameObject *source);
    // Brakes the horizontal velocity, pushes for one step with the speed caps off and starts the knock-back timer;
    // nothing for a character whose hit points are gone.
    virtual void KnockBack(Vector3D &direction, float force, float time);

    // Turns about the vertical axis towards the direction, rotateSpeed_ x factor of the way.
    void FaceDirection(Vector3D &direction, float factor);

    // The bound body, or null when it does not resolve.
    RigidBody *Body();
};

template <> struct ObjectRefLookup<GameCharacter> : ComponentRefLookup<GameCharacter> {};
