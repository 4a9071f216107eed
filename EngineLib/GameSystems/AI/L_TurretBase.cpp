// The turret leaves' entries in the node factory table.
#include "EngineLib/GameSystems/AI/L_TurretCanShoot.h"
#include "EngineLib/GameSystems/AI/L_TurretOscillate.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateAntiClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretShoot.h"

namespace BehaviourTreeNamespace {

BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretRotateClockwise);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretRotateAntiClockwise);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretCanShoot);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretShoot);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretOscillate);

} // namespace BehaviourTreeNamespace
