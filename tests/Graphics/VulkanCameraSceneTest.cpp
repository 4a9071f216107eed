// A scene with a camera goes through the scene writer and reader unchanged.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "tests/support/RenderSceneRoundTrip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Over the game's own component list, in which the camera is a built entry.
class VulkanCameraSceneTest : public testing_support::RenderSceneRoundTrip {
protected:
    // The string goes straight to the round-trip base class, which provides scene_, Write and
    // ReadBack used below.
    VulkanCameraSceneTest() : RenderSceneRoundTrip("Camera.scn.temp.1") {}
};

// Builds a one-camera scene, writes it to text, reads that text back and writes again. The two
// texts must be identical, and then single fields are checked on the camera that was read.
TEST_F(VulkanCameraSceneTest, ACameraRoundTripsByteForByte) {
    scene_ = MemoryPool::New<Scene>("Cameras");
    GameObject *object = MemoryPool::New<GameObject>("Camera", Vector3D(0.0f, 3.0f, -10.0f),
                                                     Vector3D(10.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f),
                                                     GameObject::DefaultTagName(), 2001, true, true, 0, false);
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    camera->zoom = 1.5f;
    camera->fov = 60.0f;
    camera->nearPlane = 0.25f;
    camera->farPlane = 250.0f;
    camera->sortingOrder = 2;
    camera->ratioPosition = Vector2D(0.5f, 0.0f);
    camera->ratioDimensions = Vector2D(0.5f, 1.0f);
    camera->clearWithSkybox = true;
    camera->ambientColor = Color(0.3f, 0.25f, 0.2f, 1.0f);
    camera->clearColor = Color(0.1f, 0.2f, 0.4f, 1.0f);
    // Two of the six faces get a texture and indexLeft stays unset, so both a real index and
    // kNoTexture have to survive the trip.
    camera->indexRight = VulkanTextureData{12};
    camera->indexBack = VulkanTextureData{17};
    camera->RebuildPropertyRecords();

    const std::string text = Write();
    EXPECT_NE(text.find("class VulkanCamera"), std::string::npos);
    EXPECT_NE(text.find("fov"), std::string::npos) << text;
    ReadBack(text);
    // Equal texts alone would also result if writer and reader both lost the same field, so the
    // values are checked one by one below.
    EXPECT_EQ(Write(), text);

    // The camera is looked up by name in scene_ after the read, not through the old object
    // pointer. If no child matches, read stays null and the assertion stops the test before it is
    // dereferenced.
    GameObject *read = nullptr;
    for (Transform *child : scene_->rootTransform_->children_) {
        if (child->GetGameObject()->GetName() == "Camera") {
            read = child->GetGameObject();
        }
    }
    ASSERT_NE(read, nullptr);
    VulkanCamera *back = read->GetComponent<VulkanCamera>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fov, 60.0f);
    EXPECT_EQ(back->farPlane, 250.0f);
    EXPECT_EQ(back->sortingOrder, 2);
    EXPECT_EQ(back->ratioDimensions, Vector2D(0.5f, 1.0f));
    EXPECT_TRUE(back->clearWithSkybox);
    EXPECT_EQ(back->clearColor, Color(0.1f, 0.2f, 0.4f, 1.0f));
    EXPECT_EQ(back->indexRight.textureIndex, 12u);
    EXPECT_EQ(back->indexLeft.textureIndex, VulkanCamera::kNoTexture);
    EXPECT_EQ(back->indexBack.textureIndex, 17u);
}

} // namespace
