// The camera component without a device: defaults, the property table, the copy rules, the projection and the
// mouse ray from a camera.
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "tests/support/SlotWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Several tests change global renderer state, so the fixture puts ScreenSize back and clears the
// rebuild request after each test. The base fixture is set up first and torn down last.
class VulkanCameraTest : public testing_support::SlotWorld {
protected:
    void SetUp() override {
        SlotWorld::SetUp();
        savedScreen_ = ScreenSize;
    }
    void TearDown() override {
        ScreenSize = savedScreen_;
        VulkanCore::RebuildRequested = false;
        SlotWorld::TearDown();
    }
    Vector2D savedScreen_;
};

// Compares each component with an absolute tolerance of 0.001, since the ray's tangent and
// normalisation leave rounding errors that exact equality would reject.
void ExpectNear(const Vector3D &a, const Vector3D &b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

// Uses a bare camera that has no game object and was never registered, so the values seen are
// those of construction alone.
TEST_F(VulkanCameraTest, DefaultsAndThePropertyTable) {
    VulkanCamera camera;
    EXPECT_EQ(camera.zoom, 1.0f);
    EXPECT_EQ(camera.fov, 45.0f);
    EXPECT_EQ(camera.nearPlane, 1.0f);
    EXPECT_EQ(camera.farPlane, 100.0f);
    EXPECT_EQ(camera.sortingOrder, -1);
    EXPECT_EQ(camera.forward, Vector3D(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(camera.up, Vector3D(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera.right, Vector3D(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(camera.clearWithSkybox);
    EXPECT_EQ(camera.clearColor, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(camera.ambientColor, Color(0.2f, 0.2f, 0.2f, 0.2f));
    // The faces are read here as signed numbers, where a face without a texture is -1.
    for (int32_t face : camera.FaceSlots()) {
        EXPECT_EQ(face, -1);
    }
    EXPECT_TRUE(camera.renderEnabled);
    EXPECT_EQ(camera.ratioDimensions, Vector2D(1.0f, 1.0f));
    EXPECT_EQ(camera.scissorSize, Vector2D(1.0f, 1.0f));
    EXPECT_EQ(camera.slot, -1);
    EXPECT_EQ(camera.skyboxCube, nullptr);

    // The expected rows start with the Component entry, which has no description, and go on with
    // the camera's settings. Fields of one type share the second number, for example 2 for the
    // floats and 4 for the Vector2D pairs. Run-time state such as slot, skyboxCube and scissorSize
    // has no row.
    testing_support::ExpectTableRows(VulkanCamera::PropertyTable(), "VulkanCamera",
                                     {{"Component", 41, 0, nullptr},
                                      {"zoom", 2, 0, "Zoom amount"},
                                      {"fov", 2, 0, "Field of view"},
                                      {"nearPlane", 2, 0, "Near plane of camera"},
                                      {"farPlane", 2, 0, "Far plane of camera"},
                                      {"sortingOrder", 0, 0, "Sorting order"},
                                      {"ratioPosition", 4, 0, "% of the screen in which the camera starts from"},
                                      {"ratioDimensions", 4, 0, "% of the screen in which the camera take up"},
                                      {"clearWithSkybox", 1, 0, "Clear Using Skybox"},
                                      {"ambientColor", 12, 0, "Ambient Light Color"},
                                      {"clearColor", 12, 0, "Clear Color"},
                                      {"indexRight", 10, 0, "X +ve Texture"},
                                      {"indexLeft", 10, 0, "X -ve Texture"},
                                      {"indexTop", 10, 0, "Y +ve Texture"},
                                      {"indexBottom", 10, 0, "Y -ve Texture"},
                                      {"indexFront", 10, 0, "Z +ve Texture"},
                                      {"indexBack", 10, 0, "Z -ve Texture"}});
}

// The lookup name includes the "class " prefix, the same form the written scene text contains. The
// registry returns a base pointer, so the cast is what proves a real camera was built.
TEST_F(VulkanCameraTest, TheComponentRegistryBuildsItByName) {
    GameObject *object = Make("Named");
    Component *added = ComponentRegistry::AddComponent("class VulkanCamera", object);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(dynamic_cast<VulkanCamera *>(added), nullptr);
    EXPECT_EQ(added->typeName_, "class VulkanCamera");
    GameObject::Destroy(object);
}

// A copy keeps every setting but nothing of the slot: no slot, no targets, no cube, rendering on, the full
// scissor rectangle and no applied faces. It registers only through its own load.
TEST_F(VulkanCameraTest, ACloneOfARegisteredCameraIsUnregistered) {
    GameObject *object = Make("Original");
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    // These settings differ from the defaults, so one that the clone missed would show: fov would
    // read 45 instead of 60.
    camera->zoom = 2.0f;
    camera->fov = 60.0f;
    camera->nearPlane = 0.1f;
    camera->farPlane = 500.0f;
    camera->sortingOrder = 3;
    camera->controllerVector = Vector3D(1.0f, 2.0f, 3.0f);
    camera->forward = Vector3D(1.0f, 0.0f, 0.0f);
    camera->right = Vector3D(0.0f, 0.0f, 1.0f);
    camera->clearWithSkybox = true;
    camera->clearColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    camera->ambientColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    camera->indexFront = VulkanTextureData{7};
    camera->ratioPosition = Vector2D(0.5f, 0.0f);
    camera->ratioDimensions = Vector2D(0.5f, 1.0f);
    camera->Register();
    ASSERT_EQ(camera->slot, 0);
    // The run-time state is changed after Register, so a clone that copied it would be caught. A
    // copied scissorSize, for instance, would read 0.5 where the clone must have 1.
    camera->renderEnabled = false;
    camera->scissorPosition = Vector2D(0.25f, 0.25f);
    camera->scissorSize = Vector2D(0.5f, 0.5f);
    camera->appliedFaces = camera->FaceSlots();
    // The original must really own a cube here, otherwise the null check on the copy would prove
    // nothing.
    ASSERT_NE(camera->skyboxCube, nullptr);
    EXPECT_EQ(camera->skyboxCube, &ExtraTextureSlots[8]);

    VulkanCamera *copy = dynamic_cast<VulkanCamera *>(camera->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->zoom, 2.0f);
    EXPECT_EQ(copy->fov, 60.0f);
    EXPECT_EQ(copy->nearPlane, 0.1f);
    EXPECT_EQ(copy->farPlane, 500.0f);
    EXPECT_EQ(copy->sortingOrder, 3);
    EXPECT_EQ(copy->controllerVector, Vector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy->forward, Vector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(copy->right, Vector3D(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(copy->clearWithSkybox);
    EXPECT_EQ(copy->clearColor, Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(copy->ambientColor, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(copy->indexFront.textureIndex, 7u);
    EXPECT_EQ(copy->indexBack.textureIndex, VulkanCamera::kNoTexture);
    EXPECT_EQ(copy->ratioPosition, Vector2D(0.5f, 0.0f));
    EXPECT_EQ(copy->ratioDimensions, Vector2D(0.5f, 1.0f));
    EXPECT_EQ(copy->slot, -1);
    EXPECT_EQ(copy->skyboxCube, nullptr);
    EXPECT_TRUE(copy->renderEnabled);
    EXPECT_EQ(copy->scissorPosition, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(copy->scissorSize, Vector2D(1.0f, 1.0f));
    for (const VulkanImage *target : copy->targets) {
        EXPECT_EQ(target, nullptr);
    }
    for (int32_t face : copy->appliedFaces) {
        EXPECT_EQ(face, -1);
    }
    // The single pending entry is the original, queued by Register. Cloning must leave the count
    // at 1.
    EXPECT_EQ(VulkanCore::Cameras.pending.size(), 1u) << "the copy is not queued";

    // Loading is what registers the copy. The original still holds slot 0, so the copy gets slot
    // 1, and its targets then point into row 1 of the shared SlotTargets table.
    copy->OnLoad();
    EXPECT_EQ(copy->slot, 1);
    EXPECT_EQ(copy->targets[0], &VulkanCamera::SlotTargets[1][0]);
    // The test deletes the clone itself, separately from the object that holds the original
    // camera.
    MemoryPool::Delete(copy);
    GameObject::Destroy(object);
}

// Checks the matrix against the perspective formula for the default camera: a vertical field of
// view of 45 degrees, near plane 1 and far plane 100.
TEST_F(VulkanCameraTest, TheProjectionFollowsTheScreenAndTheCameraRectangle) {
    struct Case {
        Vector2D ratioDimensions;
        float aspect;
    };
    ScreenSize = Vector2D(1600.0f, 900.0f);
    // Half of the 45 degree field of view is 22.5 degrees, which gives a scale of about 2.414 for
    // the vertical axis.
    const float f = 1.0f / std::tan(22.5f * 3.1415927f / 180.0f);
    // The aspect is that of the camera's rectangle in pixels, not of the whole screen. Half the
    // width of 1600 x 900 is 800 x 900, so the horizontal scale doubles from about 1.358 to about
    // 2.716.
    for (const Case &c : {Case{{1.0f, 1.0f}, 16.0f / 9.0f}, Case{{0.5f, 1.0f}, 800.0f / 900.0f}}) {
        VulkanCamera camera;
        camera.ratioDimensions = c.ratioDimensions;
        camera.zoom = 4.0f; // takes no part
        const Matrix4x4 p = camera.GetProjectionMatrix();
        EXPECT_NEAR(p.m[1][1], f, 1e-4);
        EXPECT_NEAR(p.m[0][0], f / c.aspect, 1e-4);
        // With near 1 and far 100 the depth terms are -(100 + 1) / (100 - 1) and -2 x 100 x 1 /
        // (100 - 1). Together with the -1 in the last row, this is a view along negative z with
        // depth running from -1 to 1.
        EXPECT_NEAR(p.m[2][2], -101.0f / 99.0f, 1e-5);
        EXPECT_NEAR(p.m[2][3], -200.0f / 99.0f, 1e-5);
        EXPECT_EQ(p.m[3][2], -1.0f);
        EXPECT_EQ(p.m[3][3], 0.0f);
        // These are the ten elements not checked above. They must be exactly zero, with no
        // tolerance.
        for (auto [r, col] :
             {std::pair{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}) {
            EXPECT_EQ(p.m[r][col], 0.0f) << r << "," << col;
        }
    }
}

// Each side is halved on its own and rounded down, so 1601 x 901 becomes 800 x 450. A side of one
// pixel becomes 0, which a caller has to expect.
TEST_F(VulkanCameraTest, TheHalfExtentTruncatesEachSide) {
    EXPECT_EQ(VulkanCamera::HalfExtent({1601, 901}).width, 800u);
    EXPECT_EQ(VulkanCamera::HalfExtent({1601, 901}).height, 450u);
    EXPECT_EQ(VulkanCamera::HalfExtent({1, 2}).width, 0u);
    EXPECT_EQ(VulkanCamera::HalfExtent({1600, 900}).width, 800u);
}

// The ray starts at the camera object's world position and follows the camera's own axes and planes.
TEST_F(VulkanCameraTest, TheMouseRayFromACameraComponent) {
    // The parent's offset tells world from local position: the eye sits at (0, 2, 3) under a rig
    // at (1, 0, 0), so the ray has to start at (1, 2, 3).
    GameObject *parent = Make("Rig", Vector3D(1.0f, 0.0f, 0.0f));
    GameObject *object = MakeChild(parent, "Eye", Vector3D(0.0f, 2.0f, 3.0f));
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    camera->forward = Vector3D(0.0f, 0.0f, -1.0f);
    camera->fov = 90.0f;
    camera->nearPlane = 0.5f;
    camera->farPlane = 100.0f;
    // The fixture does not restore the Input globals, so the test saves them here and puts them
    // back at its end.
    const auto savedActive = Input::InputActive;
    const POINT savedMouse = Input::MousePosition;
    Input::InputActive = 1;

    // The centre of an 800 x 600 viewport looks straight along forward. The end lies 100 from the
    // camera position, not from the near plane, so z goes from 3 to -97.
    Input::MousePosition = POINT{400, 300};
    Input::Segment ray = Input::GetMouseRay(*camera, 800, 600, 0, 0);
    ExpectNear(ray.start, Vector3D(1.0f, 2.0f, 3.0f));
    ExpectNear(ray.end, Vector3D(1.0f, 2.0f, -97.0f));

    // The viewport's top-left corner: through the near plane's corner (h = tan(45) x 0.5, w = 4/3 x h).
    Input::MousePosition = POINT{100, 50};
    ray = Input::GetMouseRay(*camera, 800, 600, 100, 50);
    // The far plane acts as the length of the ray, not as a depth. This corner direction has
    // length of about 0.972 before normalising, so the end's z is about -48.45 and not the -97 of
    // the centre ray.
    Vector3D d(-0.5f * 4.0f / 3.0f, 0.5f, -0.5f);
    d.Normalize();
    ExpectNear(ray.end, Vector3D(1.0f, 2.0f, 3.0f) + d * 100.0f);

    // A longer far plane reaches further along the same line.
    camera->farPlane = 10.0f;
    ray = Input::GetMouseRay(*camera, 800, 600, 100, 50);
    ExpectNear(ray.end, Vector3D(1.0f, 2.0f, 3.0f) + d * 10.0f);

    // A viewport of zero height has no aspect ratio, so both ends come back as the zero vector
    // instead of the camera's position.
    ray = Input::GetMouseRay(*camera, 800, 0, 0, 0);
    ExpectNear(ray.start, Vector3D());
    ExpectNear(ray.end, Vector3D());

    Input::InputActive = savedActive;
    Input::MousePosition = savedMouse;
    GameObject::Destroy(parent);
}

// The views handed out for a camera slot: the fallback for a slot without a camera and for a camera without a
// slot, never a null view.
TEST_F(VulkanCameraTest, ASlotWithoutACameraGivesTheFallbackView) {
    // There is no device here, so a made-up non-null handle stands for the view. It is only
    // compared, never used by Vulkan.
    const VkImageView fallback = reinterpret_cast<VkImageView>(uintptr_t{0x1234});
    for (int32_t target = 0; target < VulkanCamera::kTargetCount; ++target) {
        EXPECT_EQ(VulkanCamera::TargetView(0, target, fallback), fallback);
    }
    // A slot of -1, as an unregistered camera has, as well as slot 4 and target 10, must give the
    // fallback too.
    EXPECT_EQ(VulkanCamera::TargetView(-1, 0, fallback), fallback);
    EXPECT_EQ(VulkanCamera::TargetView(4, 0, fallback), fallback);
    EXPECT_EQ(VulkanCamera::TargetView(0, 10, fallback), fallback);

    GameObject *object = Make("Camera");
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    camera->Register();
    // Register only queues the camera, and this call places it. The check below therefore covers
    // an occupied slot, unlike the empty one tested above.
    VulkanSlotRegistries::PlacePendingCameras();
    // Placed but its images not made yet.
    EXPECT_EQ(VulkanCamera::TargetView(0, 0, fallback), fallback);
    GameObject::Destroy(object);
}

} // namespace
