/*
 * Tells the overlay effect which object to watch and when to pulse, and exposes the three fade
 * settings as properties.
 */
#include "EngineLib/GameSystems/UI/DeadPuppetScreenEffect.h"

#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Objects/ComponentType.h"

// The file keys are the spaced labels, not the member names.
#define LABELLED_PROPERTY(label, member)                                                                               \
    ::property::MakeMemberEntry<decltype(Self::member)>(label, static_cast<std::int64_t>(offsetof(Self, member)))

// clang-format off
PROPERTY_TABLE(DeadPuppetScreenEffect,
    PROPERTY_BASE(Component),
    LABELLED_PROPERTY("Fade In Speed", fadeInSpeed_),
    LABELLED_PROPERTY("Fade Out Speed", fadeOutSpeed_),
    LABELLED_PROPERTY("Minimum Alpha", minAlpha_));
// clang-format on

#undef LABELLED_PROPERTY

COMPONENT_REGISTRY_ENTRY(DeadPuppetScreenEffect)

const char *DeadPuppetScreenEffect::WatchedObjectName() const {
    return kPuppetObjectName;
}

// Nothing is remembered between calls, so the answer turns false as soon as isDead_ clears;
// justRevived_ plays no part, unlike in the distance display.
bool DeadPuppetScreenEffect::Pulsing(const PlayerPuppet &puppet) const {
    return puppet.isDead_;
}
