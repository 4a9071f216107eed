// A string simulated between a player and a puppet that stand still, drawn by its real line renderer through the
// gather and the frame: after a second of frames the middle of the drawn line hangs below the straight line
// between its drawn ends, and the line takes the puppet's health colour that the player gives his strings.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "tests/support/ColourHue.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/StringSegments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr int kLitCut = 40; // a pixel with a channel above this is on the line; the background is black
using testing_support::LitImage;

using testing_support::Hue;
using testing_support::HueDistance;

// What the frame shows of the line: the mean row of its lit pixels in its first and last lit columns and in the
// column halfway between, the count of lit pixels and their mean colour.
struct DrawnLine {
    int left = -1;
    int right = -1;
    float leftRow = 0.0f;
    float rightRow = 0.0f;
    float middleRow = 0.0f;
    int lit = 0;
    std::array<float, 3> colour{0.0f, 0.0f, 0.0f};

    // The straight line between the drawn ends, at the middle column.
    float ChordRow() const {
        const int middle = (left + right) / 2;
        const float f = static_cast<float>(middle - left) / static_cast<float>(right - left);
        return leftRow + (rightRow - leftRow) * f;
    }
};

bool Lit(const std::array<int, 3> &c) {
    return std::max({c[0], c[1], c[2]}) > kLitCut;
}

// The mean row of the lit pixels of a column; -1 when none is lit.
float ColumnRow(const LitImage &image, int x) {
    float sum = 0.0f;
    int count = 0;
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        if (Lit(image.Colour(x, y))) {
            sum += static_cast<float>(y);
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : -1.0f;
}

DrawnLine Measure(const LitImage &image) {
    DrawnLine line;
    for (int x = 0; x < static_cast<int>(image.width); ++x) {
        for (int y = 0; y < static_cast<int>(image.height); ++y) {
            const std::array<int, 3> c = image.Colour(x, y);
            if (!Lit(c)) {
                continue;
            }
            if (line.left < 0) {
                line.left = x;
            }
            line.right = x;
            ++line.lit;
            for (int i = 0; i < 3; ++i) {
                line.colour[static_cast<size_t>(i)] += static_cast<float>(c[static_cast<size_t>(i)]);
            }
        }
    }
    if (line.lit == 0) {
        return line;
    }
    for (float &channel : line.colour) {
        channel /= static_cast<float>(line.lit);
    }
    line.leftRow = ColumnRow(image, line.left);
    line.rightRow = ColumnRow(image, line.right);
    line.middleRow = ColumnRow(image, (line.left + line.right) / 2);
    return line;
}

class StringPhysicsManagerGpuTest : public testing_support::RendererGpuTest {
protected:
    StringPhysicsManagerGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}

    void SetUp() override {
        savedSettings_ = GraphicsSettings::Live();
        RendererGpuTest::SetUp();
        GraphicsSettings::Live().fogDensity = 0.0f;
        GraphicsSettings::Live().ambientColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        FixedTimeStep = 1.0f / 60.0f;
        DeltaTime = 1.0f / 60.0f;
        TimeScale = 1.0f;
        PhysicsVariables::Gravity = PhysicsVariables::kDefaultGravity;
        scene_ = MemoryPool::New<Scene>("Strings");
        SceneManager::CurrentScene = scene_;
        prefab_ = testing_support::MakeSegmentPrefab("Segment");
    }

    void TearDown() override {
        SceneManager::CurrentScene = nullptr;
        MemoryPool::Delete(scene_);
        testing_support::DestroySegmentPrefab(prefab_);
        lit_.reset();
        FixedTimeStep = 0.0f;
        DeltaTime = 0.01f;
        RendererGpuTest::TearDown();
        GraphicsSettings::Live() = savedSettings_;
    }

    GameObject *Add(const std::string &name, const Vector3D &position, GameObject *parent = nullptr) {
        GameObject *object = MemoryPool::New<GameObject>(name, position, Vector3D(), Vector3D(1, 1, 1));
        if (parent != nullptr) {
            parent->transform_.AddChild(&object->transform_);
        } else {
            scene_->rootTransform_->AddRootChild(&object->transform_);
        }
        return object;
    }

    // One frame of the game over the scene (update, one fixed step, late update), then the gather and the frame.
    void Frame() {
        scene_->root_->BroadcastOnUpdate();
        scene_->root_->BroadcastOnFixedUpdate();
        scene_->root_->BroadcastOnLateUpdate();
        GatherAndDrawFrames(1);
    }

    GraphicsSettings savedSettings_;
    Scene *scene_ = nullptr;
    Prefab *prefab_ = nullptr;
    std::unique_ptr<testing_support::LitScene> lit_ = std::make_unique<testing_support::LitScene>();
};

