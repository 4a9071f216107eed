// The per-frame gather without a device: real registries, real components (and the doubles of the kinds not
// built yet), and the CPU frame records it fills.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Properties/AnimationType.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SlotWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Records = VulkanFrameRecords;

// A second animator class, so that one object can hold two animators: the real class under its own type name.
class SecondAnimator : public Animator {
    COMPONENT_TYPE(SecondAnimator);

public:
    SecondAnimator() = default;
    SecondAnimator(const SecondAnimator &source) : Animator(source) {}
};

constexpr int32_t kMesh = 5;
// The frame tables of the animators' clips take the mesh slots from here on.
constexpr int32_t kPoseMeshes = 20;
constexpr float kMeshRadius = 0.5f;

class RenderGatherTest : public testing_support::SlotWorld {
protected:
    void SetUp() override {
        SlotWorld::SetUp();
        Records::AllocateRecordArrays();
        Records::CameraStaging = CameraUniform{};
        ScreenSize = Vector2D(1600.0f, 900.0f);
        MeshSlots[kMesh].boundingRadius = kMeshRadius;
        MeshSlots[kMesh].bindMatrices.assign(4, Matrix4x4());
    }
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        objects_.clear();
        Records::FreeRecordArrays();
        Records::CameraSlots = {};
        MeshSlots[kMesh] = VulkanMesh();
        for (const int32_t slot : poseMeshes_) {
            MeshSlots[static_cast<size_t>(slot)] = VulkanMesh();
        }
        poseMeshes_.clear();
        for (Animation *clip : clips_) {
            AssetManager::AnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        clips_.clear();
        for (VulkanFont &font : FontSlots) {
            font = VulkanFont();
        }
        VulkanCore::MaterialPreviews.clear();
        VulkanCore::RebuildRequested = false;
        ReleasedBuffers.clear();
        SlotWorld::TearDown();
    }

    // A real animator on the owner that plays a one-frame clip of its own frame table: bone i a translation by
    // (i + 1, 0, 0). With no bones the clip's frame lies beyond its table, so the pose is empty.
    template <class A = Animator> A *Animate(GameObject *owner, size_t bones) {
        const int32_t slot = kPoseMeshes + static_cast<int32_t>(poseMeshes_.size());
        poseMeshes_.push_back(slot);
        std::vector<Matrix4x4> frame;
        for (size_t i = 0; i < bones; ++i) {
            frame.push_back(Matrix4x4::Translation(Vector3D(static_cast<float>(i + 1), 0.0f, 0.0f)));
        }
        MeshSlots[static_cast<size_t>(slot)].animationFrames = {frame};
        Animation *clip = MemoryPool::New<Animation>();
        clip->name_ = "Pose" + std::to_string(slot);
        clip->playMode = ANIMATION_LOOP;
        clip->meshID = static_cast<uint32_t>(slot);
        clip->startingKeyFrame = clip->endingKeyFrame = bones == 0 ? 1 : 0;
        clip->duration = 1.0f;
        AssetManager::AnimationMap[clip->uid_] = clip;
        clips_.push_back(clip);
        A *animator = owner->AddComponent<A>();
        animator->animatorClips = {AnimatorClip{clip->name_}};
        animator->OnLoad();
        animator->Play(clip->name_, Animator::kBaseLayer);
        animator->OnUpdate();
        return animator;
    }

    GameObject *Object(const std::string &name, const Vector3D &position = {0.0f, 0.0f, 0.0f}) {
        GameObject *object = Make(name, position);
        objects_.push_back(object);
        return object;
    }
    template <class T> T *Add(const std::string &name, const Vector3D &position = {0.0f, 0.0f, 0.0f}) {
        T *component = Object(name, position)->AddComponent<T>();
        component->OnLoad();
        return component;
    }

