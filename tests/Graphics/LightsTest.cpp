// The three lights without a device: their property tables and defaults, copies, their slots in the light
// registries, the spot light's cut-off cosines, cone mesh and shadow matrices, and which registered components the
// renderer's gather takes.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/RenderLiveness.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "tests/support/MathNear.h"
#include "tests/support/SlotWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using testing_support::operator<<;

namespace {

using testing_support::Near;

Vector3D Position(const Vertex &vertex) {
    return {vertex.position[0], vertex.position[1], vertex.position[2]};
}

class LightsTest : public testing_support::SlotWorld {
protected:
    void TearDown() override {
        VulkanCore::RebuildRequested = false;
        ReleasedBuffers.clear();
        SlotWorld::TearDown();
    }
    template <class T> static T *MakeLight(const std::string &name, GameObject **object = nullptr) {
        GameObject *made = Make(name);
        if (object != nullptr) {
            *object = made;
        }
        return made->AddComponent<T>();
    }
};

TEST_F(LightsTest, DefaultsAndThePropertyTables) {
    SpotLight spot;
    EXPECT_EQ(spot.color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(spot.intensity, 1.0f);
    EXPECT_FALSE(spot.castShadows);
    EXPECT_EQ(spot.slotIndex_, -1);
    EXPECT_EQ(spot.cutOffInner, 25.0f);
    EXPECT_EQ(spot.cutOffOuter, 35.0f);
    EXPECT_EQ(spot.range, 1.0f);
    EXPECT_FALSE(spot.enableGodRays);
    EXPECT_EQ(spot.marchCount, 200);
    EXPECT_EQ(spot.marchDistance, 1.0f);
    EXPECT_EQ(spot.marchFactor, 0.002f);
    EXPECT_EQ(spot.marchExponent, 0.0f);
    EXPECT_EQ(spot.cachedCutOffInner_, FLT_MAX);
    EXPECT_EQ(spot.cachedCutOffOuter_, FLT_MAX);
    EXPECT_EQ(spot.cachedRange_, FLT_MAX);
    EXPECT_EQ(spot.cosCutOffInner_, 0.0f);
    EXPECT_TRUE(spot.coneVertices_.empty());
    EXPECT_FALSE(spot.coneUploaded_);
    EXPECT_EQ(PointLight().range, 1.0f);

    testing_support::ExpectTableRows(Light::PropertyTable(), "Light",
                                     {{"Component", 41, 0, nullptr},
                                      {"color", 12, 0, nullptr},
                                      {"intensity", 2, 0, nullptr},
                                      {"castShadows", 1, 0, nullptr}});
    testing_support::ExpectTableRows(PointLight::PropertyTable(), "PointLight",
                                     {{"Light", 41, 0, nullptr}, {"range", 2, 0, nullptr}});
    testing_support::ExpectTableRows(DirectionalLight::PropertyTable(), "DirectionalLight",
                                     {{"Light", 41, 0, nullptr}});
    testing_support::ExpectTableRows(
        SpotLight::PropertyTable(), "SpotLight",
        {{"Light", 41, 0, nullptr},
         {"cutOffInner", 2, 0, nullptr},
         {"cutOffOuter", 2, 0, nullptr},
         {"range", 2, 0, nullptr},
         {"enableGodRays", 1, 0, nullptr},
         {"marchCount", 0, 0, "Number of times jump from camera position to pixel position in the ray"},
         {"marchDistance", 2, 0, "How far each jump moves"},
         {"marchFactor", 2, 0, "How much the light contributes to the ray per jump"},
         {"marchExponent", 2, 0, "How much the distance jump will increase over time"}});
}

TEST_F(LightsTest, TheComponentRegistryBuildsEachKindByName) {
    for (const char *name : {"class PointLight", "class DirectionalLight", "class SpotLight"}) {
        SCOPED_TRACE(name);
        GameObject *object = Make("Named");
        Component *added = ComponentRegistry::AddComponent(name, object);
        ASSERT_NE(added, nullptr);
        EXPECT_NE(dynamic_cast<Light *>(added), nullptr);
        EXPECT_EQ(added->typeName_, name);
        GameObject::Destroy(object);
    }
}

// Copies take every property and no slot; a copied spot light casts no shadows and starts its caches, cone and
// buffers as new.
TEST_F(LightsTest, CopiesTakeThePropertiesButNoSlot) {
    GameObject *object = nullptr;
    auto *point = MakeLight<PointLight>("Point", &object);
    point->color = Color(1.0f, 0.5f, 0.25f, 1.0f);
    point->intensity = 3.0f;
    point->castShadows = true;
    point->range = 7.0f;
    point->OnLoad();
    ASSERT_EQ(point->slotIndex_, 0);
    auto *pointCopy = dynamic_cast<PointLight *>(point->Clone());
    ASSERT_NE(pointCopy, nullptr);
    EXPECT_EQ(pointCopy->color, Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(pointCopy->intensity, 3.0f);
    EXPECT_TRUE(pointCopy->castShadows);
    EXPECT_EQ(pointCopy->range, 7.0f);
    EXPECT_EQ(pointCopy->slotIndex_, -1);
    MemoryPool::Delete(pointCopy);
    EXPECT_EQ(VulkanCore::PointLights.slots[0], point) << "the copy gave back no slot it did not hold";

    auto *spot = object->AddComponent<SpotLight>();
    spot->castShadows = true;
    spot->intensity = 2.0f;
    spot->cutOffInner = 10.0f;
    spot->cutOffOuter = 20.0f;
    spot->range = 9.0f;
    spot->enableGodRays = true;
    spot->marchCount = 50;
    spot->marchDistance = 0.5f;
    spot->marchFactor = 0.01f;
    spot->marchExponent = 1.5f;
    spot->OnLoad();
    float inner = 0.0f;
    float outer = 0.0f;
    spot->GetCutOffs(inner, outer);
    auto *spotCopy = dynamic_cast<SpotLight *>(spot->Clone());
    ASSERT_NE(spotCopy, nullptr);
    EXPECT_FALSE(spotCopy->castShadows) << "a copied spot light casts no shadows";
    EXPECT_EQ(spotCopy->intensity, 2.0f);
    EXPECT_EQ(spotCopy->cutOffInner, 10.0f);
    EXPECT_EQ(spotCopy->cutOffOuter, 20.0f);
    EXPECT_EQ(spotCopy->range, 9.0f);
    EXPECT_TRUE(spotCopy->enableGodRays);
    EXPECT_EQ(spotCopy->marchCount, 50);
    EXPECT_EQ(spotCopy->marchDistance, 0.5f);
    EXPECT_EQ(spotCopy->marchFactor, 0.01f);
    EXPECT_EQ(spotCopy->marchExponent, 1.5f);
    EXPECT_EQ(spotCopy->slotIndex_, -1);
    EXPECT_EQ(spotCopy->cachedCutOffInner_, FLT_MAX);
    EXPECT_EQ(spotCopy->cachedRange_, FLT_MAX);
    EXPECT_TRUE(spotCopy->coneVertices_.empty());
    EXPECT_FALSE(spotCopy->coneUploaded_);
    MemoryPool::Delete(spotCopy);
    EXPECT_TRUE(spot->castShadows) << "the original keeps its shadows";
    GameObject::Destroy(object);
}

// The 129th point light stays unregistered; destroying one of the first 128 frees its slot, which a later light
// takes only after the slots that were free before it (here: none, so at once).
TEST_F(LightsTest, The129thPointLightStaysUnregisteredUntilASlotIsFreed) {
    std::vector<GameObject *> objects;
    std::vector<PointLight *> lights;
    for (int i = 0; i < 129; ++i) {
        GameObject *object = nullptr;
        lights.push_back(MakeLight<PointLight>("Point", &object));
        objects.push_back(object);
        lights.back()->OnLoad();
    }
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(lights[i]->slotIndex_, i);
    }
    EXPECT_EQ(lights[128]->slotIndex_, -1);
    EXPECT_FALSE(VulkanCore::RebuildRequested) << "point lights ask for no rebuild";

    GameObject::Destroy(objects[40]);
    EXPECT_EQ(VulkanCore::PointLights.slots[40], nullptr);
    EXPECT_EQ(VulkanCore::PointLights.usedSlots.count(40), 0u);
    lights[128]->OnInstantiate();
    EXPECT_EQ(lights[128]->slotIndex_, 40);
    EXPECT_EQ(VulkanCore::PointLights.slots[40], lights[128]);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i != 40) {
            GameObject::Destroy(objects[i]);
        }
    }
    EXPECT_TRUE(VulkanCore::PointLights.usedSlots.empty());
    EXPECT_EQ(VulkanCore::PointLights.freeSlots.size(), 128u);
}

