#include "EngineLib/Physics/CollisionManager.h"

namespace CollisionManager {

void LoadCollisionMatrix() {}

void Update() {}

void IntegrateMoveables() {}

} // namespace CollisionManager