    // A camera at position looking along forward, with near plane 1 and far plane 3: its near and far planes are
    // exactly z = 1 and z = 3 in its own space, so boundary distances come out exact.
    VulkanCamera *AddCamera(const Vector3D &position, const Vector3D &forward, const Vector3D &right) {
        GameObject *object = Object("Camera", position);
        VulkanCamera *camera = object->AddComponent<VulkanCamera>();
        camera->forward = forward;
        camera->right = right;
        camera->up = Vector3D(0.0f, 1.0f, 0.0f);
        camera->nearPlane = 1.0f;
        camera->farPlane = 3.0f;
        camera->OnLoad();
        VulkanSlotRegistries::PlacePendingCameras();
        VulkanCore::RebuildRequested = false;
        return camera;
    }
    VulkanCamera *AddForwardCamera() {
        return AddCamera(Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 1.0f), Vector3D(1.0f, 0.0f, 0.0f));
    }

    VulkanRenderer *AddRenderer(const Vector3D &position, const Vector3D &scale = {1.0f, 1.0f, 1.0f}) {
        GameObject *object = Object("Mesh", position);
        object->transform_.SetLocalScale(scale);
        VulkanRenderer *renderer = object->AddComponent<VulkanRenderer>();
        renderer->indexMesh.meshIndex = kMesh;
        renderer->OnLoad();
        return renderer;
    }

    static size_t Instances() {
        const auto found = Records::MeshInstances.find(kMesh);
        return found == Records::MeshInstances.end() ? 0 : found->second.size();
    }

    // A loaded font in slot 0 that lays texts out without a device.
    static void LoadFont() { FontSlots[0].slotIndex = 0; }

    std::vector<GameObject *> objects_;
    std::vector<int32_t> poseMeshes_;
    std::vector<Animation *> clips_;
};

struct CullingCase {
    const char *name;
    float z;
    Vector3D scale;
    bool visible;
};

// Near plane z = 1 and far plane z = 3, mesh radius 0.5: a sphere whose distance to a plane is exactly -radius is
// culled, and the radius grows with the largest scale component.
TEST_F(RenderGatherTest, CullingKeepsASphereStrictlyInsideEveryPlane) {
    const std::vector<CullingCase> cases = {
        {"touching the near plane from outside", 0.5f, {1, 1, 1}, false},
        {"one unit further inside", 1.5f, {1, 1, 1}, true},
        {"touching the far plane from outside", 3.5f, {1, 1, 1}, false},
        {"inside the far plane", 2.5f, {1, 1, 1}, true},
        {"wholly behind the near plane", -0.4f, {1, 1, 1}, false},
        {"scaled (1, 3, 2): three times the radius reaches in", -0.4f, {1, 3, 2}, true},
        {"scaled (1, 3, 2): touching from outside", -0.5f, {1, 3, 2}, false},
        {"scaled (1, 2, 3): the largest component counts", -0.4f, {1, 2, 3}, true},
        {"mirrored (-1, -3, -2): as large as unmirrored", -0.4f, {-1, -3, -2}, true},
    };
    AddForwardCamera();
    for (const CullingCase &c : cases) {
        SCOPED_TRACE(c.name);
        VulkanRenderer *renderer = AddRenderer(Vector3D(0.0f, 0.0f, c.z), c.scale);
        VulkanCore::Update();
        EXPECT_EQ(Instances(), c.visible ? 1u : 0u);
        renderer->isEnabled = false;
    }
}

struct CameraCase {
    const char *name;
    float z;
    size_t instances;
};

// A second camera at the origin looks along -Z: each sees one side, and a renderer seen by either is one instance.
TEST_F(RenderGatherTest, ARendererSeenByAnyCameraIsOneInstance) {
    AddForwardCamera();
    AddCamera(Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, -1.0f), Vector3D(-1.0f, 0.0f, 0.0f));
    const std::vector<CameraCase> cases = {
        {"in front of the first camera only", 2.0f, 1},
        {"in front of the second camera only", -2.0f, 1},
        {"beyond both far planes", 10.0f, 0},
    };
    for (const CameraCase &c : cases) {
        SCOPED_TRACE(c.name);
        VulkanRenderer *renderer = AddRenderer(Vector3D(0.0f, 0.0f, c.z));
        VulkanCore::Update();
        EXPECT_EQ(Instances(), c.instances);
        renderer->isEnabled = false;
    }
    // A large renderer inside both frusta is still one record, of its own slot.
    VulkanRenderer *both = AddRenderer(Vector3D(0.0f, 0.0f, 0.9f), Vector3D(4.0f, 4.0f, 4.0f));
    VulkanCore::Update();
    ASSERT_EQ(Instances(), 1u);
    EXPECT_EQ(Records::MeshInstances[kMesh][0].rendererSlot, both->slot);
}

