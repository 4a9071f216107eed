/*
 * Poses a figure, draws it and reduces the lit image to a silhouette, with the rigs kept until
 * tear-down.
 */
#include "tests/support/FigureGpuTest.h"

#include "EngineLib/Graphics/VulkanMesh.h"

#include <cstdint>

namespace testing_support {

void FigureGpuTest::TearDown() {
    scene_.reset();
    std::vector<int32_t> slots;
    for (std::unique_ptr<CharacterFigures> &rig : rigs_) {
        if (rig->slot >= 0) {
            // The number is copied because the rig is gone by the time its mesh record is cleared.
            slots.push_back(rig->slot);
        }
        rig.reset();
    }
    RendererGpuTest::TearDown();
    // Shut-down freed the slots' buffers; the loaded rigs leave no record behind.
    for (int32_t slot : slots) {
        MeshSlots[static_cast<size_t>(slot)] = VulkanMesh();
    }
}

CharacterFigures &FigureGpuTest::NewRig() {
    rigs_.push_back(std::make_unique<CharacterFigures>());
    // Each rig has its own heap allocation, so this reference survives growth of the vector.
    return *rigs_.back();
}

Silhouette FigureGpuTest::Draw(const CharacterFigures::Figure &figure, const std::string &clip, float fraction) {
    CharacterFigures::Pose(figure, clip, fraction);
    GatherAndDrawFrames(3);
    return SilhouetteOf(scene_->ReadLitImage());
}

} // namespace testing_support
