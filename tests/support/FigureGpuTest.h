#pragma once
#include "tests/support/CharacterFigures.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/Silhouette.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A renderer test of staged rigs at 320 x 180: a lit scene and the rigs loaded for it. TearDown destroys the scene,
// then the rigs, shuts the renderer down and leaves the rigs' mesh slots empty again.
class FigureGpuTest : public RendererGpuTest {
protected:
    FigureGpuTest() : RendererGpuTest(true, 320, 180) {}
    void TearDown() override;

    // A new, empty rig loader that the fixture keeps.
    CharacterFigures &NewRig();
    // The figure at the pose, drawn through the gather and three frames, as the camera's lit image shows it.
    Silhouette Draw(const CharacterFigures::Figure &figure, const std::string &clip, float fraction);

    std::unique_ptr<LitScene> scene_ = std::make_unique<LitScene>();

private:
    std::vector<std::unique_ptr<CharacterFigures>> rigs_;
};

} // namespace testing_support