// Without a gathered camera no mesh renderer is visible, but lights, sprites and texts are gathered all the same.
TEST_F(RenderGatherTest, WithoutACameraOnlyTheMeshesAreLeftOut) {
    LoadFont();
    AddRenderer(Vector3D(0.0f, 0.0f, 2.0f));
    Add<PointLight>("Point", Vector3D(1.0f, 2.0f, 3.0f))->range = 7.0f;
    Add<SpriteRenderer>("Sprite");
    FontRenderer *text = Add<FontRenderer>("Text");
    text->textMultiline.text = "Hi";
    text->indexFont.fontIndex = 0;
    // A camera that is there but does not render counts as none.
    AddForwardCamera()->renderEnabled = false;

    VulkanCore::Update();
    EXPECT_EQ(Instances(), 0u);
    EXPECT_EQ(Records::CameraSlots[0].valid, 0);
    ASSERT_EQ(Records::Counts.pointLights, 1u);
    EXPECT_EQ(Records::PointLights[0].position, Vector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Records::PointLights[0].range, 7.0f);
    EXPECT_EQ(Records::Counts.sceneSprites, 1u);
    ASSERT_EQ(Records::SceneDrawOrder.size(), 2u);
}

// Disabled components and inactive or missing owners are skipped; their slots stay taken.
TEST_F(RenderGatherTest, OnlyLiveComponentsAreGathered) {
    AddForwardCamera();
    VulkanRenderer *disabled = AddRenderer(Vector3D(0.0f, 0.0f, 2.0f));
    disabled->isEnabled = false;
    VulkanRenderer *inactive = AddRenderer(Vector3D(0.0f, 0.0f, 2.0f));
    inactive->owner_.Get()->SetActive(false, true);
    PointLight *light = Add<PointLight>("Point");
    light->isEnabled = false;
    VulkanCore::Update();
    EXPECT_EQ(Instances(), 0u);
    EXPECT_EQ(Records::Counts.pointLights, 0u);
    EXPECT_EQ(VulkanCore::Renderers.usedSlots.size(), 2u);

    inactive->owner_.Get()->SetActive(true, true);
    VulkanCore::Update();
    EXPECT_EQ(Instances(), 1u) << "the list is emptied and refilled every frame";
}

// The camera record and uniform: the aspect of the camera's share of the screen (0 when its height is 0), the
// projection's Y scale negated in the uniform only, and a rebuild asked for when a skybox face changed.
TEST_F(RenderGatherTest, CamerasFillTheirSlotRecordAndUniform) {
    VulkanCamera *camera = AddForwardCamera();
    camera->ratioDimensions = Vector2D(0.5f, 1.0f);
    camera->sortingOrder = 7;
    camera->clearColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    VulkanCore::Update();
    const CameraSlot &record = Records::CameraSlots[0];
    EXPECT_EQ(record.valid, 1);
    EXPECT_EQ(record.slotIndex, 0);
    EXPECT_EQ(record.sortingOrder, 7);
    EXPECT_EQ(record.clearColor, camera->clearColor);
    EXPECT_FLOAT_EQ(record.aspectRatio, 800.0f / 900.0f);
    EXPECT_FLOAT_EQ(record.viewportWidth, 800.0f);
    const Matrix4x4 projection = camera->GetProjectionMatrix();
    EXPECT_EQ(Records::CameraStaging.projection[0].m[1][1], -projection.m[1][1]);
    EXPECT_EQ(Records::CameraStaging.projection[0].m[2][3], projection.m[3][2]) << "stored transposed";
    EXPECT_FALSE(VulkanCore::RebuildRequested);

    camera->ratioDimensions = Vector2D(0.5f, 0.0f);
    VulkanCore::Update();
    EXPECT_EQ(record.aspectRatio, 0.0f);

    camera->clearWithSkybox = true;
    camera->indexFront.textureIndex = 40;
    VulkanCore::Update();
    EXPECT_TRUE(VulkanCore::RebuildRequested);
}

// Outside the editor the editor camera is switched off and never gathered.
TEST_F(RenderGatherTest, TheEditorCameraIsNeverGatheredOutsideTheEditor) {
    VulkanCamera *camera = AddForwardCamera();
    VulkanCore::EditorCamera = camera;
    VulkanCore::Update();
    VulkanCore::EditorCamera = nullptr;
    EXPECT_FALSE(camera->renderEnabled);
    EXPECT_EQ(Records::CameraSlots[0].valid, 0);
}

struct AnimatorCase {
    const char *name;
    // Animators on the renderer's object in list order: bones posed (0: an empty pose) and enabled.
    std::vector<std::pair<size_t, bool>> animators;
    int32_t boneOffset;
};

