// A scene with a camera, a mesh renderer and each kind of light, and one with a sprite, its animator and a text, go
// through the scene writer and reader unchanged.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "tests/support/RenderSceneRoundTrip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a scene in memory, writes it to text, reads that text back, and requires a second write
// to give the same text. Each test assigns scene_ first, then creates objects with Object, adds
// components, sets their fields and rebuilds their property records before the first Write. After
// ReadBack, Find fetches the objects by name from scene_, and chosen fields are compared with the
// values set at the start. The text comparison and the field checks complement each other: the
// first covers whatever is written, the second catches a value that is missing from both texts.
class RenderComponentsSceneTest : public testing_support::RenderSceneRoundTrip {
protected:
    RenderComponentsSceneTest() : RenderSceneRoundTrip("Lit.scn.temp.1") {}

    // The caller passes a fixed uid, distinct within its test, while the transform and flags are
    // the same for every object. The tests assign scene_ before the first call, and Find later
    // expects these objects directly under that scene's root.
    GameObject *Object(const std::string &name, std::uint64_t uid) {
        return MemoryPool::New<GameObject>(name, Vector3D(1.0f, 2.0f, 3.0f), Vector3D(0.0f, 45.0f, 0.0f),
                                           Vector3D(1.0f, 1.0f, 1.0f), GameObject::DefaultTagName(), uid, true, true, 0,
                                           false);
    }
    // Searches only the direct children of the root of whatever scene_ holds at the time of the
    // call. The first match wins, so names have to be unique within a test; an unknown name gives
    // nullptr, which callers assert against before using the result.
    GameObject *Find(const std::string &name) {
        for (Transform *child : scene_->rootTransform_->children_) {
            if (child->GetGameObject()->GetName() == name) {
                return child->GetGameObject();
            }
        }
        return nullptr;
    }
};

TEST_F(RenderComponentsSceneTest, ACameraAMeshAndEveryLightRoundTripByteForByte) {
    scene_ = MemoryPool::New<Scene>("Lit");
    VulkanCamera *camera = Object("Camera", 3001)->AddComponent<VulkanCamera>();
    camera->fov = 70.0f;
    // Comes after the last field assignment so that the records are rebuilt from the final values;
    // the other components follow the same order.
    camera->RebuildPropertyRecords();

    VulkanRenderer *mesh = Object("Crate", 3002)->AddComponent<VulkanRenderer>();
    mesh->indexTexture = VulkanTextureData{5};
    mesh->indexNormal = VulkanTextureData{6};
    mesh->indexMesh = VulkanMeshData{260};
    // The value needs 48 bits. If any step cut it to 32 bits, 0xEF012345 would come back and the
    // graphUid check below would fail.
    mesh->indexMaterialGraph = VulkanMaterialGraphData{0xABCDEF012345ull};
    mesh->castShadows = true;
    mesh->colorEmissive = Color(0.5f, 0.25f, 1.0f, 1.0f);
    mesh->opacity = 0.625f;
    mesh->tiling = Vector2D(4.0f, 2.0f);
    mesh->offset = Vector2D(0.5f, 0.125f);
    mesh->RebuildPropertyRecords();

    DirectionalLight *sun = Object("Sun", 3003)->AddComponent<DirectionalLight>();
    sun->color = Color(1.0f, 0.9f, 0.8f, 1.0f);
    sun->intensity = 2.5f;
    sun->castShadows = true;
    sun->RebuildPropertyRecords();

    PointLight *lamp = Object("Lamp", 3004)->AddComponent<PointLight>();
    lamp->color = Color(0.2f, 0.4f, 1.0f, 1.0f);
    lamp->range = 6.5f;
    lamp->RebuildPropertyRecords();

    SpotLight *spot = Object("Spot", 3005)->AddComponent<SpotLight>();
    spot->intensity = 4.0f;
    spot->castShadows = true;
    spot->cutOffInner = 15.0f;
    spot->cutOffOuter = 30.0f;
    spot->range = 12.0f;
    spot->enableGodRays = true;
    spot->marchCount = 64;
    spot->marchDistance = 0.25f;
    spot->marchFactor = 0.005f;
    spot->marchExponent = 1.25f;
    spot->RebuildPropertyRecords();

    const std::string text = Write();
    // Comparing two writes cannot notice a component that the writer leaves out, since it would be
    // absent from both texts. These names must therefore appear in the first text.
    for (const char *needle : {"class VulkanRenderer", "class DirectionalLight", "class PointLight", "class SpotLight",
                               "indexMaterialGraph", "marchExponent"}) {
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
    }
    ReadBack(text);
    EXPECT_EQ(Write(), text);

    GameObject *crate = Find("Crate");
    ASSERT_NE(crate, nullptr);
    VulkanRenderer *readMesh = crate->GetComponent<VulkanRenderer>();
    ASSERT_NE(readMesh, nullptr);
    EXPECT_EQ(readMesh->indexTexture.textureIndex, 5u);
    // indexEmissive was never assigned above, so this covers an unset texture index, which must
    // stay kNone and not turn into slot 0.
    EXPECT_EQ(readMesh->indexEmissive.textureIndex, VulkanRenderer::kNone);
    EXPECT_EQ(readMesh->indexMesh.meshIndex, 260u);
    EXPECT_EQ(readMesh->indexMaterialGraph.graphUid, 0xABCDEF012345ull);
    EXPECT_TRUE(readMesh->castShadows);
    EXPECT_EQ(readMesh->opacity, 0.625f);
    EXPECT_EQ(readMesh->tiling, Vector2D(4.0f, 2.0f));
    EXPECT_EQ(readMesh->offset, Vector2D(0.5f, 0.125f));
    EXPECT_EQ(readMesh->slot, -1) << "reading registers nothing";

    ASSERT_NE(Find("Sun"), nullptr);
    DirectionalLight *readSun = Find("Sun")->GetComponent<DirectionalLight>();
    ASSERT_NE(readSun, nullptr);
    EXPECT_EQ(readSun->intensity, 2.5f);
    EXPECT_TRUE(readSun->castShadows);
    ASSERT_NE(Find("Lamp"), nullptr);
    PointLight *readLamp = Find("Lamp")->GetComponent<PointLight>();
    ASSERT_NE(readLamp, nullptr);
    EXPECT_EQ(readLamp->range, 6.5f);
    // 0.2f and 0.4f are rounded binary values, unlike 6.5f, so exact equality also requires the
    // text to carry enough digits to restore the same floats.
    EXPECT_EQ(readLamp->color, Color(0.2f, 0.4f, 1.0f, 1.0f));
    ASSERT_NE(Find("Spot"), nullptr);
    SpotLight *readSpot = Find("Spot")->GetComponent<SpotLight>();
    ASSERT_NE(readSpot, nullptr);
    EXPECT_TRUE(readSpot->castShadows) << "reading is no copy: the shadows stay on";
    EXPECT_EQ(readSpot->cutOffOuter, 30.0f);
    EXPECT_EQ(readSpot->range, 12.0f);
    EXPECT_TRUE(readSpot->enableGodRays);
    EXPECT_EQ(readSpot->marchCount, 64);
    EXPECT_EQ(readSpot->marchExponent, 1.25f);
    ASSERT_NE(Find("Camera"), nullptr);
    EXPECT_EQ(Find("Camera")->GetComponent<VulkanCamera>()->fov, 70.0f);
}

