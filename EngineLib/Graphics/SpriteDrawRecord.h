#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector2D.h"

#include <cstdint>

// One sprite of the frame.
struct SpriteDrawRecord {
    Matrix4x4 model;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2D uvSize{0.0f, 0.0f};
    Vector2D uvOffset{0.0f, 0.0f};
    float cutoffX = 0.0f;
    float cutoffY = 0.0f;
    int32_t textureIndex = -1;
    // 1 when the sprite is drawn in screen space (its worldSpace is off).
    int32_t screenSpace = 0;
    int32_t sortingOrder = -1;
    int32_t fillScreen = 0;
};
