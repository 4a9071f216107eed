#pragma once

class GameObject;

// The player character's object while it is loaded, else null. The player character sets it; the sound system
// measures distances from it and places the 3D listener on it, so it lives below both.
extern GameObject *PlayerObject;

// No player object.
void ResetPlayerObject();
