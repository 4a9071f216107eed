#pragma once
#include "EngineLib/Core/Vector2D.h"

// Width and height of the swap-chain image: 1600 x 900 until the renderer sets it after each swap-chain build.
inline Vector2D ScreenSize{1600.0f, 900.0f};
