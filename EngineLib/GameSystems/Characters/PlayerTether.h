#pragma once
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <string>
#include <vector>

class Component;

// The player's strings to the puppet, a part he owns: his seat on the puppet and the riding, the string managers
// and their lines with the strings' settings, the string reach's hold, and the states the puppet puts him in (pulled
// to it, landing a forward pull, calling it back, about to mount).
class PlayerTether {
public:
    float yoffset = 0.0f;
    float backoffset = 0.0f;
    bool riding_ = true;                               // the game starts with the player on the puppet
    std::vector<ObjectRef<Component>> stringManagers_; // StringPhysicsManagers of the player's tree
    std::vector<ObjectRef<Component>> stringLines_;    // the LineRenderer beside each, same order
    std::uint32_t minStringSegments_ = 0;
    float aliveStringGravity_ = 0.1f;
    float deadStringGravity_ = 1.0f;
    float segmentsPerUnitDist_ = 3.0f;
    float stringClampTimer_ = 0.0f;
    bool pulledByPuppet_ = false;
    bool pullingForward_ = false;
    bool callingBack_ = false;
    bool mountPending_ = false;
    bool slowCallback_ = false;
    std::string mountingEffectPrefabName_;

    // No string-reach hold yet, and at least one segment a string.
    void PrepareStrings();
    // The puppet's pull lands: the forward pull's end plays until the player is seated.
    void StartPullForward();
};
