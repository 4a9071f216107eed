#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

struct CollisionInfo;

// Wakes a named group of enemies when the player enters its trigger volume (on foot, riding the puppet or pulled
// along the strings) and puts them back to sleep when anyone enters a volume of its tree whose object's name holds
// "Deactivator". Waking also sets the AI director's number of attack places for the fight. Gauntlets wake their waves
// through activators and ask them whether the group is beaten; the checkpoint respawn resets those still in a fight.
class EnemyActivator : public Component {
    PROPERTY_CLASS(EnemyActivator);
    COMPONENT_TYPE(EnemyActivator);

public:
    bool activated_ = false; // the group is awake and not put back to sleep
    bool isCleared_ = false; // set once an awake group's enemies are all out of play
    std::vector<std::string> enemiesToActivate_{std::string()};
    std::vector<ObjectRef<Component>> enemies_; // the named objects' EnemyCharacter components, in name order
    int maxEngagements_ = 1;

    EnemyActivator() = default;
    // The state, the names and the places copied; the group is resolved again by the copy's own set-up.
    EnemyActivator(const EnemyActivator &source);

    // Resolves the group (while it is empty) and lists the activator for the respawn, once.
    void OnInit() override;
    // Marks the group cleared once it is awake and every enemy is out of play.
    void OnUpdate() override;
    // A player entering wakes the group; anyone entering a sleep volume puts it back to sleep.
    void OnTrigger(CollisionInfo &info) override;

    // Wakes every enemy of the group and sets the director's places.
    void Activate();
    // True unless some enemy of the group still exists with its object active (an empty group is inactive).
    bool AreAllEnemiesInactive();

private:
    void Deactivate();
};
