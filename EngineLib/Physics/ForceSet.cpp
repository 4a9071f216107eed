#include "EngineLib/Physics/ForceSet.h"

std::vector<ForceSet *> ForceSetList;

void ForceSet::Accumulate() {}
