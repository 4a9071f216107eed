#pragma once
#include "EngineLib/GameSystems/UI/HealthbarController.h"

// An enemy's bar: the base's numbers and SetHealth, no frame work of its own. Its table holds no health values, so
// a stored enemy bar always starts from the defaults.
class EnemyHealthbarController : public HealthbarController {
    PROPERTY_CLASS(EnemyHealthbarController);
    COMPONENT_TYPE(EnemyHealthbarController);

public:
    EnemyHealthbarController() = default;
    EnemyHealthbarController(const EnemyHealthbarController &source) = default;
};
