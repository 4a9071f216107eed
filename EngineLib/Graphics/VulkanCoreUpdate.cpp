// The per-frame gather: once per frame, after the game's update and before the draw, the registered cameras,
// renderers, lights, particle systems, sprites, texts, lines and trails are read into the frame records that the
// next DrawFrame uploads and draws.
#include "EngineLib/Graphics/VulkanCore.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Frustum.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/MemoryUsageTable.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/RenderLiveness.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <vector>

namespace {

using Records = VulkanFrameRecords;

// The key that prints the texture usage line ('T').
constexpr int kUsageKey = 84;
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// What the gather keeps between its steps: the frusta of the cameras gathered this frame, the bone matrices
// written so far and the texture slots the drawn renderers, particles and sprites name (for the usage line).
struct GatherState {
    std::vector<Frustum> frustums;
    uint32_t boneCount = 0;
    std::bitset<VulkanTexture::kSlotCount> texturesInUse;
};

GatherState &State() {
    static GatherState state;
    return state;
}

void MarkTexture(uint32_t slot) {
    if (slot < static_cast<uint32_t>(VulkanTexture::kSlotCount)) {
        State().texturesInUse.set(slot);
    }
}

// The world position of a component's object; the origin without a transform.
Vector3D WorldPosition(Component &component) {
    Transform *transform = component.GetTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3D(0.0f, 0.0f, 0.0f);
}

Matrix4x4 WorldMatrix(Component &component) {
    Transform *transform = component.GetTransform();
    return transform != nullptr ? transform->GetWorldMatrix() : Matrix4x4();
}

// Appends a record while its array has room; the arrays are sized for their registries, so room runs out only
// before start-up has allocated them.
template <class Record> Record *NextRecord(std::vector<Record> &records, uint32_t &count) {
    if (count >= records.size()) {
        return nullptr;
    }
    return &records[count++];
}

// The first component of the owner that is a T, in list order; null when there is none.
template <class T> T *FirstOfKind(Component &component) {
    GameObject *owner = component.owner_.Get();
    if (owner == nullptr) {
        return nullptr;
    }
    for (Component *candidate : owner->components_) {
        if (T *found = dynamic_cast<T *>(candidate)) {
            return found;
        }
    }
    return nullptr;
}

// Step 1: counts and lists empty; each mesh's instance lists emptied with their capacity kept.
void ResetRecords() {
    Records::ResetCounts();
    Records::GlowDrawOrder.clear();
    Records::SceneDrawOrder.clear();
    for (auto &[mesh, instances] : Records::MeshInstances) {
        instances.clear();
        Records::ShadowCasterInstances[mesh].clear();
    }
}

// Step 4: the four camera slots.
void GatherCameras() {
    GatherState &state = State();
    state.frustums.clear();
    for (int32_t i = 0; i < VulkanCamera::kSlotCount; ++i) {
        CameraSlot &record = Records::CameraSlots[static_cast<size_t>(i)];
        record.valid = 0;
        VulkanCamera *camera = VulkanCore::Cameras.slots[static_cast<size_t>(i)];
        if (camera == nullptr || !IsLive(*camera) || !camera->renderEnabled) {
            continue;
        }
        const Vector3D position = WorldPosition(*camera);
        record.ambientColor = camera->ambientColor;
        record.clearColor = camera->clearColor;
        record.position = position;
        record.ratioPosition = camera->ratioPosition;
        record.ratioDimensions = camera->ratioDimensions;
        record.scissorPosition = camera->scissorPosition;
        record.scissorDimensions = camera->scissorSize;
        record.SetScreenSize(ScreenSize.x, ScreenSize.y);
        record.slotIndex = i;
        record.clearWithSkybox = camera->clearWithSkybox ? 1 : 0;
        record.valid = 1;
        record.editorCamera = VulkanCore::EditorCamera != nullptr && VulkanCore::EditorCameraObject != nullptr &&
                                      VulkanCore::EditorCameraObject->isActive
                                  ? 1
                                  : 0;
        record.sortingOrder = camera->sortingOrder;
        const ::CameraFramebuffers &framebuffers = VulkanCore::CameraSlotFramebuffers[static_cast<size_t>(i)];
        record.framebuffers = {framebuffers.gBuffer,    framebuffers.lightingLoad, framebuffers.firstBlur,
                               framebuffers.secondBlur, framebuffers.lighting,     framebuffers.ssao,
                               framebuffers.ssaoBlur};

        // A skybox whose faces changed since the last rebuild is rebuilt by the next frame.
        if (camera->clearWithSkybox && camera->FaceSlots() != camera->appliedFaces) {
            VulkanCore::RebuildRequested = true;
        }

        const Matrix4x4 view = Matrix4x4::ViewMatrix(position, camera->forward, camera->up, camera->right);
        const Matrix4x4 projection = camera->GetProjectionMatrix();
        Records::CameraStaging.SetCamera(i, view, projection);
        // The frustum is built from the projection as the engine computes it, before the uniform's Y flip.
        state.frustums.push_back(Frustum::FromMatrices(projection.Transposed(), view.Transposed()));
    }
}

// A sphere is visible when it lies inside every plane of at least one frustum; touching a plane from outside
// (a distance of exactly -radius) counts as outside.
bool Visible(const Vector3D &p, float radius, const std::vector<Frustum> &frustums) {
    for (const Frustum &frustum : frustums) {
        bool inside = true;
        for (const float(&plane)[4] : frustum.planes) {
            if (!(plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3] > -radius)) {
                inside = false;
                break;
            }
        }
        if (inside) {
            return true;
        }
    }
    return false;
}

