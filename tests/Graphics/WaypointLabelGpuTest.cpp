// A waypoint graph's node label in a real frame: the number of a waypoint in view is drawn in the staged font of
// slot 0 at the waypoint, as separate glyphs; hidden labels draw nothing, and the scene manager's stop shows them.
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/LitScene.h"
#include "tests/support/RendererGpuTest.h"
#include "tests/support/WaypointGraphWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
using testing_support::LitImage;
using testing_support::Pixel;

class WaypointLabelGpuTest : public testing_support::RendererGpuTest {
protected:
    WaypointLabelGpuTest() : RendererGpuTest(true, kWidth, kHeight) {}
    void TearDown() override {
        testing_support::DeleteCurrentGraph();
        scene_.reset();
        SceneManager::Reset();
        GameStateManager::NextState = savedNextState_;
        RendererGpuTest::TearDown();
    }

    // A pixel rectangle, ends included.
    struct Box {
        int x0, y0, x1, y1;
        bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };

    // The screen rectangle that the text can cover around the label: the glyph quads of the text laid out as the
    // font lays them out, in either direction from the label's projected position, and two pixels more.
    Box LabelBox(const Vector3D &position, const std::string &text, float fontSize) const {
        const VulkanFont &font = FontSlots[0];
        float x = 0.0f;
        float across = 0.0f;
        float up = 0.0f;
        for (const char c : text) {
            const auto &g = font.glyphs[static_cast<unsigned char>(c) - VulkanFont::kFirstCharacter];
            const float h = VulkanFont::kHorizontalUnit * fontSize;
            const float v = VulkanFont::kVerticalUnit * fontSize;
            across = std::max({across, std::abs(g.offsetX * h + x), std::abs((g.width + g.offsetX) * h + x)});
            up = std::max({up, std::abs(g.offsetY * v), std::abs((g.offsetY - g.height) * v)});
            x += g.advance * h;
        }
        const Pixel centre = scene_->ScreenOf(position, kWidth, kHeight);
        const Pixel side = scene_->ScreenOf({position.x + across, position.y, position.z}, kWidth, kHeight);
        const Pixel top = scene_->ScreenOf({position.x, position.y + up, position.z}, kWidth, kHeight);
        const int halfWidth = std::abs(side.x - centre.x) + 2;
        const int halfHeight = std::abs(top.y - centre.y) + 2;
        return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
    }

    struct Lit {
        int inside = 0;
        int outside = 0;
        int columnRuns = 0; // runs of box columns holding a lit pixel
    };
    Lit Count(const Box &box) const {
        GatherAndDrawFrames(3);
        const LitImage image = scene_->ReadLitImage();
        Lit lit;
        std::vector<bool> columns(kWidth, false);
        for (int y = 0; y < static_cast<int>(image.height); ++y) {
            for (int x = 0; x < static_cast<int>(image.width); ++x) {
                if (image.Luminance(x, y, 0) <= 60.0f) {
                    continue;
                }
                if (box.Holds(x, y)) {
                    ++lit.inside;
                    columns[static_cast<std::size_t>(x)] = true;
                } else {
                    ++lit.outside;
                }
            }
        }
        for (int x = std::max(box.x0, 0); x <= std::min(box.x1, static_cast<int>(kWidth) - 1); ++x) {
            if (columns[static_cast<std::size_t>(x)] && (x == 0 || !columns[static_cast<std::size_t>(x - 1)])) {
                ++lit.columnRuns;
            }
        }
        return lit;
    }

    std::unique_ptr<testing_support::LitScene> scene_ = std::make_unique<testing_support::LitScene>();
    int savedNextState_ = GameStateManager::NextState;
};

TEST_F(WaypointLabelGpuTest, AWaypointInViewShowsItsNumberUntilHiddenAndAgainAfterStop) {
    ASSERT_GE(FontSlots[0].slotIndex, 0) << "the staged font list fills slot 0";
    scene_->Camera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Waypoints 0 to 11 and the wall point lie behind the camera; waypoint 12 is at the centre of the view.
    std::vector<Vector3D> points(12, Vector3D{0.0f, 0.0f, -40.0f});
    const Vector3D at{0.0f, 0.0f, 0.0f};
    points.push_back(at);
    testing_support::MakeCurrentGraph(points, {{11, 12}}, {{0.0f, 0.0f, -40.0f}}, {});
    const FontRenderer *font = CurrentWaypointGraph->waypointLabels[12]->GetComponent<FontRenderer>();
    ASSERT_NE(font, nullptr);
    ASSERT_GE(font->slotIndex_, 0);

    const Box box = LabelBox(at, "12", font->fontSize);
    ASSERT_GT(box.x1 - box.x0, 6);
    ASSERT_LT(box.x1 - box.x0, static_cast<int>(kWidth));
    const Lit shown = Count(box);
    EXPECT_GT(shown.inside, 20);
    EXPECT_EQ(shown.outside, 0);
    // Two digits with dark columns between them: a filled quad would give one run.
    EXPECT_GE(shown.columnRuns, 2);

    WaypointGraph::HideNodeLabels();
    const Lit hidden = Count(box);
    EXPECT_EQ(hidden.inside, 0);
    EXPECT_EQ(hidden.outside, 0);

    SceneManager::Stop();
    const Lit again = Count(box);
    EXPECT_EQ(again.inside, shown.inside);
    EXPECT_EQ(again.outside, 0);
    EXPECT_GE(again.columnRuns, 2);
}

} // namespace
