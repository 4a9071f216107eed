/*
 * Takes the 3D length as the root of LengthSquared, which comparisons can use without the root.
 */
#include "EngineLib/Misc/Vector3D.h"

#include <cmath>

float Vector3D::Length() const {
    return std::sqrt(LengthSquared());
}