// Only the owner's first Animator is asked for a pose; no pose, or a disabled first one, draws unskinned.
TEST_F(RenderGatherTest, OnlyTheFirstAnimatorSkinsTheMesh) {
    AddForwardCamera();
    const std::vector<AnimatorCase> cases = {
        {"no animator", {}, -1},
        {"an enabled animator posing two bones", {{2, true}}, 0},
        {"an enabled animator with an empty pose", {{0, true}}, -1},
        {"a disabled first, an enabled second", {{2, false}, {2, true}}, -1},
        {"an empty first, a posing second", {{0, true}, {3, true}}, -1},
    };
    for (const AnimatorCase &c : cases) {
        SCOPED_TRACE(c.name);
        VulkanRenderer *renderer = AddRenderer(Vector3D(0.0f, 0.0f, 2.0f));
        for (size_t i = 0; i < c.animators.size(); ++i) {
            GameObject *owner = renderer->owner_.Get();
            Animator *animator =
                i == 0 ? Animate(owner, c.animators[i].first) : Animate<SecondAnimator>(owner, c.animators[i].first);
            animator->isEnabled = c.animators[i].second;
        }
        ASSERT_EQ(renderer->owner_.Get()->components_.size(), c.animators.size() + 1);
        VulkanCore::Update();
        ASSERT_EQ(Instances(), 1u);
        EXPECT_EQ(Records::MeshInstances[kMesh][0].boneOffset, c.boneOffset);
        renderer->isEnabled = false;
    }
}

// Two skinned renderers take consecutive runs of the bone matrices; each run holds its pose times the bind matrix,
// transposed.
TEST_F(RenderGatherTest, SkinnedRenderersShareTheBoneMatricesInRuns) {
    AddForwardCamera();
    for (int i = 0; i < 2; ++i) {
        VulkanRenderer *renderer = AddRenderer(Vector3D(0.0f, 0.0f, 2.0f));
        Animate(renderer->owner_.Get(), 2);
    }
    Records::BoneStaging.bones[3] = Matrix4x4();
    VulkanCore::Update();
    ASSERT_EQ(Instances(), 2u);
    std::vector<int32_t> offsets = {Records::MeshInstances[kMesh][0].boneOffset,
                                    Records::MeshInstances[kMesh][1].boneOffset};
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 2}));
    const Matrix4x4 second = Matrix4x4::Translation(Vector3D(2.0f, 0.0f, 0.0f)).Transposed();
    EXPECT_EQ(Records::BoneStaging.bones[1], second);
    EXPECT_EQ(Records::BoneStaging.bones[3], second);
}

// Once the bone matrices are used up, a further skinned renderer is drawn unskinned instead of reading past them.
TEST_F(RenderGatherTest, SkinnedRenderersPastTheBoneMatricesAreDrawnUnskinned) {
    AddForwardCamera();
    MeshSlots[kMesh].bindMatrices.assign(2048, Matrix4x4());
    for (int i = 0; i < 3; ++i) {
        VulkanRenderer *renderer = AddRenderer(Vector3D(0.0f, 0.0f, 2.0f));
        Animate(renderer->owner_.Get(), 2048);
    }
    VulkanCore::Update();
    ASSERT_EQ(Instances(), 3u);
    std::vector<int32_t> offsets;
    for (const InstanceRecord &record : Records::MeshInstances[kMesh]) {
        offsets.push_back(record.boneOffset);
    }
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<int32_t>{-1, 0, 2048}));
}

// The instance record carries the renderer's values, or its material graph's preview textures.
TEST_F(RenderGatherTest, InstancesCarryTheRendererOrItsPreviewTextures) {
    AddForwardCamera();
    VulkanRenderer *renderer = AddRenderer(Vector3D(0.0f, 0.0f, 2.0f));
    renderer->indexTexture.textureIndex = 11;
    renderer->indexRoughness.textureIndex = 15;
    renderer->opacity = 0.25f;
    renderer->castShadows = true;
    renderer->tiling = Vector2D(2.0f, 3.0f);
    VulkanCore::Update();
    ASSERT_EQ(Instances(), 1u);
    const InstanceRecord &record = Records::MeshInstances[kMesh][0];
    EXPECT_EQ(record.albedoTexture, 11);
    EXPECT_EQ(record.normalTexture, -1);
    EXPECT_EQ(record.roughnessTexture, 15);
    EXPECT_EQ(record.baseColour, Color(1.0f, 1.0f, 1.0f, 0.25f));
    EXPECT_EQ(record.tiling, Vector2D(2.0f, 3.0f));
    EXPECT_EQ(record.model, renderer->transform_.Get()->GetWorldMatrix().Transposed());
    ASSERT_EQ(Records::ShadowCasterInstances[kMesh].size(), 1u);

    VulkanCore::MaterialPreviews[77].textureIndices = {522, 523, 524, 525, 526};
    renderer->indexMaterialGraph.graphUid = 77;
    VulkanCore::Update();
    EXPECT_EQ(Records::MeshInstances[kMesh][0].albedoTexture, 522);
    EXPECT_EQ(Records::MeshInstances[kMesh][0].roughnessTexture, 526);

    // A graph without a preview gets an empty one: no textures.
    renderer->indexMaterialGraph.graphUid = 78;
    VulkanCore::Update();
    EXPECT_EQ(Records::MeshInstances[kMesh][0].albedoTexture, -1);
    EXPECT_EQ(VulkanCore::MaterialPreviews.count(78), 1u);
}

