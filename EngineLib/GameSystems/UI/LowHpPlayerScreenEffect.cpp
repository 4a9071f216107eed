/*
 * Supplies the two answers ScreenOverlayEffect leaves to its subclass: the name of the object to
 * watch and whether the overlay pulses for that player. The property table exposes the threshold
 * together with the fade settings.
 */
#include "EngineLib/GameSystems/UI/LowHpPlayerScreenEffect.h"

#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/Objects/ComponentType.h"

// The file keys are the spaced labels, not the member names.
#define LABELLED_PROPERTY(label, member)                                                                               \
    ::property::MakeMemberEntry<decltype(Self::member)>(label, static_cast<std::int64_t>(offsetof(Self, member)))

// clang-format off
PROPERTY_TABLE(LowHpPlayerScreenEffect,
    PROPERTY_BASE(Component),
    LABELLED_PROPERTY("Hp To Start Effect", hpThreshold_),
    LABELLED_PROPERTY("Fade In Speed", fadeInSpeed_),
    LABELLED_PROPERTY("Fade Out Speed", fadeOutSpeed_),
    LABELLED_PROPERTY("Minimum Alpha", minAlpha_));
// clang-format on

#undef LABELLED_PROPERTY

COMPONENT_REGISTRY_ENTRY(LowHpPlayerScreenEffect)

const char *LowHpPlayerScreenEffect::WatchedObjectName() const {
    return kPlayerObjectName;
}

bool LowHpPlayerScreenEffect::Pulsing(const PlayerCharacter &player) const {
    // Inclusive and without a lower bound: with the default threshold, 20 and 0 hit points both
    // pulse, 20.5 does not.
    return player.currHp_ <= hpThreshold_;
}
