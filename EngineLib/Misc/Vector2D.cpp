/*
 * Computes a 2D vector's length from its squared components; (3, 4) gives 5.
 */
#include "EngineLib/Misc/Vector2D.h"

#include <cmath>

float Vector2D::Length() const {
    return std::sqrt(x * x + y * y);
}