struct OrderEntry {
    uint32_t kind;
    int32_t sortingOrder;
    bool operator==(const OrderEntry &) const = default;
};

std::vector<OrderEntry> Order(const std::vector<DrawOrderEntry> &entries) {
    std::vector<OrderEntry> order;
    for (const DrawOrderEntry &entry : entries) {
        order.push_back({entry.kind, entry.sortingOrder});
    }
    return order;
}

// Smaller sorting orders first (signed); on a tie sprites before texts. Emissive ones go to the glow list.
TEST_F(RenderGatherTest, SpritesAndTextsAreSortedBySortingOrderSpritesFirstOnTies) {
    LoadFont();
    for (int32_t order : {2, 2, -1}) {
        Add<SpriteRenderer>("Sprite")->sortingOrder = order;
    }
    for (int32_t order : {2, -3}) {
        FontRenderer *text = Add<FontRenderer>("Text");
        text->textMultiline.text = "ab";
        text->indexFont.fontIndex = 0;
        text->sortingOrder = order;
    }
    SpriteRenderer *glow = Add<SpriteRenderer>("Glow");
    glow->isEmissive = true;
    glow->sortingOrder = 4;
    FontRenderer *glowText = Add<FontRenderer>("Glowing text");
    glowText->isEmissive = true;
    glowText->sortingOrder = 4;
    glowText->textMultiline.text = "x";
    glowText->indexFont.fontIndex = 0;

    VulkanCore::Update();
    const uint32_t s = DrawOrderEntry::Sprite;
    const uint32_t t = DrawOrderEntry::Text;
    EXPECT_EQ(Order(Records::SceneDrawOrder), (std::vector<OrderEntry>{{t, -3}, {s, -1}, {s, 2}, {s, 2}, {t, 2}}));
    EXPECT_EQ(Order(Records::GlowDrawOrder), (std::vector<OrderEntry>{{s, 4}, {t, 4}}));
    EXPECT_EQ(Records::Counts.sceneSprites, 3u);
    EXPECT_EQ(Records::Counts.glowSprites, 1u);
    // Each sprite entry names its own record; each text entry its font and its text in the font's list.
    for (const DrawOrderEntry &entry : Records::SceneDrawOrder) {
        if (entry.kind == DrawOrderEntry::Sprite) {
            EXPECT_EQ(Records::SceneSprites[static_cast<size_t>(entry.index)].sortingOrder, entry.sortingOrder);
        } else {
            EXPECT_EQ(entry.fontIndex, 0);
            EXPECT_LT(static_cast<size_t>(entry.index), FontSlots[0].drawList.size());
        }
    }
}

struct TextCase {
    const char *name;
    size_t length;
    uint32_t font;
    size_t entries;
};

// A text that does not fit its font's arrays, or names no loaded font, is dropped; the others are laid out. A text
// refused for its length says so once, however many frames it stays.
TEST_F(RenderGatherTest, TextsThatDoNotFitTheirFontAreDropped) {
    LoadFont();
    const std::vector<TextCase> cases = {
        {"1365 characters fill the 8192 indices", 1365, 0, 1},
        {"1366 characters do not fit", 1366, 0, 0},
        {"a font slot without a font", 3, 1, 0},
        {"a font index past the font table", 3, 16, 0},
        {"no font", 3, 0xFFFFFFFFu, 0},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        FontRenderer *text = Add<FontRenderer>("Text");
        text->textMultiline.text = std::string(c.length, 'a');
        text->indexFont.fontIndex = c.font;
        testing_support::CaptureOutput();
        VulkanCore::Update();
        EXPECT_EQ(Records::SceneDrawOrder.size(), c.entries);
        EXPECT_EQ(FontSlots[0].drawList.size(), c.entries);
        EXPECT_TRUE(FontSlots[1].drawList.empty());
        VulkanFont::DiscardFrame();
        VulkanCore::Update();
        VulkanFont::DiscardFrame();
        const std::string printed = testing_support::TakeCapturedOutput();
        if (c.length == 1366) {
            EXPECT_EQ(printed, "Text of 1366 characters on \"Text\" does not fit font 0; it is not drawn\n")
                << "one line over two frames";
        } else {
            EXPECT_EQ(printed, "");
        }
        text->isEnabled = false;
    }
}

