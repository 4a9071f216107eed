/*
 * Defines the one shared list of sound players; it holds plain pointers and starts empty.
 */
#include "EngineLib/Misc/SoundPlayer.h"

std::vector<SoundPlayer *> SoundPlayerList;
