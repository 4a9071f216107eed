/*
 * Records whether the door is open or shut, and plays a sound on closing but not on opening.
 */
#include "EngineLib/GameSystems/Level/FlowerDoor.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Objects/SetUp.h"

void FlowerDoor::Open() {
    flowerState_ = UNLOCKED;
}

void FlowerDoor::Close() {
    flowerState_ = LOCKED;
    if (SoundPlayer *sounds = Require<SoundPlayer>(owner_.Get())) {
        sounds->Play(kCloseSound, true, 1.0f);
    }
}