// Freed spot slots come back in the order they were freed, after the slots never used.
TEST_F(LightsTest, FreedSpotSlotsAreReusedInOrder) {
    std::vector<GameObject *> objects;
    for (int i = 0; i < 4; ++i) {
        GameObject *object = nullptr;
        MakeLight<SpotLight>("Spot", &object)->OnLoad();
        objects.push_back(object);
    }
    EXPECT_TRUE(VulkanCore::RebuildRequested) << "a spot registration asks for a rebuild";
    SpotLight *held = objects[1]->GetComponent<SpotLight>();
    held->OnLoad();
    held->OnInstantiate();
    EXPECT_EQ(held->slotIndex_, 1);
    EXPECT_EQ(VulkanCore::SpotLights.usedSlots.size(), 4u) << "a second registration takes no slot";
    GameObject::Destroy(objects[2]);
    GameObject::Destroy(objects[0]);
    std::vector<int32_t> taken;
    for (int i = 0; i < 126; ++i) {
        GameObject *object = nullptr;
        auto *light = MakeLight<SpotLight>("Later", &object);
        light->OnLoad();
        taken.push_back(light->slotIndex_);
        objects.push_back(object);
    }
    EXPECT_EQ(taken.front(), 4);
    EXPECT_EQ(taken[123], 127);
    EXPECT_EQ(taken[124], 2) << "slot 2 was freed first";
    EXPECT_EQ(taken[125], 0);
    GameObject *extra = nullptr;
    auto *late = MakeLight<SpotLight>("Extra", &extra);
    late->OnLoad();
    EXPECT_EQ(late->slotIndex_, -1);
    GameObject::Destroy(extra);
    for (GameObject *object : objects) {
        if (object != objects[0] && object != objects[2]) {
            GameObject::Destroy(object);
        }
    }
    EXPECT_TRUE(VulkanCore::SpotLights.usedSlots.empty());
    EXPECT_TRUE(ReleasedBuffers.empty()) << "spot lights never drawn queue no buffers";
}

