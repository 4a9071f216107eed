#pragma once
#include "tests/support/SlotWorld.h"

#include <vector>

class GameObject;

namespace testing_support {

// The slot world for the particle system's unit tests: the shared random generator and the platform's rand back to
// their seeds, a pass of 0.1 s at full time scale; TearDown destroys the objects kept in objects_ and puts the time
// back.
class ParticleWorld : public SlotWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<GameObject *> objects_; // destroyed after the test

private:
    float savedDelta_ = 0.0f;
    float savedScale_ = 1.0f;
};

} // namespace testing_support
