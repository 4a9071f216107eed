#pragma once
#include "EngineLib/GameSystems/AI/L_EnemyLeafBase.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"

namespace BehaviourTreeNamespace {

// The light enemy leaves' own binding.
namespace light_leaf {
// "Player" and "Puppet" by name, each left as it is when there is no such object, and the first LightEnemyCharacter
// of the agent's object, added when it has none.
void Bind(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<LightEnemyCharacter> &enemy);
} // namespace light_leaf

// The frame of every light enemy leaf T: the enemy leaves' frame over the LightEnemyCharacter component, bound by the
// light family's rule.
template <class T> class L_LightEnemyBase : public L_EnemyLeafBase<T, LightEnemyCharacter> {
public:
    void Bind() override { light_leaf::Bind(*this, this->player, this->puppet, this->enemy); }
};

} // namespace BehaviourTreeNamespace