// A second directional light stays unregistered while the first exists, and can take the slot once it is gone.
TEST_F(LightsTest, ASecondDirectionalLightWaitsForTheFirstToGo) {
    GameObject *firstObject = nullptr;
    GameObject *secondObject = nullptr;
    auto *first = MakeLight<DirectionalLight>("Sun", &firstObject);
    auto *second = MakeLight<DirectionalLight>("Moon", &secondObject);
    first->OnLoad();
    second->OnLoad();
    EXPECT_EQ(first->slotIndex_, 0);
    EXPECT_EQ(second->slotIndex_, -1);
    EXPECT_EQ(VulkanCore::DirectionalLights.slots[0], first);
    VulkanCore::RebuildRequested = false;
    first->OnInstantiate();
    EXPECT_EQ(first->slotIndex_, 0) << "a light that holds a slot does not register again";
    EXPECT_FALSE(VulkanCore::RebuildRequested);
    GameObject::Destroy(secondObject);
    EXPECT_EQ(VulkanCore::DirectionalLights.slots[0], first) << "the refused light released nothing";
    GameObject::Destroy(firstObject);
    EXPECT_EQ(VulkanCore::DirectionalLights.slots[0], nullptr);
    EXPECT_EQ(VulkanCore::DirectionalLights.freeSlots.size(), 1u);
}

