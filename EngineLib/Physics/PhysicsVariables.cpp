#include "EngineLib/Physics/PhysicsVariables.h"

namespace PhysicsVariables {

void Load() {}

} // namespace PhysicsVariables