TEST_F(RenderComponentsSceneTest, ASpriteItsAnimatorAndAMultiLineTextRoundTripByteForByte) {
    scene_ = MemoryPool::New<Scene>("Screen");
    // Two components go on this one object, so the test also shows that both return to the same
    // owner.
    GameObject *badge = Object("Badge", 3101);
    SpriteRenderer *sprite = badge->AddComponent<SpriteRenderer>();
    sprite->indexSprite = VulkanTextureData{27};
    sprite->cutoffX = 0.25f;
    sprite->worldSpace = true;
    sprite->sortingOrder = 3;
    sprite->uvSize = Vector2D(0.25f, 0.5f);
    sprite->color = Color(1.0f, 0.5f, 0.0f, 0.75f);
    sprite->fillScreen = true;
    sprite->RebuildPropertyRecords();
    SpriteAnimator *animator = badge->AddComponent<SpriteAnimator>();
    animator->animatorClips = {SpriteAnimatorClip{"Loading_In"}, SpriteAnimatorClip{"Loading"}};
    animator->playOnStart = true;
    animator->debugAnimation = "Loading";
    animator->RebuildPropertyRecords();
    FontRenderer *text = Object("Prompt", 3102)->AddComponent<FontRenderer>();
    // The line break is the point of this text: it must appear in the written scene as the {NL}
    // token and be a real newline again after reading.
    text->textMultiline.text = "Press\nJump";
    text->indexFont = VulkanFontData{2};
    text->fontSize = 12.0f;
    text->isScreenSpace = true;
    text->sortingOrder = 4;
    text->RebuildPropertyRecords();

    const std::string written = Write();
    for (const char *needle : {"class SpriteRenderer", "class SpriteAnimator", "class FontRenderer", "{NL}"}) {
        EXPECT_NE(written.find(needle), std::string::npos) << needle;
    }
    ReadBack(written);
    EXPECT_EQ(Write(), written);

    ASSERT_NE(Find("Badge"), nullptr);
    const SpriteRenderer *readSprite = Find("Badge")->GetComponent<SpriteRenderer>();
    const SpriteAnimator *readAnimator = Find("Badge")->GetComponent<SpriteAnimator>();
    ASSERT_NE(readSprite, nullptr);
    ASSERT_NE(readAnimator, nullptr);
    EXPECT_EQ(readSprite->indexSprite.textureIndex, 27u);
    EXPECT_EQ(readSprite->uvSize, Vector2D(0.25f, 0.5f));
    EXPECT_TRUE(readSprite->fillScreen);
    // Asserted before indexing, because element 1 exists only if both clips came back; its name
    // then confirms that their order was kept.
    ASSERT_EQ(readAnimator->animatorClips.size(), 2u);
    EXPECT_EQ(readAnimator->animatorClips[1].spriteAnimationName, "Loading");
    EXPECT_TRUE(readAnimator->playOnStart);
    ASSERT_NE(Find("Prompt"), nullptr);
    const FontRenderer *readText = Find("Prompt")->GetComponent<FontRenderer>();
    ASSERT_NE(readText, nullptr);
    EXPECT_EQ(readText->textMultiline.text, "Press\nJump");
    EXPECT_EQ(readText->indexFont.fontIndex, 2u);
    EXPECT_EQ(readText->slotIndex_, -1) << "reading registers nothing";
}

} // namespace