// The cosines follow the angles; any change of an angle or the range rebuilds the cone, whose vertex and index
// counts never change.
TEST_F(LightsTest, CutOffsAreCachedAndAnyChangeRebuildsTheCone) {
    SpotLight spot;
    spot.range = 4.0f;
    float inner = 0.0f;
    float outer = 0.0f;
    spot.GetCutOffs(inner, outer);
    EXPECT_NEAR(inner, std::cos(25.0f * SpotLight::kPi / 180.0f), 1e-6f);
    EXPECT_NEAR(outer, std::cos(35.0f * SpotLight::kPi / 180.0f), 1e-6f);
    EXPECT_EQ(spot.cachedCutOffInner_, 25.0f);
    EXPECT_EQ(spot.cachedCutOffOuter_, 35.0f);
    EXPECT_EQ(spot.cachedRange_, 4.0f);

    std::vector<Vertex> expectedVertices;
    std::vector<uint32_t> expectedIndices;
    VulkanMesh::BuildConeGeometry(expectedVertices, expectedIndices, 4.0f, 35.0f);
    ASSERT_FALSE(expectedVertices.empty());
    ASSERT_EQ(spot.coneVertices_.size(), expectedVertices.size()) << "the cone was built once, not appended";
    ASSERT_EQ(spot.coneIndices_, expectedIndices);
    const size_t vertexCount = spot.coneVertices_.size();
    const Vector3D farVertex = Position(spot.coneVertices_.back());

    // Nothing changed: no rebuild (a marker in the cone survives).
    spot.coneVertices_[0].position[0] = 99.0f;
    spot.GetCutOffs(inner, outer);
    EXPECT_EQ(spot.coneVertices_[0].position[0], 99.0f);

    // Only the inner angle: a new inner cosine, and the cone is rebuilt too.
    spot.cutOffInner = 60.0f;
    spot.GetCutOffs(inner, outer);
    EXPECT_NEAR(inner, 0.5f, 1e-6f);
    EXPECT_NE(spot.coneVertices_[0].position[0], 99.0f);
    EXPECT_EQ(spot.coneVertices_.size(), vertexCount);

    // The range: same counts, a longer cone.
    spot.range = 8.0f;
    spot.GetCutOffs(inner, outer);
    EXPECT_EQ(spot.coneVertices_.size(), vertexCount);
    EXPECT_EQ(spot.coneIndices_.size(), expectedIndices.size());
    EXPECT_FALSE(Near(Position(spot.coneVertices_.back()), farVertex)) << "the cone follows the range";

    // A NaN angle counts as a change every time.
    spot.cutOffOuter = std::nanf("");
    spot.GetCutOffs(inner, outer);
    EXPECT_TRUE(std::isnan(outer));
    spot.coneVertices_[0].position[0] = 99.0f;
    spot.GetCutOffs(inner, outer);
    EXPECT_NE(spot.coneVertices_[0].position[0], 99.0f);
    EXPECT_FALSE(spot.coneUploaded_) << "no device, no buffers";
}