// The renderer's five texture slots, or those of its material graph's preview.
std::array<int32_t, 5> TexturesOf(const VulkanRenderer &renderer) {
    if (renderer.indexMaterialGraph.graphUid != VulkanRenderer::kNone) {
        return VulkanCore::MaterialPreviews[renderer.indexMaterialGraph.graphUid].textureIndices;
    }
    return {static_cast<int32_t>(renderer.indexTexture.textureIndex),
            static_cast<int32_t>(renderer.indexNormal.textureIndex),
            static_cast<int32_t>(renderer.indexEmissive.textureIndex),
            static_cast<int32_t>(renderer.indexMetallic.textureIndex),
            static_cast<int32_t>(renderer.indexRoughness.textureIndex)};
}

// The bone offset of a renderer: its first Animator, when enabled and posing, writes its pose from the current
// bone count on; -1 when the renderer is not skinned this frame.
int32_t SkinBones(VulkanRenderer &renderer, int32_t mesh) {
    Animator *animator = FirstOfKind<Animator>(renderer);
    if (animator == nullptr || !animator->isEnabled) {
        return -1;
    }
    const std::vector<Matrix4x4> &pose = animator->ComputePose();
    if (pose.empty()) {
        return -1;
    }
    uint32_t &boneCount = State().boneCount;
    // Past the bone matrices' end an instance would read outside them: it is drawn unskinned.
    if (boneCount >= BoneMatrices::kCount) {
        return -1;
    }
    const int32_t offset = static_cast<int32_t>(boneCount);
    VulkanCore::WriteBoneMatrices(pose, mesh, boneCount);
    return offset;
}

