#pragma once

class GameObject;

// The player character's object while it is loaded, else null. The character itself comes with the player
// subsystem; the game loop places the 3D listener on this object.
extern GameObject *PlayerObject;
