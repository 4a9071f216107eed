#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/VulkanMaterialGraphData.h"
#include "EngineLib/Properties/VulkanMeshData.h"
#include "EngineLib/Properties/VulkanTextureData.h"

#include <cstdint>

// Makes its object draw a mesh of the mesh registry with five texture slots (or a material graph), an emissive
// colour, an opacity and a texture tiling and offset. It draws nothing itself: it takes a slot in the renderer's
// mesh-renderer registry when it loads, and the renderer reads its fields every frame. It also runs the opacity fade
// that game code starts by writing the fade fields.
class VulkanRenderer : public Component {
    PROPERTY_CLASS(VulkanRenderer);
    COMPONENT_TYPE(VulkanRenderer);

public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int32_t kSlotCount = 2048;

    VulkanTextureData indexTexture{kNone};
    VulkanTextureData indexNormal{kNone};
    VulkanTextureData indexEmissive{kNone};
    VulkanTextureData indexMetallic{kNone};
    VulkanTextureData indexRoughness{kNone};
    VulkanMeshData indexMesh{kNone};
    // The upper half zero: the low 32 bits all set mean no graph.
    VulkanMaterialGraphData indexMaterialGraph{kNone};
    bool castShadows = false;
    Color colorEmissive{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity = 1.0f;
    Vector2D tiling{1.0f, 1.0f};
    Vector2D offset{0.0f, 0.0f};
    // The mesh-renderer slot; -1 while none is held.
    int32_t slot = -1;
    // A one-shot request to build the mesh's bone objects (editor updates only).
    bool reconstruct = false;
    bool fadeActive = false;
    float fadeStart = 0.0f;
    float fadeTarget = 0.0f;
    float fadeDuration = 0.0f;
    float fadeRemaining = 0.0f;

    VulkanRenderer();
    // Every property copied; the copy holds no slot, has no bone request and no fade.
    VulkanRenderer(const VulkanRenderer &source);
    // Gives the slot back.
    ~VulkanRenderer() override;

    void OnLoad() override;
    void OnInstantiate() override;
    // Advances the opacity fade.
    void OnUpdate() override;
    // Builds the bone objects once when asked to.
    void OnEditorUpdate() override;

    // Takes a mesh-renderer slot when the component holds none; stays at -1 when the registry is full.
    void RegisterWithRenderer();
    // Starts a fade from the current opacity to target over seconds of scaled time.
    void StartFade(float target, float seconds);
};

template <> struct ObjectRefLookup<VulkanRenderer> : ComponentRefLookup<VulkanRenderer> {};