// Step 6: the visible mesh renderers into the per-mesh instance lists.
void GatherRenderers() {
    GatherState &state = State();
    if (state.frustums.empty()) {
        return;
    }
    for (const int32_t slot : VulkanCore::Renderers.usedSlots) {
        VulkanRenderer *renderer = VulkanCore::Renderers.slots[static_cast<size_t>(slot)];
        if (renderer == nullptr || !IsLive(*renderer) || renderer->indexMesh.meshIndex == kNoIndex) {
            continue;
        }
        const int32_t mesh = static_cast<int32_t>(renderer->indexMesh.meshIndex);
        Transform *transform = renderer->GetTransform();
        const Vector3D position = transform != nullptr ? transform->GetPosition() : Vector3D(0.0f, 0.0f, 0.0f);
        const Vector3D scale = transform != nullptr ? transform->GetScale() : Vector3D(1.0f, 1.0f, 1.0f);
        const bool inTable = renderer->indexMesh.meshIndex < static_cast<uint32_t>(MeshSlots.size());
        const float meshRadius = inTable ? MeshSlots[static_cast<size_t>(mesh)].boundingRadius : 0.0f;
        // A mirrored axis is as large as its size: the scale's sign does not shrink the sphere.
        const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        if (!Visible(position, meshRadius * largest, state.frustums)) {
            continue;
        }
        for (const VulkanTextureData *texture :
             {&renderer->indexTexture, &renderer->indexNormal, &renderer->indexEmissive, &renderer->indexMetallic,
              &renderer->indexRoughness}) {
            MarkTexture(texture->textureIndex);
        }
        const std::array<int32_t, 5> textures = TexturesOf(*renderer);

        InstanceRecord record;
        record.model = (transform != nullptr ? transform->GetWorldMatrix() : Matrix4x4()).Transposed();
        record.baseColour = Color(1.0f, 1.0f, 1.0f, renderer->opacity);
        record.colorEmissive = renderer->colorEmissive;
        record.tiling = renderer->tiling;
        record.offset = renderer->offset;
        record.albedoTexture = textures[0];
        record.normalTexture = textures[1];
        record.emissiveTexture = textures[2];
        record.metallicTexture = textures[3];
        record.roughnessTexture = textures[4];
        record.boneOffset = SkinBones(*renderer, mesh);
        record.rendererSlot = slot;
        record.reserved = 0;
        Records::MeshInstances[mesh].push_back(record);
        if (renderer->castShadows) {
            Records::ShadowCasterInstances[mesh].push_back(record);
        }
    }
}

// Step 8: the directional light of slot 0.
void GatherDirectionalLight() {
    DirectionalLight *light = VulkanCore::DirectionalLights.slots[0];
    if (light == nullptr || !IsLive(*light)) {
        return;
    }
    Transform *transform = light->GetTransform();
    const Vector3D position = transform != nullptr ? transform->GetPosition() : Vector3D(0.0f, 0.0f, 0.0f);
    const Vector3D forward = transform != nullptr ? transform->GetForward() : Vector3D(0.0f, 0.0f, 1.0f);
    const Vector3D up = transform != nullptr ? transform->GetUp() : Vector3D(0.0f, 1.0f, 0.0f);
    const Vector3D unitX = transform != nullptr ? -transform->GetRight() : Vector3D(1.0f, 0.0f, 0.0f);

    DirectionalLightBlock &block = Records::LightsStaging.directional;
    block.position = position;
    block.colour = light->color;
    block.forward = forward;
    block.intensity = light->intensity;
    Matrix4x4 axes;
    const Vector3D columns[3] = {unitX, up, -forward};
    for (int c = 0; c < 3; ++c) {
        axes.m[0][c] = columns[c].x;
        axes.m[1][c] = columns[c].y;
        axes.m[2][c] = columns[c].z;
    }
    axes.SetTranslation(position);
    block.view = axes.InverseRigid().Transposed();
    block.projection = Records::DirectionalShadowProjection;
    block.present = 1;

    if (DirectionalShadowRecord *record = NextRecord(Records::DirectionalShadow, Records::Counts.directionalShadow)) {
        record->framebuffer = VulkanCore::DirectionalShadowTargets[0].framebuffer;
        record->position = position;
        record->forward = forward;
        record->up = up;
        record->right = unitX;
        record->castShadows = light->castShadows ? 1 : 0;
    }
}

