// What the particle shaders draw in a real 320 x 180 frame: quads where the records put them in the records'
// colours, sprite-sheet cells chosen by each particle's frame, mesh particles placed and scaled by their records,
// and the glow of an emissive system.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EffectSceneGpuTest.h"
#include "tests/support/LitLuminance.h"
#include "tests/support/LitScene.h"
#include "tests/support/LoadedTextures.h"
#include "tests/support/TempDir.h"
#include "tools/dds_writer/DdsWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTextureSlot = 30;
using testing_support::LitImage;
using testing_support::Pixel;

class ParticleDrawGpuTest : public testing_support::EffectSceneGpuTest {
protected:
    // The textures the test loaded, freed while the device still runs.
    void ReleaseBeforeShutdown() override { textures_.Release(); }

    // One still particle per system at its emitter, white, of size 0.6, living long; the next spawn event far
    // away. set changes the settings before the system loads.
    template <class Set> ParticleSystem *Emitter(const std::string &name, const Vector3D &position, Set set) {
        ParticleSystem *system = scene_->Object(name, position)->AddComponent<ParticleSystem>();
        system->spawnRadius = 0.0f;
        system->spawnInterval = 1000.0f;
        system->lifetime = Vector2D(100.0f, 100.0f);
        system->startSize = system->endSize = Vector2D(0.6f, 0.6f);
        set(*system);
        system->OnLoad();
        system->CreateInstanceBuffer();
        EXPECT_NE(system->instanceMapping, nullptr);
        system->OnInit();
        system->Play();
        return system;
    }
    int32_t LoadTexture(int32_t slot, const ddswriter::Image &image, const std::string &name) {
        return textures_.Load(slot, image, name);
    }
    Pixel ScreenOf(const Vector3D &world) const { return scene_->ScreenOf(world, kWidth, kHeight); }
    float LuminanceAt(const LitImage &image, const Vector3D &world) const {
        return testing_support::LuminanceAt(*scene_, image, world, kWidth, kHeight, 1);
    }
    // The lit channels of a pixel match the colour: above 180 where it is 1, below 40 where it is 0.
    static void ExpectColour(const LitImage &image, const Pixel &pixel, const std::array<bool, 3> &lit) {
        const std::array<int, 3> colour = image.Colour(pixel.x, pixel.y);
        for (size_t channel = 0; channel < 3; ++channel) {
            if (lit[channel]) {
                EXPECT_GT(colour[channel], 180) << "channel " << channel;
            } else {
                EXPECT_LT(colour[channel], 40) << "channel " << channel;
            }
        }
    }

    testing_support::TempDir dir_;
    testing_support::LoadedTextures textures_{dir_};
};

// Quads are drawn where the records' positions project, not at their emitters, in the records' colours.
TEST_F(ParticleDrawGpuTest, QuadParticlesLightTheirProjectedPositionsInTheirColours) {
    struct Case {
        const char *name;
        Vector3D emitter;
        Color colour;
        std::array<bool, 3> lit;
    };
    const std::vector<Case> cases = {
        {"red", {-1.5f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {true, false, false}},
        {"green", {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {false, true, false}},
        {"blue", {1.5f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {false, false, true}},
    };
    std::vector<ParticleSystem *> systems;
    for (const Case &c : cases) {
        // Spawned on the emitter and flying up at 20 units a second: 2 units above it after one more step.
        systems.push_back(Emitter(c.name, c.emitter, [&](ParticleSystem &s) {
            s.startColor = s.endColor = c.colour;
            s.speed = Vector2D(20.0f, 20.0f);
            s.directionType = ParticleSystemDirectionType{ParticleSystem::kEmitterUp};
        }));
    }
    for (ParticleSystem *s : systems) {
        s->OnUpdate();
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 1u);
    }
    GatherAndDrawFrames(3);
    const LitImage image = scene_->ReadLitImage();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vector3D position = systems[i]->particles[systems[i]->liveIndices[0]].position;
        EXPECT_NEAR(position.y, 1.0f, 1e-5f);
        ExpectColour(image, ScreenOf(position), cases[i].lit);
        EXPECT_LT(LuminanceAt(image, cases[i].emitter), 2.0f) << "nothing at the emitter";
    }
}

// On a 2 x 2 sheet of four colours each particle shows the cell its frame names.
TEST_F(ParticleDrawGpuTest, AnimatedParticlesShowTheCellOfTheirFrame) {
    const std::vector<ddswriter::Rgba> cells = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    const int32_t sheet = LoadTexture(kTextureSlot, ddswriter::Cells(64, 64, 2, 2, cells), "Sheet");
    // Frames 3, 1, 2, 0 from left to right, each system playing one frame over the particle's life.
    const std::array<int32_t, 4> frames = {3, 1, 2, 0};
    std::vector<ParticleSystem *> systems;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Vector3D position(-1.5f + static_cast<float>(i), 0.0f, 0.0f);
        systems.push_back(Emitter("Sheet" + std::to_string(i), position, [&](ParticleSystem &s) {
            s.indexTexture = VulkanTextureData{static_cast<uint32_t>(sheet)};
            s.hasAnimation = true;
            s.columns = 2;
            s.rows = 2;
            s.startFrame = frames[i];
            s.endFrame = frames[i];
        }));
    }
    for (ParticleSystem *s : systems) {
        s->OnUpdate();
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 1u);
    }
    GatherAndDrawFrames(3);
    const LitImage image = scene_->ReadLitImage();
    for (size_t i = 0; i < systems.size(); ++i) {
        const ParticleInstance &p = systems[i]->particles[systems[i]->liveIndices[0]];
        const int cell =
            static_cast<int>(std::lround(p.uvOffset.x / 0.5f)) + 2 * static_cast<int>(std::lround(p.uvOffset.y / 0.5f));
        SCOPED_TRACE(testing::Message() << "frame " << frames[i] << ", cell " << cell);
        ASSERT_EQ(cell, frames[i]);
        const ddswriter::Rgba &c = cells[static_cast<size_t>(cell)];
        ExpectColour(image, ScreenOf(p.position), {c.r > 0, c.g > 0, c.b > 0});
    }
}

