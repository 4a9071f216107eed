/*
 * Gives a camera component its renderer slot and manages the images that belong to that slot.
 * Register obtains the slot and BindTargets points the camera at the slot's static image records;
 * CreateTargets and ReleaseTargets work through those pointers and do nothing until they are
 * bound. RebuildSkybox fills the slot's cube from six texture slots. The destructor undoes this,
 * and a copied camera starts without a slot. TargetView reads the static records directly, and the
 * Input functions at the end turn a camera into plain values for mouse rays.
 */
#include "EngineLib/Graphics/VulkanCamera.h"

#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Graphics/VulkanDefaultImages.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanScreen.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"

#include <cmath>

// clang-format off
PROPERTY_TABLE(VulkanCamera,
    PROPERTY_BASE(Component),
    PROPERTY(zoom).Text("Zoom amount"),
    PROPERTY(fov).Text("Field of view"),
    PROPERTY(nearPlane).Text("Near plane of camera"),
    PROPERTY(farPlane).Text("Far plane of camera"),
    PROPERTY(sortingOrder).Text("Sorting order"),
    PROPERTY(ratioPosition).Text("% of the screen in which the camera starts from"),
    PROPERTY(ratioDimensions).Text("% of the screen in which the camera take up"),
    PROPERTY(clearWithSkybox).Text("Clear Using Skybox"),
    PROPERTY(ambientColor).Text("Ambient Light Color"),
    PROPERTY(clearColor).Text("Clear Color"),
    PROPERTY(indexRight).Text("X +ve Texture"),
    PROPERTY(indexLeft).Text("X -ve Texture"),
    PROPERTY(indexTop).Text("Y +ve Texture"),
    PROPERTY(indexBottom).Text("Y -ve Texture"),
    PROPERTY(indexFront).Text("Z +ve Texture"),
    PROPERTY(indexBack).Text("Z -ve Texture"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(VulkanCamera)

namespace {

constexpr VkImageUsageFlags kColourUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkImageAspectFlags kColour = VK_IMAGE_ASPECT_COLOR_BIT;
constexpr VkFormat kSkyboxFormat = VK_FORMAT_BC3_SRGB_BLOCK;

// One null pointer is enough to count as unbound: BindTargets sets all ten and
// ReleaseTargets(true) clears all ten, so a partly filled array is not a normal state.
bool Bound(const VulkanCamera &camera) {
    for (const VulkanImage *target : camera.targets) {
        if (target == nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

const std::array<VulkanCamera::TargetKind, VulkanCamera::kTargetCount> &VulkanCamera::TargetKinds() {
    // The position of an entry is its Target number, so the order must follow the enum. The
    // entries marked half, 4 to 6, are the ones CreateTargets lists by name when it stores the
    // sizes, and both places must agree.
    static const std::array<TargetKind, kTargetCount> kinds = {{
        {VK_FORMAT_R32G32B32A32_SFLOAT, false, kColourUsage | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, kColour, kRead},
        {VK_FORMAT_R8G8B8A8_SNORM, false, kColourUsage, kColour, kRead},
        {VK_FORMAT_B8G8R8A8_SRGB, false, kColourUsage, kColour, kRead},
        {VK_FORMAT_B8G8R8A8_UNORM, false, kColourUsage, kColour, kRead},
        {VK_FORMAT_B8G8R8A8_UNORM, true, kColourUsage, kColour, kRead},
        {VK_FORMAT_B8G8R8A8_UNORM, true, kColourUsage, kColour, kRead},
        {VK_FORMAT_B8G8R8A8_UNORM, true, kColourUsage, kColour, kRead},
        {VK_FORMAT_B8G8R8A8_UNORM, false, kColourUsage, kColour, kRead},
        {VK_FORMAT_UNDEFINED, false, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
         VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL},
        // The camera's lit image can also be copied out (a read-back of what the camera sees).
        {VK_FORMAT_B8G8R8A8_UNORM, false, kColourUsage | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, kColour, kRead},
    }};
    return kinds;
}

VkExtent2D VulkanCamera::HalfExtent(VkExtent2D full) {
    // An odd side rounds down: 1921 x 1081 gives 960 x 540.
    return {static_cast<uint32_t>(static_cast<float>(full.width) * 0.5f),
            static_cast<uint32_t>(static_cast<float>(full.height) * 0.5f)};
}

VulkanCamera::VulkanCamera() = default;

// Members missing from this list take their in-class defaults. Copying slot as well would make two
// cameras claim the same images, so the copy gets slot -1 and has to go through Register.
VulkanCamera::VulkanCamera(const VulkanCamera &source)
    : Component(source), zoom(source.zoom), fov(source.fov), nearPlane(source.nearPlane), farPlane(source.farPlane),
      sortingOrder(source.sortingOrder), controllerVector(source.controllerVector), forward(source.forward),
      up(source.up), right(source.right), clearWithSkybox(source.clearWithSkybox), clearColor(source.clearColor),
      ambientColor(source.ambientColor), indexRight(source.indexRight), indexLeft(source.indexLeft),
      indexTop(source.indexTop), indexBottom(source.indexBottom), indexFront(source.indexFront),
      indexBack(source.indexBack), ratioPosition(source.ratioPosition), ratioDimensions(source.ratioDimensions) {}

VulkanCamera::~VulkanCamera() {
    SlotRegistry<VulkanCamera, kSlotCount> &cameras = VulkanSlotRegistries::Cameras;
    if (slot >= 0 && slot < kSlotCount) {
        // The registry entry separates a placed camera from one that has a slot number but is
        // still queued.
        if (cameras.slots[static_cast<size_t>(slot)] == this) {
            if (VulkanDevice::Device != VK_NULL_HANDLE) {
                // Submitted frames may still be using the slot's images, so the device must be
                // idle before they are destroyed.
                vkDeviceWaitIdle(VulkanDevice::Device);
            }
            if (VulkanCamera::Editor == this) {
                VulkanCamera::Editor = nullptr;
            }
            ReleaseTargets(true);
            // The slot's skybox cube goes too, so that nothing of the camera stays counted; the next camera in the
            // slot gets a fresh cube from the rebuild its registration asks for.
            if (skyboxCube != nullptr) {
                // The qualified name runs the image part alone, passing over any Destroy of
                // VulkanTexture itself.
                skyboxCube->VulkanImage::Destroy();
                skyboxCube = nullptr;
            }
            cameras.Release(slot);
            VulkanScreen::RebuildRequested = true;
        } else {
            // Registered but not placed yet: the queue must not place a destroyed camera, and the slot goes back.
            cameras.CancelPending(this, slot);
            if (VulkanCamera::Editor == this) {
                VulkanCamera::Editor = nullptr;
            }
        }
    }
    // Also reached after CancelPending, where BindTargets may have set the pointers. They are
    // dropped without destroying anything, as the records belong to the slot.
    if (slot >= 0) {
        slot = -1;
        targets.fill(nullptr);
    }
}

void VulkanCamera::OnLoad() {
    Register();
}

void VulkanCamera::OnInstantiate() {
    Register();
}

void VulkanCamera::Register() {
    // A camera that already has a slot keeps it, so OnLoad followed by OnInstantiate does not take
    // a second one.
    if (slot < 0) {
        slot = VulkanSlotRegistries::RegisterCamera(this);
        if (slot < 0) {
            return;
        }
    }
    BindTargets();
}

void VulkanCamera::BindTargets() {
    if (slot < 0 || slot >= kSlotCount) {
        return;
    }
    std::array<VulkanImage, kTargetCount> &records = SlotTargets[static_cast<size_t>(slot)];
    for (int32_t i = 0; i < kTargetCount; ++i) {
        targets[static_cast<size_t>(i)] = &records[static_cast<size_t>(i)];
        records[static_cast<size_t>(i)].memory.category = VulkanMemoryUsage::Camera;
    }
    skyboxCube = &ExtraTextureSlots[static_cast<size_t>(kFirstCubeRecord + slot)];
    skyboxCube->memory.category = VulkanMemoryUsage::Camera;
}

void VulkanCamera::CreateTargets(VkExtent2D extent) {
    if (!Bound(*this)) {
        return;
    }
    // The targets are made and destroyed together, so the first one speaks for the whole set. The
    // pointers are kept because the loop below writes through them.
    if (targets[0]->image != VK_NULL_HANDLE) {
        ReleaseTargets(false);
    }
    const VkExtent2D half = HalfExtent(extent);
    const VkFormat depthFormat = VulkanUtil::FindSupportedFormat();
    for (int32_t i = 0; i < kTargetCount; ++i) {
        const TargetKind &kind = TargetKinds()[static_cast<size_t>(i)];
        VulkanImage &target = *targets[static_cast<size_t>(i)];
        const VkExtent2D size = kind.half ? half : extent;
        // The depth entry has no fixed format, and the image and its view must use the same one,
        // so it is resolved here for both.
        const VkFormat format = kind.format == VK_FORMAT_UNDEFINED ? depthFormat : kind.format;
        VulkanUtil::CreateImage(target.image, target.memory, size.width, size.height, format, kind.usage, 1);
        VulkanUtil::CreateImageView(target.view, target.image, format, kind.aspect);
        VulkanUtil::TransitionImageLayout(target.image, VK_IMAGE_LAYOUT_UNDEFINED, kind.layout,
                                          {kind.aspect, 0, 1, 0, 1}, VK_NULL_HANDLE, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                          VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    }
    for (VulkanImage *target : targets) {
        target->width = static_cast<int32_t>(extent.width);
        target->height = static_cast<int32_t>(extent.height);
    }
    // With 1920 x 1080 these three end as 960 x 540, replacing the full size stored above.
    for (int32_t i : {FirstBlur, SecondBlur, SSAO}) {
        targets[static_cast<size_t>(i)]->width = static_cast<int32_t>(half.width);
        targets[static_cast<size_t>(i)]->height = static_cast<int32_t>(half.height);
    }
}

void VulkanCamera::ReleaseTargets(bool clearPointers) {
    if (!Bound(*this)) {
        return;
    }
    for (VulkanImage *target : targets) {
        target->Destroy();
    }
    if (clearPointers) {
        targets.fill(nullptr);
    }
}

// kNoTexture, with its 32 bits all set, becomes -1 here, which RebuildSkybox treats as no texture
// and which is also the starting value of appliedFaces.
std::array<int32_t, 6> VulkanCamera::FaceSlots() const {
    return {static_cast<int32_t>(indexRight.textureIndex), static_cast<int32_t>(indexLeft.textureIndex),
            static_cast<int32_t>(indexTop.textureIndex),   static_cast<int32_t>(indexBottom.textureIndex),
            static_cast<int32_t>(indexFront.textureIndex), static_cast<int32_t>(indexBack.textureIndex)};
}

void VulkanCamera::RebuildSkybox() {
    appliedFaces = FaceSlots();
    if (skyboxCube == nullptr) {
        return;
    }
    VulkanTexture &cube = *skyboxCube;
    // The cube record is only an image holder: no texture data or sampler of its own.
    cube.VulkanImage::Destroy();
    VulkanUtil::CreateCubeImage(cube.image, cube.memory, kSkyboxSide, kSkyboxSide, kSkyboxFormat, 1);
    VulkanUtil::CreateCubeImageView(cube.view, cube.image, kSkyboxFormat, 1);
    cube.width = static_cast<int32_t>(kSkyboxSide);
    cube.height = static_cast<int32_t>(kSkyboxSide);
    VulkanUtil::TransitionImageLayout(cube.image, VK_IMAGE_LAYOUT_UNDEFINED, kRead, {kColour, 0, 1, 0, 6},
                                      VK_NULL_HANDLE, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    for (int32_t layer = 0; layer < 6; ++layer) {
        const int32_t face = appliedFaces[static_cast<size_t>(layer)];
        // Keeps the index within the slots a face may name; -1, or 1323 and above, gives no
        // texture.
        const VulkanTexture *texture =
            face >= 0 && face < kTextureSlotCount ? &TextureSlots[static_cast<size_t>(face)] : nullptr;
        bool tiled = false;
        // The source format is worked out from the DDS data, so an image without that data is not
        // tiled and the default is used.
        if (texture != nullptr && texture->image != VK_NULL_HANDLE && texture->ddsData != nullptr) {
            const VkFormat format = VulkanTexture::FormatFor(texture->ddsData->variant, texture->colorSpace);
            tiled = VulkanUtil::TileImageIntoLayers(texture->image, static_cast<uint32_t>(texture->width),
                                                    static_cast<uint32_t>(texture->height), cube.image, kSkyboxSide,
                                                    kSkyboxSide, kRead, layer, 1, format, kSkyboxFormat);
        }
        // A face whose slot holds no image (its file did not load) or whose blocks differ from the cube's shows the
        // default texture, as every other use of such a slot does, never the memory the cube was made with.
        if (!tiled && VulkanDefaultImages::DefaultCube.image != VK_NULL_HANDLE) {
            // Decided per layer, so one unusable face leaves the other five as chosen.
            VulkanUtil::TileImageIntoLayers(VulkanDefaultImages::DefaultCube.image,
                                            static_cast<uint32_t>(VulkanDefaultImages::DefaultCube.width),
                                            static_cast<uint32_t>(VulkanDefaultImages::DefaultCube.height), cube.image,
                                            kSkyboxSide, kSkyboxSide, kRead, layer, 1, kSkyboxFormat, kSkyboxFormat);
        }
    }
}

Matrix4x4 VulkanCamera::GetProjectionMatrix() const {
    Matrix4x4 projection;
    // Tangent of half the vertical angle, in radians: 45 degrees gives tan(22.5) = 0.414, so
    // m[1][1] becomes 2.414.
    const float f = std::tan(fov * 3.1415927f / 180.0f * 0.5f);
    // Shape of the camera's own part of the screen: the left half of 1920 x 1080 gives 960 / 1080
    // = 0.889.
    const float aspect = (ScreenSize.x * ratioDimensions.x) / (ScreenSize.y * ratioDimensions.y);
    projection.m[1][1] = 1.0f / f;
    projection.m[0][0] = (1.0f / f) / aspect;
    // These two terms and the -1 below map view depth to -1 at the near plane and 1 at the far
    // one. With planes 1 and 100 they are -1.0202 and -2.0202; at z = -100 that gives 100 / 100 =
    // 1. The planes must differ, or the division is by zero.
    projection.m[2][2] = -(nearPlane + farPlane) / (farPlane - nearPlane);
    projection.m[2][3] = -2.0f * nearPlane * farPlane / (farPlane - nearPlane);
    projection.m[3][2] = -1.0f;
    // Leaves w equal to minus the view z, so the perspective divide depends on depth alone.
    projection.m[3][3] = 0.0f;
    return projection;
}

VkImageView VulkanCamera::TargetView(int32_t cameraSlot, int32_t target, VkImageView fallback) {
    if (cameraSlot < 0 || cameraSlot >= kSlotCount || target < 0 || target >= kTargetCount) {
        return fallback;
    }
    const VulkanCamera *camera = VulkanSlotRegistries::Cameras.slots[static_cast<size_t>(cameraSlot)];
    if (camera == nullptr || camera->slot < 0) {
        return fallback;
    }
    // Read from the slot's records instead of the camera's pointers, so those need not be bound. A
    // null view means the target has not been made yet.
    const VkImageView view = SlotTargets[static_cast<size_t>(cameraSlot)][static_cast<size_t>(target)].view;
    return view != VK_NULL_HANDLE ? view : fallback;
}

// The camera's overloads of the mouse ray live with the camera: the input layer cannot see the component.
Input::Segment Input::GetMouseRay(VulkanCamera &camera, float vpWidth, float vpHeight, float vpX, float vpY) {
    // Passing a CameraView picks the other overload, so this does not call itself.
    return GetMouseRay(ViewOf(camera), vpWidth, vpHeight, vpX, vpY);
}

Input::Segment Input::GetMouseRayFocusedWindow(VulkanCamera &camera) {
    return GetMouseRayFocusedWindow(ViewOf(camera));
}

Input::CameraView Input::ViewOf(VulkanCamera &camera) {
    CameraView view;
    Transform *transform = camera.GetTransform();
    // A camera object without a Transform is treated as standing at the origin.
    view.position = transform != nullptr ? transform->GetPosition() : Vector3D{0.0f, 0.0f, 0.0f};
    // The directions are copied as they stand, without normalising, and a later change to the
    // camera does not reach this view.
    view.forward = camera.forward;
    view.up = camera.up;
    view.right = camera.right;
    view.fov = camera.fov;
    view.nearPlane = camera.nearPlane;
    view.farPlane = camera.farPlane;
    return view;
}