// The projection: aspect 1, field of view twice the outer cut-off, near plane 1 and far plane the range; the view
// looks the way the cone opens, against the object's forward vector (as the gizmo's cone does), with the negated
// right vector as +x. Both come transposed.
TEST_F(LightsTest, ShadowMatricesFromTheConeAndTheObject) {
    GameObject *object = nullptr;
    auto *spot = MakeLight<SpotLight>("Spot", &object);
    object->transform_.SetLocalPosition(1.0f, 2.0f, 3.0f);
    spot->cutOffOuter = 45.0f;
    spot->range = 11.0f;
    Matrix4x4 projection;
    Matrix4x4 view;
    spot->GetShadowMatrices(projection, view);

    Matrix4x4 expected;
    expected.m[0][0] = 1.0f;
    expected.m[1][1] = 1.0f;
    expected.m[2][2] = -1.2f;
    expected.m[2][3] = -2.2f;
    expected.m[3][2] = -1.0f;
    expected.m[3][3] = 0.0f;
    EXPECT_TRUE(Near(projection, expected.Transposed(), 1e-5f)) << projection;

    const Matrix4x4 worldToLight = view.Transposed();
    EXPECT_TRUE(Near(worldToLight.TransformPoint({1.0f, 2.0f, -2.0f}), Vector3D(0.0f, 0.0f, -5.0f)));
    EXPECT_TRUE(Near(worldToLight.TransformPoint({1.0f, 3.0f, 3.0f}), Vector3D(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(Near(worldToLight.TransformPoint({2.0f, 2.0f, 3.0f}), Vector3D(1.0f, 0.0f, 0.0f)));

    // A point on the far plane along the axis lands at depth 1, one on the near plane at -1.
    const Matrix4x4 lightToClip = projection.Transposed();
    for (const auto &[distance, depth] : {std::pair{11.0f, 1.0f}, std::pair{1.0f, -1.0f}}) {
        const float z = -distance;
        const float clipZ = lightToClip.m[2][2] * z + lightToClip.m[2][3];
        const float clipW = lightToClip.m[3][2] * z;
        EXPECT_NEAR(clipZ / clipW, depth, 1e-5f) << distance;
    }
    GameObject::Destroy(object);
}

// A range of 1 puts the far plane on the near plane; the projection stays finite.
TEST_F(LightsTest, ARangeOfOneGivesAFiniteShadowProjection) {
    for (float range : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(range);
        SpotLight spot;
        spot.range = range;
        const Matrix4x4 projection = spot.ShadowProjection();
        for (const auto &row : projection.m) {
            for (float value : row) {
                EXPECT_TRUE(std::isfinite(value));
            }
        }
        EXPECT_LT(projection.m[2][2], -1.0f);
    }
}

// The gizmos: three yellow rings of radius range for a point light, a cone for a spot light, an arrow for the sun.
TEST_F(LightsTest, EachKindDrawsItsGizmo) {
    GameObject *object = nullptr;
    auto *point = MakeLight<PointLight>("Point", &object);
    object->transform_.SetLocalPosition(1.0f, 0.0f, 0.0f);
    point->range = 3.0f;
    point->DrawGizmo();
    ASSERT_EQ(Gizmo::VertexCount, 72);
    for (int32_t i = 0; i < Gizmo::VertexCount; ++i) {
        const Vertex &vertex = Gizmo::Vertices[i];
        EXPECT_NEAR((Position(vertex) - Vector3D(1.0f, 0.0f, 0.0f)).Length(), 3.0f, 1e-4f) << i;
        EXPECT_EQ(vertex.colour[0], 1.0f);
        EXPECT_EQ(vertex.colour[1], 1.0f);
        EXPECT_EQ(vertex.colour[2], 0.0f);
    }
    object->AddComponent<SpotLight>()->DrawGizmo();
    const int32_t afterCone = Gizmo::VertexCount;
    EXPECT_GT(afterCone, 72);
    object->AddComponent<DirectionalLight>()->DrawGizmo();
    EXPECT_GT(Gizmo::VertexCount, afterCone);
    GameObject::Destroy(object);
}

// The gather takes a registered component only while it is enabled and its owner is set and active; it keeps its
// slot either way.
TEST_F(LightsTest, OnlyEnabledComponentsOfActiveObjectsAreLive) {
    GameObject *object = nullptr;
    auto *light = MakeLight<PointLight>("Lit", &object);
    auto *renderer = object->AddComponent<VulkanRenderer>();
    light->OnLoad();
    renderer->OnLoad();
    struct Case {
        bool enabled;
        bool active;
        bool live;
    };
    for (const Case &c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.active);
        light->isEnabled = c.enabled;
        renderer->isEnabled = c.enabled;
        object->isActive = c.active;
        EXPECT_EQ(IsLive(*light), c.live);
        EXPECT_EQ(IsLive(*renderer), c.live);
        EXPECT_EQ(light->slotIndex_, 0);
        EXPECT_EQ(renderer->slot, 0);
    }
    object->isActive = true;
    light->isEnabled = true;
    PointLight unattached;
    EXPECT_FALSE(IsLive(unattached)) << "no owner";
    GameObject::Destroy(object);
}

} // namespace