// Mesh particles (the built-in cube) sit at their records' positions, 2 units from the emitter, and at twice the
// scale cover about four times the pixels.
TEST_F(ParticleDrawGpuTest, MeshParticlesAreDrawnAtTheirPositionsAndScales) {
    const Vector3D emitter(0.0f, -1.0f, 0.0f);
    std::vector<int> lit;
    for (const float size : {0.4f, 0.8f}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        ParticleSystem *s = Emitter("Crates", emitter, [&](ParticleSystem &system) {
            system.billboardType = ParticleSystemBillboardType{3};
            system.indexMesh = VulkanMeshData{static_cast<uint32_t>(VulkanMesh::kCubeSlot)};
            system.startSize = system.endSize = Vector2D(size, size);
            system.speed = Vector2D(20.0f, 20.0f);
            system.directionType = ParticleSystemDirectionType{ParticleSystem::kEmitterUp};
        });
        s->OnUpdate();
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 1u);
        const Vector3D position = s->particles[s->liveIndices[0]].position;
        ASSERT_NEAR((position - emitter).Length(), 2.0f, 1e-5f);
        GatherAndDrawFrames(3);
        const LitImage image = scene_->ReadLitImage();
        EXPECT_GT(LuminanceAt(image, position), 150.0f) << "the crate where the particle is";
        EXPECT_LT(LuminanceAt(image, emitter), 2.0f) << "nothing at the emitter";
        lit.push_back(LitPixels(image, 100.0f));
        s->KillAll();
        s->playing = false;
    }
    ASSERT_GT(lit[0], 20);
    const double ratio = static_cast<double>(lit[1]) / static_cast<double>(lit[0]);
    EXPECT_GT(ratio, 3.2) << lit[0] << " and " << lit[1] << " pixels";
    EXPECT_LT(ratio, 4.8) << lit[0] << " and " << lit[1] << " pixels";
}

// The rightmost pixel of a row brighter than the threshold; -1 when there is none.
int RightEdge(const LitImage &image, int y, float threshold) {
    for (int x = static_cast<int>(image.width) - 1; x >= 0; --x) {
        if (image.Luminance(x, y, 0) > threshold) {
            return x;
        }
    }
    return -1;
}

// An emissive system's particles glow past their quads into the black background; a non-emissive one's do not.
TEST_F(ParticleDrawGpuTest, AnEmissiveSystemGlowsPastItsQuadsAndAPlainOneDoesNot) {
    GraphicsSettings::Live().glowStrength = 1.0f;
    const int row = static_cast<int>(kHeight) / 2;
    for (const bool emissive : {true, false}) {
        SCOPED_TRACE(emissive ? "emissive" : "plain");
        ParticleSystem *s = Emitter(emissive ? "Glow" : "Plain", {0.0f, 0.0f, 0.0f},
                                    [&](ParticleSystem &system) { system.isEmissive = emissive; });
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 1u);
        GatherAndDrawFrames(3);
        const LitImage image = scene_->ReadLitImage();
        const int edge = RightEdge(image, row, 200.0f);
        ASSERT_GT(edge, static_cast<int>(kWidth) / 2) << "the quad is drawn bright";
        ASSERT_LT(edge, static_cast<int>(kWidth) - 20);
        EXPECT_LT(image.Luminance(edge + 15, row, 0), 3.0f) << "well away it is black either way";
        for (int past = 2; past <= 3; ++past) {
            const float beside = image.Luminance(edge + past, row, 0);
            if (emissive) {
                EXPECT_GT(beside, 6.0f) << past << " px past the quad";
            } else {
                EXPECT_LT(beside, 3.0f) << past << " px past the quad";
            }
        }
        s->KillAll();
        s->playing = false;
    }
}

} // namespace
