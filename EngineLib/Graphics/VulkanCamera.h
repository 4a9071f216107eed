#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/VulkanTextureData.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>

class GameObject;
class VulkanTexture;

// The component that makes a game object a viewpoint. A registered camera holds one of the renderer's four camera
// slots and, through it, the slot's ten render targets (T0 to T9) its passes draw into and the slot's skybox cube.
// The camera keeps no view matrix: each frame the view is built from the object's world position and the camera's
// forward, up and right vectors, and the projection from GetProjectionMatrix.
class VulkanCamera : public Component {
    PROPERTY_CLASS(VulkanCamera);
    COMPONENT_TYPE(VulkanCamera);

public:
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kTargetCount = 10;
    // The skybox cube of camera slot k is ExtraTextureSlots[kFirstCubeRecord + k].
    static constexpr int32_t kFirstCubeRecord = 8;
    static constexpr uint32_t kSkyboxSide = 512;
    // The texture slots a skybox face may name.
    static constexpr int32_t kTextureSlotCount = 1323;
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

    // The targets in slot order and what each is for.
    enum Target : int32_t {
        Position = 0,   // T0, G-buffer position
        Normal = 1,     // T1, G-buffer normal
        Albedo = 2,     // T2, G-buffer albedo
        Emissive = 3,   // T3, emissive and glow source
        FirstBlur = 4,  // T4, half size
        SecondBlur = 5, // T5, half size
        SSAO = 6,       // T6, half size
        SSAOBlur = 7,   // T7
        Depth = 8,      // T8, camera depth
        Lit = 9,        // T9, the lit image
    };

    // How one target is made.
    struct TargetKind {
        VkFormat format; // VK_FORMAT_UNDEFINED: the depth format of the device
        bool half;
        VkImageUsageFlags usage;
        VkImageAspectFlags aspect;
        VkImageLayout layout; // left in this layout after creation
    };
    static const std::array<TargetKind, kTargetCount> &TargetKinds();
    // The half extent: each side as a float times 0.5, truncated.
    static VkExtent2D HalfExtent(VkExtent2D full);

    // The target records of every camera slot, T0 to T9 each; they belong to the slot, not to a camera.
    static inline std::array<std::array<VulkanImage, kTargetCount>, kSlotCount> SlotTargets;
    // The hidden "Editor Camera" object the renderer makes at start-up, and its camera; the camera is cleared when
    // it is destroyed.
    static inline GameObject *EditorObject = nullptr;
    static inline VulkanCamera *Editor = nullptr;

    float zoom = 1.0f; // stored and written, not read by the renderer
    float fov = 45.0f; // vertical, degrees
    float nearPlane = 1.0f;
    float farPlane = 100.0f;
    int32_t sortingOrder = -1; // on-screen composition order, smaller first
    Vector3D controllerVector{0.0f, 0.0f, 0.0f};
    Vector3D forward{0.0f, 0.0f, 1.0f};
    Vector3D up{0.0f, 1.0f, 0.0f};
    Vector3D right{1.0f, 0.0f, 0.0f};
    bool clearWithSkybox = false;
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color ambientColor{0.2f, 0.2f, 0.2f, 0.2f};
    VulkanTexture *skyboxCube = nullptr;
    // Skybox faces +X, -X, +Y, -Y, +Z, -Z as texture slots; kNoTexture for none.
    VulkanTextureData indexRight{kNoTexture};
    VulkanTextureData indexLeft{kNoTexture};
    VulkanTextureData indexTop{kNoTexture};
    VulkanTextureData indexBottom{kNoTexture};
    VulkanTextureData indexFront{kNoTexture};
    VulkanTextureData indexBack{kNoTexture};
    bool renderEnabled = true;
    Vector2D ratioPosition{0.0f, 0.0f};   // left-top corner, fractions of the screen
    Vector2D ratioDimensions{1.0f, 1.0f}; // size, fractions of the screen
    Vector2D scissorPosition{0.0f, 0.0f};
    Vector2D scissorSize{1.0f, 1.0f};
    std::array<VulkanImage *, kTargetCount> targets{};
    std::array<int32_t, 6> appliedFaces{-1, -1, -1, -1, -1, -1};
    int32_t slot = -1;

    VulkanCamera();
    // Copies everything but what belongs to a slot: the copy has no slot, no targets, no cube, renders, and has
    // the full scissor rectangle and no applied faces.
    VulkanCamera(const VulkanCamera &source);
    ~VulkanCamera() override;

    void OnLoad() override;
    void OnInstantiate() override;

    // Takes a camera slot when the camera holds none, then binds the slot's targets; nothing more when all four
    // slots are taken.
    void Register();
    // Points the targets and the cube at the slot's records and counts them as camera memory. Nothing without a
    // slot.
    void BindTargets();
    // (Re)creates the ten images and views at the swap-chain extent.
    void CreateTargets(VkExtent2D extent);
    // Destroys the ten images; with clearPointers also forgets them. Nothing without bound targets.
    void ReleaseTargets(bool clearPointers);
    // Rebuilds the skybox cube from the six face slots.
    void RebuildSkybox();
    Matrix4x4 GetProjectionMatrix() const;

    // The six face slots in layer order (right, left, top, bottom, front, back).
    std::array<int32_t, 6> FaceSlots() const;
    // The view of one of the slot's targets for a descriptor; the fallback view when the slot holds no camera,
    // the camera has no slot, or the target has no image yet.
    static VkImageView TargetView(int32_t cameraSlot, int32_t target, VkImageView fallback);
};

template <> struct ObjectRefLookup<VulkanCamera> : ComponentRefLookup<VulkanCamera> {};
