#pragma once
#include "EngineLib/GameSystems/Level/TriggerableInterface.h"

#include <cstdint>

enum FlowerDoorState : std::int32_t {
    UNLOCKING = 0,
    RELOCKING = 1,
    UNLOCKED = 2,
    LOCKED = 3,
};

// The flower door, as far as the player cinematics uses it: it keeps whether it is open and sounds when it closes.
// Its leaves, petals and switch reaction are not built, it publishes no settings of its own (the table is its
// base's), and no file can add it yet: the component registry lists it as not built.
class FlowerDoor : public TriggerableInterface {
    COMPONENT_TYPE(FlowerDoor);

public:
    static constexpr unsigned kCloseSound = 1; // of the SoundPlayer on its object

    FlowerDoorState flowerState_ = LOCKED;

    FlowerDoor() = default;
    FlowerDoor(const FlowerDoor &source) = default;

    // The door stands open.
    void Open();
    // The door is shut again; its close sound plays when its object has a sound player.
    void Close();
};
