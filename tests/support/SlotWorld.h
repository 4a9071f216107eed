#pragma once
#include "tests/support/ObjectWorld.h"

namespace testing_support {

// The object world with the renderer's slot registries empty and filled anew before each test (every slot free)
// and emptied after it: the fixture of the render components' unit tests.
class SlotWorld : public ObjectWorld {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testing_support