// Step 9.
void GatherPointLights() {
    for (const int32_t slot : VulkanCore::PointLights.usedSlots) {
        PointLight *light = VulkanCore::PointLights.slots[static_cast<size_t>(slot)];
        if (light == nullptr || !IsLive(*light)) {
            continue;
        }
        if (PointLightRecord *record = NextRecord(Records::PointLights, Records::Counts.pointLights)) {
            record->colour = light->color;
            record->position = WorldPosition(*light);
            record->range = light->range;
            record->intensity = light->intensity;
        }
    }
}

// Step 10: plain and god-ray spot lights; every gathered one fills its slot's block of the lights uniform.
void GatherSpotLights() {
    for (const int32_t slot : VulkanCore::SpotLights.usedSlots) {
        SpotLight *light = VulkanCore::SpotLights.slots[static_cast<size_t>(slot)];
        if (light == nullptr || !IsLive(*light)) {
            continue;
        }
        SpotLightRecord *record = light->enableGodRays
                                      ? NextRecord(Records::GodRaySpotLights, Records::Counts.godRaySpotLights)
                                      : NextRecord(Records::SpotLights, Records::Counts.spotLights);
        if (record == nullptr) {
            continue;
        }
        Transform *transform = light->GetTransform();
        const Vector3D position = transform != nullptr ? transform->GetPosition() : Vector3D(0.0f, 0.0f, 0.0f);
        const Vector3D rotation = transform != nullptr ? transform->GetRotation() : Vector3D(0.0f, 0.0f, 0.0f);
        float inner = 0.0f;
        float outer = 0.0f;
        // Asked first: a changed angle or range rebuilds the cone that the record copies.
        light->GetCutOffs(inner, outer);
        record->coneVertices = light->coneVertexBuffer_;
        record->coneIndices = light->coneIndexBuffer_;
        record->model = (Matrix4x4::Translation(position) * Matrix4x4::FromEuler(rotation)).Transposed();
        record->colour = light->color;
        record->innerCutOff = inner;
        record->outerCutOff = outer;
        record->intensity = light->intensity;
        record->range = light->range;
        record->coneIndexCount = static_cast<uint32_t>(light->coneIndices_.size());
        light->GetShadowMatrices(record->shadowProjection, record->shadowView);
        record->castShadows = light->castShadows ? 1 : 0;
        record->shadowFramebuffer = VulkanCore::SpotShadowTargets[static_cast<size_t>(slot)].framebuffer;
        record->slot = slot;

        SpotLightBlock &block = Records::LightsStaging.spots[slot];
        block.view = record->shadowView;
        block.projection = record->shadowProjection;
        block.marchCount = light->marchCount;
        block.marchDistance = light->marchDistance;
        block.marchFactor = light->marchFactor;
        block.marchExponent = light->marchExponent;
    }
}

// Step 11: playing particle systems with a mapped instance buffer; the record carries the mapping, whose pool the
// upload copies into the slot's buffer of the image.
void GatherParticles() {
    for (const int32_t slot : VulkanCore::ParticleSystems.usedSlots) {
        ParticleSystem *system = VulkanCore::ParticleSystems.slots[static_cast<size_t>(slot)];
        if (system == nullptr || system->instanceMapping == nullptr || !IsLive(*system) || !system->playing) {
            continue;
        }
        ParticleDrawRecord *record = system->isEmissive
                                         ? NextRecord(Records::GlowParticles, Records::Counts.glowParticles)
                                         : NextRecord(Records::SceneParticles, Records::Counts.sceneParticles);
        if (record == nullptr) {
            continue;
        }
        record->model = WorldMatrix(*system).Transposed();
        record->indexTexture = static_cast<int32_t>(system->indexTexture.textureIndex);
        record->indexMesh = static_cast<int32_t>(system->indexMesh.meshIndex);
        record->billboardType = system->billboardType.value;
        record->slot = slot;
        record->instances = system->instanceMapping;
        MarkTexture(system->indexTexture.textureIndex);
    }
}

