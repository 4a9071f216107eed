#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The 49 behaviour-node types by index. The names are the "Type" texts of tree files; they are compared exactly.
inline constexpr std::size_t kBehaviourNodeTypeCount = 49;

inline constexpr std::array<std::string_view, kBehaviourNodeTypeCount> BehaviourNodeTypeNames = {
    "N_None",
    "N_Root",
    "C_Selector",
    "C_Sequencer",
    "D_Inverter",
    "D_AlwaysSucceed",
    "L_TurretRotateClockwise",
    "L_TurretRotateAntiClockwise",
    "L_TurretCanShoot",
    "L_TurretShoot",
    "L_TurretOscillate",
    "L_LightEnemySeeTarget",
    "L_LightEnemyCheckStates",
    "L_LightEnemyAttack",
    "L_LightEnemySeePlayer",
    "L_LightEnemyTargetPlayer",
    "L_LightEnemySeePuppet",
    "L_LightEnemyTargetPuppet",
    "L_LightEnemyHasTarget",
    "L_LightEnemyIsStunned",
    "L_LightEnemyCanAttack",
    "L_LightEnemyHover",
    "L_LightEnemyMoveToTarget",
    "L_LightEnemyFaceTarget",
    "L_LightEnemyIsDoneSpinning",
    "L_LightEnemyStartSpinning",
    "L_LightEnemyIsSpinning",
    "L_LightEnemyAnimWalk",
    "L_LightEnemyAnimIdle",
    "L_LightEnemyAnimSpin",
    "L_LightEnemyAnimFlinch",
    "L_LightEnemySoundSpin",
    "L_LightEnemyStopSoundSpin",
    "L_LightEnemySoundDamaged",
    "L_LightEnemyStopSoundDamaged",
    "L_HeavyEnemySeeTarget",
    "L_HeavyEnemyCheckStates",
    "L_HeavyEnemyAttack",
    "L_HeavyEnemySeePlayer",
    "L_HeavyEnemyTargetPlayer",
    "L_HeavyEnemySeePuppet",
    "L_HeavyEnemyTargetPuppet",
    "L_HeavyEnemyHasTarget",
    "L_HeavyEnemyIsStunned",
    "L_HeavyEnemyCanAttack",
    "L_HeavyEnemyHover",
    "L_HeavyEnemyMoveToTarget",
    "L_HeavyEnemyFaceTarget",
    "L_HeavyEnemyIsAttacking",
};

// The index of a type name (same length, same bytes); -1 for a name that is not in the table.
inline std::int32_t FindBehaviourNodeType(std::string_view name) {
    for (std::size_t i = 0; i < BehaviourNodeTypeNames.size(); ++i) {
        if (BehaviourNodeTypeNames[i] == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// The name of a type index; empty for an index outside the table.
inline std::string_view BehaviourNodeTypeName(std::int32_t typeIndex) {
    if (typeIndex < 0 || static_cast<std::size_t>(typeIndex) >= BehaviourNodeTypeNames.size()) {
        return {};
    }
    return BehaviourNodeTypeNames[static_cast<std::size_t>(typeIndex)];
}