// The player and the puppet stand 6 units apart at the same height and never move; the player's string manager
// hangs 19 segments between them. Their components are not set up and stay out of the frame's broadcasts: the
// player is asked only for the strings' colour, from the puppet's hit points.
TEST_F(StringPhysicsManagerGpuTest, AStringBetweenThePlayerAndThePuppetSagsAndTakesThePuppetsHealthHue) {
    lit_->Camera({0.0f, 0.6f, -4.5f}, {0.0f, 0.6f, 0.0f});
    lit_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    VulkanCore::CreateGraphicsResources();

    GameObject *playerObject = Add("Player", {-3.0f, 1.0f, 0.0f});
    GameObject *puppetObject = Add("Puppet", {3.0f, 1.0f, 0.0f});
    auto *player = playerObject->AddComponent<PlayerCharacter>();
    auto *puppet = puppetObject->AddComponent<PlayerPuppet>();
    player->isEnabled = false;
    puppet->isEnabled = false;
    puppet->maxHp_ = 50.0f;
    puppet->currHp_ = 50.0f;
    puppet->lowHpEmissiveColor_ = Color(1.0f, 0.1f, 0.6f, 1.0f);
    puppet->maxHpEmissiveColor_ = Color(0.1f, 1.0f, 0.2f, 1.0f);
    characters::Bind(player->puppet_, puppet);

    GameObject *stringObject = Add("String", {}, playerObject);
    stringObject->transform_.SetLocalPosition(0.0f, 0.0f, 0.0f);
    LineRenderer *line = stringObject->AddComponent<LineRenderer>();
    line->thickness = 0.05f;
    StringPhysicsManager *manager = stringObject->AddComponent<StringPhysicsManager>();
    manager->prefabName = "Segment";
    manager->strings[0].numSegments = 19;
    manager->strings[0].anchorObjectName = "Puppet";
    manager->strings[0].tolerableDistance = 1.0f / 3.0f;
    // Stronger than the player's string gravity, so that a second of frames hangs the string well clear of a pixel
    // row: the inner segments fall about 0.4 units.
    manager->strings[0].gravityFactor = 10.0f;
    player->stringLines_.push_back(characters::RefTo<Component>(line));
    line->OnLoad();
    ASSERT_NE(line->vertexBuffer.mapped, nullptr);
    manager->OnLoad();
    manager->OnInit();
    ASSERT_EQ(manager->lineRenderer, line);
    ASSERT_EQ(manager->strings[0].activeSegments, 19u);

    player->UpdatePuppetLight();
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
    }
    ASSERT_EQ(VulkanFrameRecords::Counts.lines, 1u) << "the string's line is drawn";
    ASSERT_EQ(line->points.size(), 19u);
    EXPECT_LT(line->points[9].y, 0.8f) << "the middle segment hangs";

    const DrawnLine full = Measure(lit_->ReadLitImage());
    ASSERT_GT(full.lit, 200) << "the line leaves pixels";
    ASSERT_GT(full.right - full.left, 120) << "the line crosses the view from end to end";
    ASSERT_GE(full.middleRow, 0.0f) << "the middle column is lit";
    const int playerColumn = lit_->ScreenOf({-3.0f, 1.0f, 0.0f}, kWidth, kHeight).x;
    const int puppetColumn = lit_->ScreenOf({3.0f, 1.0f, 0.0f}, kWidth, kHeight).x;
    EXPECT_NEAR(full.left, playerColumn, 3) << "the line starts at the player";
    EXPECT_NEAR(full.right, puppetColumn, 3) << "the line ends at the puppet";
    EXPECT_GT(full.middleRow, full.ChordRow() + 3.0f)
        << "middle row " << full.middleRow << ", the chord between the ends at row " << full.ChordRow();
    EXPECT_LT(HueDistance(Hue(full.colour[0], full.colour[1], full.colour[2]), Hue(0.1f, 1.0f, 0.2f)), 10.0f)
        << "at full health the line shows the full-health hue: " << full.colour[0] << ", " << full.colour[1] << ", "
        << full.colour[2];

    // At a tenth of its hit points the colour is a tenth of the way from the low to the full-health colour.
    puppet->currHp_ = 5.0f;
    player->UpdatePuppetLight();
    EXPECT_NEAR(line->colorStart.r, 0.91f, 1e-5f);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    const DrawnLine low = Measure(lit_->ReadLitImage());
    ASSERT_GT(low.lit, 200);
    const float lowHue = Hue(low.colour[0], low.colour[1], low.colour[2]);
    EXPECT_LT(HueDistance(lowHue, Hue(0.91f, 0.19f, 0.56f)), 10.0f)
        << "at a tenth of its health the line shows the low-health hue: " << low.colour[0] << ", " << low.colour[1]
        << ", " << low.colour[2];
    EXPECT_GT(HueDistance(lowHue, Hue(full.colour[0], full.colour[1], full.colour[2])), 90.0f);
    ExpectNoValidationMessages();
}

} // namespace