struct StripCase {
    const char *name;
    size_t points;
    uint32_t records;
    uint64_t vertices;
};

// Lines draw ten vertices per segment of at most 64 points, trails two per point; either with no point is left out.
TEST_F(RenderGatherTest, LineAndTrailVertexCounts) {
    const std::vector<StripCase> lines = {{"no point", 0, 0, 0},
                                          {"one point", 1, 1, 0},
                                          {"three points", 3, 1, 20},
                                          {"seventy points, the first 64 drawn", 70, 1, 630}};
    for (const StripCase &c : lines) {
        SCOPED_TRACE(std::string("line, ") + c.name);
        LineRenderer *line = Add<LineRenderer>("Line");
        line->points.clear();
        for (size_t i = 0; i < c.points; ++i) {
            line->points.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
        }
        line->fadeScreen = true;
        line->fadeScreenFactor = 0.5f;
        VulkanCore::Update();
        ASSERT_EQ(Records::Counts.lines, c.records);
        if (c.records == 1) {
            EXPECT_EQ(Records::Lines[0].vertexCount, c.vertices);
            EXPECT_EQ(Records::Lines[0].fadeScreen, 1);
            EXPECT_EQ(Records::Lines[0].fadeScreenFactor, 0.5f);
        }
        line->isEnabled = false;
    }
    const std::vector<StripCase> trails = {{"no point", 0, 0, 0}, {"one point", 1, 1, 2}, {"four points", 4, 1, 8}};
    for (const StripCase &c : trails) {
        SCOPED_TRACE(std::string("trail, ") + c.name);
        // The trail drops a point in every update while its object moves (an interval below the frame time).
        TrailRenderer *trail = Add<TrailRenderer>("Trail");
        trail->indexTexture.textureIndex = 9;
        trail->interval = 0.001f;
        trail->duration = 10.0f;
        trail->isEmitting = true;
        DeltaTime = 0.01f;
        TimeScale = 1.0f;
        for (size_t i = 0; i < c.points; ++i) {
            trail->GetTransform()->SetPosition(Vector3D(0.0f, static_cast<float>(i), 0.0f));
            trail->OnUpdate();
        }
        ASSERT_EQ(trail->trailPoints.size(), c.points);
        VulkanCore::Update();
        ASSERT_EQ(Records::Counts.trails, c.records);
        if (c.records == 1) {
            EXPECT_EQ(Records::Trails[0].vertexCount, c.vertices);
            EXPECT_EQ(Records::Trails[0].indexTexture, 9);
        }
        trail->isEnabled = false;
    }
}

// God-ray and plain spot lights go to their own arrays, and each fills its slot's block of the lights uniform;
// the blocks of lights not gathered are zero.
TEST_F(RenderGatherTest, SpotLightsFillTheirArrayAndTheirSlotsBlock) {
    SpotLight *plain = Add<SpotLight>("Plain", Vector3D(1.0f, 0.0f, 0.0f));
    SpotLight *rays = Add<SpotLight>("Rays", Vector3D(0.0f, 2.0f, 0.0f));
    rays->enableGodRays = true;
    rays->marchCount = 31;
    rays->marchFactor = 0.25f;
    rays->range = 6.0f;
    SpotLight *off = Add<SpotLight>("Off");
    off->isEnabled = false;
    VulkanCore::RebuildRequested = false;

    VulkanCore::Update();
    ASSERT_EQ(Records::Counts.godRaySpotLights, 1u);
    ASSERT_EQ(Records::Counts.spotLights, 1u);
    const SpotLightRecord &ray = Records::GodRaySpotLights[0];
    EXPECT_EQ(ray.slot, rays->slotIndex_);
    EXPECT_EQ(Records::SpotLights[0].slot, plain->slotIndex_);
    EXPECT_FLOAT_EQ(ray.outerCutOff, std::cos(35.0f * SpotLight::kPi / 180.0f));
    EXPECT_EQ(ray.range, 6.0f);
    EXPECT_EQ(ray.coneIndexCount, rays->coneIndices_.size());
    EXPECT_GT(ray.coneIndexCount, 0u);
    EXPECT_EQ(ray.model.m[3][1], 2.0f) << "translation in the transposed matrix's last row";

    const SpotLightBlock &block = Records::LightsStaging.spots[rays->slotIndex_];
    EXPECT_EQ(block.marchCount, 31);
    EXPECT_EQ(block.marchFactor, 0.25f);
    EXPECT_EQ(block.projection, ray.shadowProjection);
    EXPECT_EQ(block.view, ray.shadowView);
    EXPECT_EQ(Records::LightsStaging.spots[plain->slotIndex_].marchCount, plain->marchCount);
    EXPECT_EQ(Records::LightsStaging.spots[off->slotIndex_].marchFactor, 0.0f) << "zeroed, not the default 1";
    EXPECT_EQ(Records::LightsStaging.directional.present, 0);
}