// The first sprite animator of the sprite's object, while it is enabled, gives the frame's cell and, while its clip
// is set and resolves, the clip's sheet.
void ApplySpriteAnimator(Component &sprite, SpriteDrawRecord &record) {
    SpriteAnimator *animator = FirstOfKind<SpriteAnimator>(sprite);
    if (animator == nullptr || !animator->isEnabled) {
        return;
    }
    animator->GetFrameUV(record.uvOffset, record.uvSize);
    if (const SpriteAnimation *clip = animator->Clip()) {
        record.textureIndex = static_cast<int32_t>(clip->textureID);
        MarkTexture(clip->textureID);
    }
}

// Step 12.
void GatherSprites() {
    for (const int32_t slot : VulkanCore::SpriteRenderers.usedSlots) {
        SpriteRenderer *renderer = VulkanCore::SpriteRenderers.slots[static_cast<size_t>(slot)];
        if (renderer == nullptr || !IsLive(*renderer)) {
            continue;
        }
        uint32_t &count = renderer->isEmissive ? Records::Counts.glowSprites : Records::Counts.sceneSprites;
        const int32_t index = static_cast<int32_t>(count);
        SpriteDrawRecord *record =
            NextRecord(renderer->isEmissive ? Records::GlowSprites : Records::SceneSprites, count);
        if (record == nullptr) {
            continue;
        }
        record->model = WorldMatrix(*renderer).Transposed();
        record->colour = renderer->color;
        record->uvSize = renderer->uvSize;
        record->uvOffset = renderer->uvOffset;
        record->cutoffX = renderer->cutoffX;
        record->cutoffY = renderer->cutoffY;
        record->textureIndex = static_cast<int32_t>(renderer->indexSprite.textureIndex);
        MarkTexture(renderer->indexSprite.textureIndex);
        record->screenSpace = renderer->worldSpace ? 0 : 1;
        record->sortingOrder = renderer->sortingOrder;
        record->fillScreen = renderer->fillScreen ? 1 : 0;
        ApplySpriteAnimator(*renderer, *record);
        (renderer->isEmissive ? Records::GlowDrawOrder : Records::SceneDrawOrder)
            .push_back({DrawOrderEntry::Sprite, renderer->sortingOrder, index, 0});
    }
}

// Step 13: each live font renderer's text laid out into its font for this frame.
void GatherTexts() {
    static TextDrawRequest request;
    for (const int32_t slot : VulkanCore::FontRenderers.usedSlots) {
        FontRenderer *renderer = VulkanCore::FontRenderers.slots[static_cast<size_t>(slot)];
        if (renderer == nullptr || !IsLive(*renderer)) {
            continue;
        }
        renderer->GetDrawRecord(request);
        // Only a loaded font draws and empties its arrays each frame: a text for an empty font slot is dropped.
        if (request.fontIndex >= static_cast<uint32_t>(FontSlots.size()) ||
            FontSlots[request.fontIndex].slotIndex < 0) {
            continue;
        }
        const int32_t text = FontSlots[request.fontIndex].BuildText(request);
        if (text < 0) {
            // A text longer than a font's buffers hold is never drawn; say so once per component.
            if (!renderer->refusalReported_ && !request.text.empty()) {
                renderer->refusalReported_ = true;
                GameObject *owner = renderer->owner_.Get();
                Output::Stream() << "Text of " << request.text.size() << " characters on \""
                                 << (owner != nullptr ? owner->name_ : std::string()) << "\" does not fit font "
                                 << request.fontIndex << "; it is not drawn" << std::endl;
            }
            continue;
        }
        (request.isEmissive != 0 ? Records::GlowDrawOrder : Records::SceneDrawOrder)
            .push_back({DrawOrderEntry::Text, request.sortingOrder, text, static_cast<int32_t>(request.fontIndex)});
    }
}

// Step 14: smaller sorting orders first, and on a tie sprites before texts.
void SortDrawOrder() {
    const auto before = [](const DrawOrderEntry &a, const DrawOrderEntry &b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.kind < b.kind;
    };
    std::sort(Records::GlowDrawOrder.begin(), Records::GlowDrawOrder.end(), before);
    std::sort(Records::SceneDrawOrder.begin(), Records::SceneDrawOrder.end(), before);
}

