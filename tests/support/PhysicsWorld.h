#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/ObjectWorld.h"

#include <string>

namespace testing_support {

// Object tests with bodies and colliders: a step of 1/60 s at time scale 1, the default physics variables, empty
// body lists, an empty collider table and no debug drawing. Afterwards the body lists and every list of the
// collider table must be empty again (every body and collider destroyed with its object).
class PhysicsWorld : public ObjectWorld {
protected:
    static constexpr float kStep = 0.016666668f;

    void SetUp() override;
    void TearDown() override;

    // A new object at the position with a RigidBody that has initialised (joined the lists, gravity per gravity).
    static RigidBody *MakeBody(const std::string &name, const Vector3D &position = {0.0f, 0.0f, 0.0f},
                               bool gravity = true);
    // Destroys the body's object at once.
    static void DestroyBody(Moveable *body);
};

} // namespace testing_support
