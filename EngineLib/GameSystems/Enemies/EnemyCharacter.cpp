/*
 * Walks an enemy toward its move target and gives the enemy kinds shared helpers for sight, aiming
 * and turning. SetMoveTarget starts a walk; each OnUpdate then runs FollowPath, which pushes the
 * body through Move until the target is near. With pathfinding on, the heading comes from
 * GetPathDirection, which asks the waypoint graph through the replaceable table Queries. RefTo and
 * Find turn an enemy into a storable reference and back, so that a list such as the AI director's
 * holds no bare pointers.
 */
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Enemies/EnemyPresentation.h"

#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/RigidBody.h"

#include <limits>

// clang-format off
PROPERTY_TABLE(EnemyCharacter,
    PROPERTY_BASE(GameCharacter),
    PROPERTY(moveToDistThreshold_).Text("How far away from the target position before the enemy stops moving"),
    PROPERTY(knockbackReduction_).Text("Amount to diminish knockback before applying to enemy"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(EnemyCharacter)

namespace {

// A target this far off the forward direction, or less, is not turned toward.
constexpr float kFaceTolerance = 5.0f;

bool GraphIsBlocked(const Vector3D &from, const Vector3D &to) {
    return WaypointGraph::IsBlocked(from, to);
}

} // namespace

const EnemyCharacter::PathQueries EnemyCharacter::kGraphQueries{GraphIsBlocked, WaypointGraph::FindNearestVisibleNode,
                                                                WaypointGraph::FindPath};
EnemyCharacter::PathQueries EnemyCharacter::Queries = EnemyCharacter::kGraphQueries;

// A field missing from this list starts at its default in the copy, so a new field that should be
// copied has to be added here by hand.
EnemyCharacter::EnemyCharacter(const EnemyCharacter &source)
    : GameCharacter(source), isMoving_(source.isMoving_), moveTarget_(source.moveTarget_),
      moveToDistThreshold_(source.moveToDistThreshold_), usePathfinding_(source.usePathfinding_),
      attackPermitted_(source.attackPermitted_), knockbackReduction_(source.knockbackReduction_) {}

void EnemyCharacter::OnUpdate() {
    GameCharacter::OnUpdate();
    // While a knock-back runs, no walking force is added that would work against it. isMoving_
    // stays set, so the walk resumes once the timer has run out.
    if (knockBackTimer_ > 0.0f) {
        return;
    }
    FollowPath();
}

void EnemyCharacter::Reset() {
    currHp_ = maxHp_;
    grounded_ = true;
}

void EnemyCharacter::Activate() {}

void EnemyCharacter::Deactivate() {}

Vector3D EnemyCharacter::Position() {
    Transform *transform = GetTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3D();
}

// The heading stored here is also the fallback FollowPath hands to GetPathDirection: with no
// current graph, a pathfinding enemy keeps it unchanged.
void EnemyCharacter::SetMoveTarget(const Vector3D &target) {
    moveTarget_ = target;
    isMoving_ = true;
    moveDirection_ = (target - Position()).Normalized();
    moveDirection_.y = 0.0f;
}

// Gives the fallback without a graph, the straight direction when the goal is in sight, and
// otherwise the direction to a node of the route. A default vector means no route was found. The
// height part is left in; FollowPath drops it.
Vector3D EnemyCharacter::GetPathDirection(const Vector3D &fallback, const Vector3D &goal) {
    if (CurrentWaypointGraph == nullptr) {
        return fallback;
    }
    const Vector3D p = Position();
    if (!Queries.isBlocked(p, goal)) {
        return (goal - p).Normalized();
    }
    WaypointNode *start = Queries.findNearestVisibleNode(p);
    WaypointNode *end = Queries.findNearestVisibleNode(goal);
    if (start == nullptr || end == nullptr) {
        return Vector3D();
    }
    const std::vector<WaypointNode *> path = Queries.findPath(start, end);
    if (path.empty()) {
        return Vector3D();
    }
    // Ahead along the route for as long as the next node is in sight: the farthest node of the leading run that
    // can be seen, never one past a node that cannot.
    std::size_t first = 0;
    // For a route A, B, C, D with B in sight and C hidden, the loop stops at B, even if D could be
    // seen. A itself is not tested, so a one-node route heads for that node.
    while (first + 1 < path.size() && !Queries.isBlocked(p, path[first + 1]->position)) {
        ++first;
    }
    return (path[first]->position - p).Normalized();
}

void EnemyCharacter::FollowPath() {
    if (!isMoving_) {
        return;
    }
    const Vector3D p = Position();
    const Vector3D offset = moveTarget_ - p;
    // Arrival is judged by moveTarget_, even when pathGoal_ does the steering, and height counts
    // too. Both sides are squared: with a threshold of 2, the walk ends below a squared distance
    // of 4.
    if (offset.LengthSquared() < moveToDistThreshold_ * moveToDistThreshold_) {
        isMoving_ = false;
        // Only the vertical speed is taken away; friction slows the rest.
        if (RigidBody *body = Body()) {
            body->Brake(Vector3D(0.0f, std::numeric_limits<float>::max(), 0.0f));
        }
        Vector3D none;
        Move(none, kUseMoveForce);
        return;
    }
    Vector3D force;
    if (usePathfinding_) {
        const Vector3D direction = GetPathDirection(moveDirection_, pathGoal_);
        moveDirection_ = Vector3D(direction.x, 0.0f, direction.z);
        force = moveDirection_ * moveForce_;
    } else {
        // Flattened before it is normalised, so a height difference does not weaken the push: an
        // offset of (3, 4, 0) gives (1, 0, 0) times moveForce_.
        force = Vector3D(offset.x, 0.0f, offset.z).Normalized() * moveForce_;
    }
    // Virtual: a kind may refuse to move (a dead enemy stays where it fell).
    Move(force, kUseMoveForce);
}

// Null for an unset reference or a component of another type; derived enemy kinds pass the cast.
// The AI director drops an entry when this returns null.
EnemyCharacter *EnemyCharacter::Find(const ObjectRef<Component> &reference) {
    if (!reference.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<EnemyCharacter *>(FindComponentByUid(reference.ownerId, reference.uid));
}

ObjectRef<Component> EnemyCharacter::RefTo(EnemyCharacter &enemy) {
    GameObject *owner = enemy.owner_.Get();
    return ObjectRef<Component>(enemy.uid_, enemy.GetName(), owner != nullptr ? owner->uid_ : 0);
}

// Puts the graph's own functions back, whatever had been placed in Queries.
void EnemyCharacter::ResetGlobals() {
    Queries = kGraphQueries;
}

namespace {
const StateReset kQueriesReset(ResetStage::World, "EnemyCharacter::Queries", &EnemyCharacter::ResetGlobals);
} // namespace

// With the target at its own position, the next FollowPath finds no distance left and ends the
// walk itself. The vertical speed is kept, so an enemy in the air goes on falling.
void EnemyCharacter::StopWhereItStands() {
    if (GameObject *owner = owner_.Get()) {
        moveTarget_ = owner->transform_.GetPosition();
    }
    if (RigidBody *body = Body()) {
        body->Brake(Vector3D(std::numeric_limits<float>::max(), 0.0f, std::numeric_limits<float>::max()));
    }
}

// Both outputs are written only when it returns true; callers must not use them after false.
bool EnemyCharacter::OwnPlacement(Vector3D &position, Vector3D &forward) {
    GameObject *owner = owner_.Get();
    if (owner == nullptr) {
        return false;
    }
    position = owner->transform_.GetPosition();
    forward = owner->transform_.GetForward();
    return true;
}

bool EnemyCharacter::SeesObject(const char *kind, std::uint64_t uid, float fov, float aggroDistance) {
    Vector3D own;
    Vector3D forward;
    if (!OwnPlacement(own, forward)) {
        Output::Stream() << kind << " see target failed\n";
        return false;
    }
    GameObject *object = enemies::ObjectByUid(uid);
    return object != nullptr && enemies::InSight(own, forward, object->transform_.GetPosition(), fov, aggroDistance);
}

// The result is not normalised: its length is the distance to the target. When the target is gone
// it is the enemy's own forward, so the caller still has a usable direction.
Vector3D EnemyCharacter::DirectionTo(const char *kind, std::uint64_t uid) {
    Vector3D own;
    Vector3D forward;
    if (!OwnPlacement(own, forward)) {
        Output::Stream() << kind << " get target dir failed\n";
        return Vector3D();
    }
    GameObject *object = enemies::ObjectByUid(uid);
    return object != nullptr ? object->transform_.GetPosition() - own : forward;
}

void EnemyCharacter::TurnToward(const char *kind, std::uint64_t uid) {
    Vector3D own;
    Vector3D forward;
    if (!OwnPlacement(own, forward)) {
        Output::Stream() << kind << " face target failed\n";
        return;
    }
    GameObject *target = enemies::ObjectByUid(uid);
    // Checked here because DirectionTo would answer a missing target with the forward direction
    // instead of reporting it.
    if (target == nullptr) {
        return;
    }
    if (enemies::HorizontalAngle(target->transform_.GetPosition() - own, forward) >
        kFaceTolerance + enemies::kAngleSlack) {
        Vector3D direction = DirectionTo(kind, uid);
        FaceDirection(direction, 1.0f);
    }
}