// Step 15: ten vertices per segment of the line's tube, over the points the line draws (at most 64).
void GatherLines() {
    for (const int32_t slot : VulkanCore::LineRenderers.usedSlots) {
        LineRenderer *renderer = VulkanCore::LineRenderers.slots[static_cast<size_t>(slot)];
        if (renderer == nullptr || !IsLive(*renderer) || renderer->points.empty()) {
            continue;
        }
        if (LineDrawRecord *record = NextRecord(Records::Lines, Records::Counts.lines)) {
            record->vertexBuffer = renderer->vertexBuffer;
            record->vertexCount = LineRenderer::kVerticesPerSegment * (renderer->DrawnPointCount() - 1);
            record->fadeScreen = renderer->fadeScreen ? 1 : 0;
            record->fadeScreenFactor = renderer->fadeScreenFactor;
        }
    }
}

// Step 16: two vertices per trail point (also in a frame whose vertices were not rebuilt: one point gives two
// vertices, which make no triangle).
void GatherTrails() {
    for (const int32_t slot : VulkanCore::TrailRenderers.usedSlots) {
        TrailRenderer *renderer = VulkanCore::TrailRenderers.slots[static_cast<size_t>(slot)];
        if (renderer == nullptr || !IsLive(*renderer) || renderer->trailPoints.empty()) {
            continue;
        }
        if (TrailDrawRecord *record = NextRecord(Records::Trails, Records::Counts.trails)) {
            record->vertexBuffer = renderer->vertexBuffer;
            record->vertexCount =
                2 * static_cast<uint64_t>(std::min(renderer->trailPoints.size(), TrailRenderer::kMaxPoints));
            record->indexTexture = static_cast<int32_t>(renderer->indexTexture.textureIndex);
        }
    }
}

// Step 18: on the T key's press, the share of the texture memory that this frame's textures take.
void ReportTextureUsage() {
    if (!Input::InputActive || !Input::KeyWentDown(kUsageKey)) {
        return;
    }
    const GatherState &state = State();
    uint64_t used = 0;
    for (size_t slot = 0; slot < state.texturesInUse.size(); ++slot) {
        if (state.texturesInUse.test(slot) && slot < TextureSlots.size()) {
            used += TextureSlots[slot].memory.size;
        }
    }
    const uint64_t total = MemoryUsageTable::Get(static_cast<int32_t>(VulkanMemoryUsage::Texture)).bytes;
    // Without texture memory nothing is in use.
    const double percent = total == 0 ? 0.0 : 100.0 * static_cast<double>(used) / static_cast<double>(total);
    Output::Stream() << std::setw(20) << "Usage (Percent): " << std::setw(20) << percent << std::endl;
}

} // namespace

void VulkanCore::Update() {
    CallTrace::Note("VulkanCore::Update");
    GatherState &state = State();
    // 1. Reset.
    ResetRecords();
    // 2. Outside the editor the editor camera never draws.
    if (EditorMode == 0 && EditorCamera != nullptr) {
        EditorCamera->renderEnabled = false;
    }
    // 3. Released buffers go once no frame that may use them is pending.
    VulkanBuffer::DestroyReleased();
    // 4. Cameras; 5.
    GatherCameras();
    state.texturesInUse.reset();
    state.boneCount = 0;
    // 6. Mesh renderers; 7. to 10. lights.
    GatherRenderers();
    std::memset(static_cast<void *>(&Records::LightsStaging), 0, sizeof(LightsUniform));
    GatherDirectionalLight();
    GatherPointLights();
    GatherSpotLights();
    // 11. to 16.
    GatherParticles();
    GatherSprites();
    GatherTexts();
    SortDrawOrder();
    GatherLines();
    GatherTrails();
    // 17. Settings.
    Records::SettingsStaging = SettingsUniform::FromSettings(GraphicsSettings::Live());
    // 18.
    ReportTextureUsage();
}
