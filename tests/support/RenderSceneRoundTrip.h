#pragma once
#include "tests/support/SceneRoundTrip.h"

#include <string>
#include <utility>

namespace testing_support {

// Scene round trips of the render components: the reader knows the game's own component list, and the graphics
// slot registries are filled for the test and emptied after it.
class RenderSceneRoundTrip : public SceneRoundTrip {
protected:
    explicit RenderSceneRoundTrip(std::string fileName) : SceneRoundTrip(std::move(fileName)) {}

    void SetUp() override;
    void TearDown() override;
};

} // namespace testing_support
