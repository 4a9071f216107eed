#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"

#include <cstdint>
#include <vector>

class GameObject;
struct WaypointNode;

// The base of every enemy: a character that walks to a move target and stops there, steering round the level's walls
// through its waypoint graph, re-planned every frame; the attack permission the AI director hands out; and the three
// operations through which activators, gauntlets, checkpoints and the boss restart, wake and put to sleep any enemy
// without knowing its kind. A plain EnemyCharacter is also a component of its own, which files may add by name.
class EnemyCharacter : public GameCharacter {
    PROPERTY_CLASS(EnemyCharacter);
    COMPONENT_TYPE(EnemyCharacter);

public:
    bool isMoving_ = false; // a move target is set and not yet reached
    Vector3D moveTarget_;   // where the enemy stops
    Vector3D pathGoal_;     // where the steering heads; the behaviour leaves set the move target near it
    float moveToDistThreshold_ = 0.5f;
    Vector3D moveDirection_;          // the last horizontal direction; the way to go when the level has no graph
    bool usePathfinding_ = true;      // off: straight at the move target, whatever walls lie between
    bool attackPermitted_ = false;    // the AI director's permission; the attack leaves clear it as an attack starts
    float knockbackReduction_ = 0.0f; // taken off knock-back forces by the kinds that read it

    // The three graph queries the steering asks, in one table, so that a test or a benchmark can count the calls or
    // put another search in FindPath's place; the graph's own by default.
    struct PathQueries {
        bool (*isBlocked)(const Vector3D &from, const Vector3D &to);
        WaypointNode *(*findNearestVisibleNode)(const Vector3D &point);
        std::vector<WaypointNode *> (*findPath)(WaypointNode *start, WaypointNode *goal);
    };
    static const PathQueries kGraphQueries;
    static PathQueries Queries;

    EnemyCharacter() = default;
    // The character part, then the tunables, the walk and the permission; the path goal and the move direction start
    // at zero.
    EnemyCharacter(const EnemyCharacter &source);

    // The knock-back timer, then a frame of walking unless a knock-back is still under way.
    void OnUpdate() override;

    // Health back to full and grounded; the kinds also restore their place, state and clips.
    virtual void Reset();
    // Wakes the enemy and puts it to sleep; nothing for a plain enemy.
    virtual void Activate();
    virtual void Deactivate();

    // Starts or redirects a walk to the target; the move direction points at it, horizontally.
    void SetMoveTarget(const Vector3D &target);
    // The direction to walk now to reach the goal: the fallback without a graph, straight at a goal in sight, else at
    // the farthest node in sight of the route's leading nodes; zero when no route is found.
    Vector3D GetPathDirection(const Vector3D &fallback, const Vector3D &goal);
    // One frame of walking: the stop at the move target, or a one-step push along the steering's direction.
    void FollowPath();
    // It stops where it stands: the move target is its own position and its horizontal motion is braked away.
    void StopWhereItStands();

    // The enemy a component reference names, looked up on its object each time (a component reference keeps its
    // pointer, and the enemy may be gone); null when it is not there or is no enemy.
    static EnemyCharacter *Find(const ObjectRef<Component> &reference);
    // A reference to the enemy: its uid, type name and object.
    static ObjectRef<Component> RefTo(EnemyCharacter &enemy);

    // The graph's queries back in the table.
    static void ResetGlobals();

protected:
    // The sight queries both kinds answer alike. kind opens the console line written when the enemy's own object does
    // not resolve ("Heavy enemy" gives "Heavy enemy see target failed").
    // The enemy's own position and forward; false (with nothing written) when its object does not resolve.
    bool OwnPlacement(Vector3D &position, Vector3D &forward);
    // The object with the uid within the view cone of the full opening angle fov and aggroDistance squared,
    // horizontally.
    bool SeesObject(const char *kind, std::uint64_t uid, float fov, float aggroDistance);
    // From the enemy to the object, unnormalised; the forward direction when there is no such object.
    Vector3D DirectionTo(const char *kind, std::uint64_t uid);
    // Turns toward the object at once when it is more than 5 degrees off the forward direction.
    void TurnToward(const char *kind, std::uint64_t uid);

private:
    Vector3D Position();
};

template <> struct ObjectRefLookup<EnemyCharacter> : ComponentRefLookup<EnemyCharacter> {};