// The directional light fills the directional block and its shadow record.
TEST_F(RenderGatherTest, TheDirectionalLightFillsItsBlockAndShadowRecord) {
    DirectionalLight *light = Add<DirectionalLight>("Sun", Vector3D(0.0f, 10.0f, 0.0f));
    light->intensity = 3.0f;
    light->castShadows = true;
    Records::ComputeDirectionalShadowProjection();
    VulkanCore::Update();
    const DirectionalLightBlock &block = Records::LightsStaging.directional;
    EXPECT_EQ(block.present, 1);
    EXPECT_EQ(block.intensity, 3.0f);
    EXPECT_EQ(block.position, Vector3D(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(block.projection, Records::DirectionalShadowProjection);
    // The view takes the light's position to the origin.
    const Matrix4x4 view = block.view.Transposed();
    EXPECT_EQ(view.TransformPoint(Vector3D(0.0f, 10.0f, 0.0f)), Vector3D(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(Records::Counts.directionalShadow, 1u);
    EXPECT_EQ(Records::DirectionalShadow[0].right, Vector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Records::DirectionalShadow[0].castShadows, 1);
}

// Playing particle systems with a mapped pool go to the glow or scene array by their emissive flag, each record
// carrying the mapping; a system without a mapping (its buffer failed or is not made yet) is passed over.
TEST_F(RenderGatherTest, PlayingParticleSystemsAreGathered) {
    // Host blocks stand in for the mapped instance buffers: the gather only hands the address on.
    std::vector<std::vector<uint8_t>> mappings(3, std::vector<uint8_t>(ParticleSystem::kInstanceBytes));
    ParticleSystem *scene = Add<ParticleSystem>("Sparks");
    scene->playing = true;
    scene->indexMesh = VulkanMeshData{258};
    scene->billboardType = ParticleSystemBillboardType{3};
    scene->indexTexture = VulkanTextureData{4};
    scene->instanceMapping = mappings[0].data();
    ParticleSystem *glow = Add<ParticleSystem>("Embers");
    glow->playing = true;
    glow->isEmissive = true;
    glow->instanceMapping = mappings[1].data();
    ParticleSystem *stopped = Add<ParticleSystem>("Stopped");
    stopped->instanceMapping = mappings[2].data();
    ParticleSystem *unmapped = Add<ParticleSystem>("Unmapped");
    unmapped->playing = true;
    VulkanCore::Update();
    ASSERT_EQ(Records::Counts.sceneParticles, 1u);
    ASSERT_EQ(Records::Counts.glowParticles, 1u);
    EXPECT_EQ(Records::SceneParticles[0].slot, scene->slot);
    EXPECT_EQ(Records::SceneParticles[0].indexMesh, 258);
    EXPECT_EQ(Records::SceneParticles[0].billboardType, 3);
    EXPECT_EQ(Records::SceneParticles[0].indexTexture, 4);
    EXPECT_EQ(Records::SceneParticles[0].instances, mappings[0].data());
    EXPECT_EQ(Records::GlowParticles[0].slot, glow->slot);
    EXPECT_EQ(Records::GlowParticles[0].instances, mappings[1].data());
    for (ParticleSystem *system : {scene, glow, stopped, unmapped}) {
        system->instanceMapping = nullptr;
    }
}

struct ClipCase {
    const char *name;
    bool animator;
    bool enabled;
    // 0: no clip; 1: a clip that is loaded; 2: a clip uid that names no loaded clip.
    int clip;
    int32_t texture;
    Vector2D uvSize;
};

// The first sprite animator sets the frame's texture coordinates and, with a loaded clip, its sheet; a clip that
// names nothing loaded leaves the sprite its own texture.
TEST_F(RenderGatherTest, ASpriteAnimatorTakesTheClipsSheetOnlyWhenTheClipIsLoaded) {
    SpriteAnimation *sheet = MemoryPool::New<SpriteAnimation>();
    sheet->textureID = 44;
    AssetManager::SpriteAnimationMap[sheet->uid_] = sheet;
    const std::vector<ClipCase> cases = {
        {"no animator", false, false, 0, 7, {0.5f, 0.5f}},
        {"a disabled animator", true, false, 1, 7, {0.5f, 0.5f}},
        {"an animator without a clip", true, true, 0, 7, {1.0f, 1.0f}},
        {"a loaded clip", true, true, 1, 44, {1.0f, 1.0f}},
        {"a clip that is not loaded", true, true, 2, 7, {1.0f, 1.0f}},
    };
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRenderer *sprite = Add<SpriteRenderer>("Sprite");
        sprite->indexSprite.textureIndex = 7;
        sprite->uvSize = Vector2D(0.5f, 0.5f);
        if (c.animator) {
            SpriteAnimator *animator = sprite->owner_.Get()->AddComponent<SpriteAnimator>();
            animator->isEnabled = c.enabled;
            if (c.clip != 0) {
                animator->animation_.Set(c.clip == 1 ? sheet->uid_ : sheet->uid_ + 1, "Sheet");
            }
        }
        VulkanCore::Update();
        ASSERT_EQ(Records::Counts.sceneSprites, 1u);
        EXPECT_EQ(Records::SceneSprites[0].textureIndex, c.texture);
        EXPECT_EQ(Records::SceneSprites[0].uvSize, c.uvSize);
        sprite->isEnabled = false;
    }
    for (GameObject *object : objects_) {
        GameObject::Destroy(object);
    }
    objects_.clear();
    AssetManager::SpriteAnimationMap.erase(sheet->uid_);
    MemoryPool::Delete(sheet);
}

// The usage line for a percentage as printed: both fields right-aligned in 20 characters.
std::string UsageLine(const std::string &percent) {
    return std::string(3, ' ') + "Usage (Percent): " + std::string(20 - percent.size(), ' ') + percent + "\n";
}

struct UsageCase {
    const char *name;
    uint8_t previous;
    uint8_t current;
    uint64_t extraTextureBytes;
    std::string line;
};

// The T key's press prints the share of texture memory the frame's textures take; with no texture memory at all
// the share is 0.
TEST_F(RenderGatherTest, TheUsageLineOnTheTKeysPress) {
    const int32_t textureCategory = static_cast<int32_t>(VulkanMemoryUsage::Texture);
    ASSERT_EQ(MemoryUsageTable::Get(textureCategory).bytes, 0u) << "no device, no texture memory";
    TextureSlots[7].memory.size = 250;
    Add<SpriteRenderer>("Sprite")->indexSprite.textureIndex = 7;
    std::array<uint8_t, 256> previous{};
    std::array<uint8_t, 256> current{};
    Input::PreviousKeyState = previous.data();
    Input::CurrentKeyState = current.data();
    const std::vector<UsageCase> cases = {
        {"no texture memory", 0, 0x80, 0, UsageLine("0")},
        {"a quarter of the texture memory", 0, 0x80, 1000, UsageLine("25")},
        {"the key held from the frame before", 0x80, 0x80, 1000, ""},
        {"the key up", 0, 0, 1000, ""},
        {"a state byte of 16 is down", 0, 16, 1000, UsageLine("25")},
    };
    for (const UsageCase &c : cases) {
        SCOPED_TRACE(c.name);
        previous[84] = c.previous;
        current[84] = c.current;
        MemoryUsageTable::Add(textureCategory, c.extraTextureBytes);
        testing_support::CaptureOutput();
        VulkanCore::Update();
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.line);
        MemoryUsageTable::Remove(textureCategory, c.extraTextureBytes);
    }
    Input::PreviousKeyState = nullptr;
    Input::CurrentKeyState = nullptr;
    TextureSlots[7].memory.size = 0;
}

// The settings uniform follows the live settings.
TEST_F(RenderGatherTest, TheSettingsUniformFollowsTheLiveSettings) {
    GraphicsSettings saved;
    GraphicsSettings::GetCurrent(saved);
    GraphicsSettings changed = saved;
    changed.gammaCorrection = 2.0f;
    changed.fogDensity = 0.125f;
    GraphicsSettings::Apply(changed);
    VulkanCore::Update();
    GraphicsSettings::Apply(saved);
    EXPECT_EQ(Records::SettingsStaging.inverseGamma, 0.5f);
    EXPECT_EQ(Records::SettingsStaging.fogDensity, 0.125f);
}

} // namespace
