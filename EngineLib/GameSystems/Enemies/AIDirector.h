#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <vector>

class EnemyCharacter;

// How many enemies attack at once, and the music of a fight. The enemies fill one registry for the whole program: a
// light or heavy enemy joins it when it wakes and leaves when it dies or is taken out of the fight, and reports the
// start and end of each attack. Each frame the level's director (one per level, on any object) gives the attack
// permission to the engaged enemies nearest their targets, as many as there are free places. The first enemy to join
// during the calm track starts the combat track; the last to leave brings the calm one back.
class AIDirector : public Component {
    PROPERTY_CLASS(AIDirector);
    COMPONENT_TYPE(AIDirector);

public:
    // One engaged enemy, found in the list by its component's uid.
    struct EngagedEnemy {
        ObjectRef<Component> enemy; // the enemy's EnemyCharacter component
        bool attacking = false;     // an attack it reported is under way
        float distanceSq = 0.0f;    // squared distance to its target, as last refreshed
    };

    int defaultMaxEngagements_ = 1;

    // Set by the first director's set-up and never cleared; until then every registry call does nothing.
    static bool isActive;
    // The number of attack places.
    static int maxAttacking;
    // The attacks under way: always the number of listed entries whose attacking flag is set.
    static int attackingCount;
    // The engaged enemies in the order they joined.
    static std::vector<EngagedEnemy> engagedEnemies;

    AIDirector() = default;
    AIDirector(const AIDirector &source) = default;

    // The registry made active and emptied, with the director's number of places.
    void OnInit() override;
    // Hands out the attack permission, unless every place is taken (then every permission stays as it is).
    void OnUpdate() override;

    // Lists the enemy once; the first listed during the calm track starts the combat track.
    static void AddEngagedEnemy(EnemyCharacter *enemy);
    // Takes the enemy off the list (its attack with it); the last to leave brings the calm track back.
    static void RemoveEngagedEnemy(EnemyCharacter *enemy);
    // Marks a listed enemy's attack as under way or over; an enemy not listed changes nothing.
    static void SetAttacking(EnemyCharacter *enemy, bool attacking);

    // The scene is unloading: its enemies leave the list, with their attacks; the music and the places stay.
    static void ForgetEngagedEnemies();
    // The registry as the program starts.
    static void ResetGlobals();

private:
    // Drops the entries whose enemy no longer exists; every walk over the list starts with it.
    static void DropVanished();
    // The entry of the enemy with that component uid; null when it is not listed.
    static EngagedEnemy *Entry(std::uint64_t uid);
};
