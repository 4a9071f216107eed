#pragma once
#include "EngineLib/GameSystems/AI/L_EnemyLeafBase.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"

namespace BehaviourTreeNamespace {

// The heavy enemy leaves' own binding.
namespace heavy_leaf {
// "Player" and "Puppet" by name, each left as it is when there is no such object, and the first HeavyEnemy of the
// agent's object, left as it is when the object has none (none is added).
void Bind(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<HeavyEnemy> &enemy);
} // namespace heavy_leaf

// The frame of every heavy enemy leaf T: the enemy leaves' frame over the HeavyEnemy component, bound by the
// heavy family's rule.
template <class T> class L_HeavyEnemyBase : public L_EnemyLeafBase<T, HeavyEnemy> {
public:
    void Bind() override { heavy_leaf::Bind(*this, this->player, this->puppet, this->enemy); }
};

} // namespace BehaviourTreeNamespace
