#include "EngineLib/Graphics/VulkanCore.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/ScreenSize.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/Graphics/DebugUI.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/GpuPassTimer.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanDescriptorSets.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanImageSlot.h"
#include "EngineLib/Graphics/VulkanPipelineSet.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "EngineLib/Graphics/VulkanSamplers.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "Platform/VulkanSurface.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <tuple>

namespace {

// The window the frames are for: the game's window; none when the renderer runs without one.
HWND MainWindow() {
    return Window::Handle;
}

// Where the frames go: the window's swap chain, or the offscreen images without a surface.
VulkanPresentTarget &Target() {
    static VulkanSwapChainTarget swapChain;
    static VulkanOffscreenTarget offscreen;
    if (VulkanCore::Headless()) {
        return offscreen;
    }
    return swapChain;
}

template <typename Handle, typename Destroy> void DestroyHandle(Handle &handle, Destroy destroy) {
    if (handle != VK_NULL_HANDLE) {
        destroy(VulkanCore::Device, handle, nullptr);
        handle = VK_NULL_HANDLE;
    }
}

VkRenderPass CreateRenderPass(RenderPassId id) {
    return VulkanRenderPassTable::Create(*VulkanRenderPassTable::Find(id), VulkanCore::SwapChainImageFormat,
                                         VulkanUtil::FindSupportedFormat());
}

// The eight passes in table order; the G-buffer and material passes through their own creators.
void CreateRenderPasses() {
    for (const RenderPassRow &row : VulkanRenderPassTable::Rows()) {
        if (row.id == RenderPassId::GBuffer) {
            VulkanCore::CreateGBufferPass();
        } else if (row.id == RenderPassId::Material) {
            VulkanCore::CreateMaterialPass();
        } else {
            VulkanCore::RenderPass(row.id) = CreateRenderPass(row.id);
        }
    }
}

// Everything of start-up after the device: failures here raise errors, which Init turns into the critical report.
void CreateFrameObjects() {
    // 6. Swap chain (or the offscreen target) and its views.
    VulkanCore::CreateSwapChain();
    Output::Stream() << "Number of Swap Chain Images: " << VulkanCore::SwapChainImages.size() << std::endl;
    // The window has an area as long as there are images to draw into; the resize hook keeps it from now on.
    VulkanCore::WindowHasArea = !VulkanCore::SwapChainImages.empty();
    VulkanCore::CreateSwapChainImageViews();

    // 7. Samplers.
    VulkanSamplers::Create();

    // 8. Render passes; 9. set layouts; 10. pipelines.
    CreateRenderPasses();
    VulkanCore::CreateDescriptorSetLayouts();
    VulkanCore::CreatePipelines();
}

// The row's settings on a record, with blending off for the pass's attachments this device cannot blend.
void Configure(VulkanPipeline &pipeline, const PipelineRow &row) {
    pipeline.Configure(row);
    pipeline.unblendedAttachments |= VulkanCore::UnblendableAttachments(row.pass);
}

// The shader files live in the asset folder's "Shaders\".
std::string ShaderPath(const std::string &file) {
    return AssetRoot + "Shaders\\" + file;
}

// Builds (or rebuilds) one variant of a table pipeline for the swap-chain extent.
void BuildVariant(const PipelineVariantRow &variant, bool recreate) {
    if (recreate && variant.pipeline == Gizmo::Row().name) {
        Gizmo::RecreateVariant(VulkanCore::SwapChainExtent, variant.variant);
        return;
    }
    const PipelineRow *row = VulkanPipelineTable::Find(variant.pipeline);
    if (row == nullptr || row->id == PipelineId::Count) {
        return;
    }
    VulkanPipeline *pipeline = &VulkanCore::Pipeline(row->id);
    const std::vector<VkDescriptorSetLayout> layouts = VulkanCore::SetLayoutsOf(row->layout);
    const VkRenderPass pass = VulkanCore::RenderPass(variant.pass);
    const VkExtent2D extent = VulkanCore::SwapChainExtent;
    if (recreate) {
        pipeline->Recreate(extent.width, extent.height, layouts, pass, variant.variant);
    } else {
        pipeline->Create(extent.width, extent.height, layouts, pass, variant.variant);
    }
}

// The uid of the editor camera's object: the game's unload destroys the editor objects before the renderer shuts
// down, so shut-down destroys it only while the editor map still holds it.
uint64_t EditorCameraUid = 0;

// The hidden object whose camera the editor views the world through; it takes a camera slot like any camera.
void CreateEditorCamera() {
    GameObject *object = GameObject::CreateEditorObject("Editor Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                        Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
    VulkanCore::EditorCameraObject = object;
    EditorCameraUid = object != nullptr ? object->uid_ : 0;
    if (object == nullptr) {
        Output::Stream() << "Failed to create the editor camera!" << std::endl;
        return;
    }
    object->SetActive(false, true);
    VulkanCamera *camera = object->AddComponent<VulkanCamera>();
    VulkanCore::EditorCamera = camera;
    if (camera == nullptr) {
        Output::Stream() << "Failed to create the editor camera!" << std::endl;
        return;
    }
    camera->OnInstantiate();
    object->transform_.SetPosition(Vector3D(0.5f, 0.0f, -5.0f));
    object->transform_.SetRotation(0.0f, 0.0f, 0.0f);
    camera->renderEnabled = true;
}

// A framebuffer of a camera slot's targets; a failure stops the caller with a run-time error.
VkFramebuffer CreateCameraFramebuffer(VkRenderPass pass, std::initializer_list<int32_t> targets,
                                      const std::array<VulkanImage, VulkanCamera::kTargetCount> &records,
                                      VkExtent2D size) {
    std::vector<VkImageView> views;
    for (int32_t target : targets) {
        views.push_back(records[static_cast<size_t>(target)].view);
    }
    VkFramebufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    info.renderPass = pass;
    info.attachmentCount = static_cast<uint32_t>(views.size());
    info.pAttachments = views.data();
    info.width = size.width;
    info.height = size.height;
    info.layers = 1;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    if (vkCreateFramebuffer(VulkanCore::Device, &info, nullptr, &framebuffer) != VK_SUCCESS) {
        throw std::runtime_error("Failed to create framebuffer!");
    }
    return framebuffer;
}

// A camera slot whose camera has its targets; a slot without a camera, or one whose images are missing, gets none.
bool SlotHasTargets(int32_t slot) {
    return VulkanCore::Cameras.slots[static_cast<size_t>(slot)] != nullptr &&
           VulkanCamera::SlotTargets[static_cast<size_t>(slot)][0].image != VK_NULL_HANDLE;
}

// The passes the font pipeline's two variants are built for: scene texts, then glowing texts.
std::vector<VkRenderPass> FontPasses() {
    return {VulkanCore::LightingPass, VulkanCore::LightingLoadPass};
}

} // namespace

VulkanPresentTarget &VulkanCore::PresentTarget() {
    return Target();
}

VulkanPipeline *VulkanCore::FindPipeline(const std::string &name) {
    const PipelineRow *row = VulkanPipelineTable::Find(name);
    return row != nullptr && row->id != PipelineId::Count ? &Pipeline(row->id) : nullptr;
}

std::vector<VkDescriptorSetLayout> VulkanCore::SetLayoutsOf(PipelineLayoutId layout) {
    return VulkanDescriptorLayoutTable::LayoutsOf(layout);
}

PassInputs VulkanCore::PassInputsFor(uint32_t imageIndex) {
    PassInputs inputs;
    inputs.imageIndex = imageIndex;
    inputs.extent = SwapChainExtent;
    inputs.passes = &VulkanRenderPassTable::Passes;
    inputs.framebuffers = &CameraSlotFramebuffers;
    inputs.pipelines = &Pipelines;
    inputs.frameSets = &VulkanDescriptorSets::FrameSets;
    return inputs;
}

uint32_t VulkanCore::UnblendableAttachments(RenderPassId pass) {
    const RenderPassRow *row = VulkanRenderPassTable::Find(pass);
    if (row == nullptr || PhysicalDevice == VK_NULL_HANDLE) {
        return 0;
    }
    uint32_t bits = 0;
    const std::vector<VkFormat> formats = VulkanRenderPassTable::ColourFormats(*row, SwapChainImageFormat);
    for (uint32_t i = 0; i < formats.size() && i < 32; ++i) {
        VkFormatProperties properties{};
        vkGetPhysicalDeviceFormatProperties(PhysicalDevice, formats[i], &properties);
        if ((properties.optimalTilingFeatures & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) == 0) {
            bits |= 1u << i;
        }
    }
    return bits;
}

void VulkanCore::CreateDescriptorSetLayouts() {
    for (const DescriptorLayoutRow &row : VulkanDescriptorLayoutTable::Rows()) {
        DescriptorSetLayouts[static_cast<size_t>(row.id)] = VulkanDescriptorLayoutTable::Create(row);
    }
}

void VulkanCore::DestroyDescriptorSetLayouts() {
    for (VkDescriptorSetLayout &layout : DescriptorSetLayouts) {
        DestroyHandle(layout, vkDestroyDescriptorSetLayout);
    }
}

void VulkanCore::CreatePipelines() {
    const std::vector<PipelineRow> &rows = VulkanPipelineTable::Rows();
    static_assert(std::tuple_size_v<VulkanPipelineSet::Records> == kPipelineCount);
    for (size_t i = 0; i < rows.size() && i < Pipelines.size(); ++i) {
        // A fresh record for every start-up, as static initialisation made it.
        Pipelines[i] = VulkanPipeline();
        Pipelines[i].SetShaders(ShaderPath(rows[i].vertexShader), ShaderPath(rows[i].fragmentShader));
        Configure(Pipelines[i], rows[i]);
    }
    for (const PipelineVariantRow &variant : VulkanPipelineTable::StartUpVariants()) {
        BuildVariant(variant, false);
    }
}

void VulkanCore::RecreatePipelines() {
    for (const PipelineVariantRow &variant : VulkanPipelineTable::RebuildVariants()) {
        BuildVariant(variant, true);
    }
}

void VulkanCore::DestroyPipelines() {
    // Shut-down order: ShadowMap, DeferredBuffer, DeferredLighting, Screen, Skybox, Particle, Sprite,
    // MaterialComposition, LineRenderer, TrailRenderer, BlurH, BlurV, PointLight, SpotLight, SpotLightGodRay, Fog,
    // Emissive, SSAO, SSAOBlur.
    using I = PipelineId;
    static constexpr PipelineId kOrder[] = {
        I::ShadowMap,  I::DeferredBuffer,      I::DeferredLighting, I::Screen,        I::Skybox,   I::Particle,
        I::Sprite,     I::MaterialComposition, I::LineRenderer,     I::TrailRenderer, I::BlurH,    I::BlurV,
        I::PointLight, I::SpotLight,           I::SpotLightGodRay,  I::Fog,           I::Emissive, I::SSAO,
        I::SSAOBlur};
    static_assert(std::size(kOrder) == kPipelineCount, "every pipeline of the table is destroyed");
    for (PipelineId id : kOrder) {
        Pipeline(id).Destroy();
    }
}

bool VulkanCore::Init() {
    CallTrace::Note("VulkanCore::Init");
    // 1. Instance; 2. surface on the main window (none with the headless backend); 3. graphics card.
    if (!VulkanDevice::CreateInstance(MainWindow()) || !VulkanDevice::CreateSurface(MainWindow()) ||
        !VulkanDevice::PickPhysicalDevice()) {
        return false;
    }
    // 4. Properties and the report; 5. logical device and queues.
    VulkanDevice::ReadProperties(Output::Stream());
    if (!VulkanDevice::CreateLogicalDevice()) {
        return false;
    }

    try {
        // 6. to 8.
        CreateFrameObjects();

        // 11. Command pool.
        if (!VulkanDevice::CreateCommandPool()) {
            return false;
        }
        // 12. The gizmo's pipeline and vertex buffer.
        Gizmo::Init(SwapChainExtent);

        // 13. The slot registries; 14. the editor camera.
        Renderers.Fill();
        ParticleSystems.Fill();
        InitSpriteRendererSlots();
        InitFontRendererSlots();
        InitPointLightSlots();
        InitDirectionalLightSlots();
        InitSpotLightSlots();
        InitCameraSlots();
        InitTrailRendererSlots();
        InitLineRendererSlots();
        CreateEditorCamera();

        // 15. Screen depth and camera targets; 16. graphics assets; 18. camera and swap-chain framebuffers;
        // 19. uniform buffers and the SSAO kernel.
        CreateDepthResources();
        InitGraphicsAssets();
        // 17. The overlay.
        DebugUI::Init(SwapChainExtent.width, SwapChainExtent.height, static_cast<uint32_t>(SwapChainImages.size()));
        CreateCameraFramebuffers();
        CreateCameraLightingFramebuffers();
        CreateSwapChainFramebuffers();
        CreateUniformBuffers();
        CreateSSAOKernel();
        // 20. The descriptor pool and the frame sets; 21. the font pool, the fonts' sets and the font pipeline's
        // variants.
        CreateDescriptorPool();
        CreateDescriptorSets();
        VulkanFont::CreateDescriptorPool(SwapChainExtent, FontPasses());
    } catch (const std::exception &error) {
        // Every start-up failure ends in the critical report; none leaves Init as an exception.
        ErrorLog::Critical(false, error.what(), {L"no exception from the start-up step"});
        return false;
    }

    // 22. The frame slots with their synchronisation objects; 23. command buffers.
    VulkanFrame::CreateSlots(kMaxFramesInFlight);
    CreateFrameSemaphores();
    VulkanUtil::CreateFences();
    AllocateOnscreenCommandBuffers();
    AllocateCameraCommandBuffers();
    AllocateOffscreenCommandBuffers();
    AllocatePreviewCommandBuffers();
    VulkanImageSlot::ForgetFences(SwapChainImages.size());
    CurrentFrame = 0;
    LastDrawnImage = -1;

    // 24. The directional light's shadow projection.
    VulkanFrameRecords::ComputeDirectionalShadowProjection();

    // 25. From now on the window's size messages reach the renderer.
    Window::ResizeHook = OnWindowResize;

    // 26. The frame's record arrays; 27. the instance and particle buffers of every swap-chain image.
    try {
        VulkanFrameRecords::AllocateRecordArrays();
        VulkanFrameRecords::ResizeInstanceBuffers(static_cast<uint32_t>(SwapChainImages.size()));
    } catch (const std::exception &error) {
        ErrorLog::Critical(false, error.what(), {L"no exception from the start-up step"});
        return false;
    }

    Output::Stream() << "Vulkan Initialised" << std::endl;
    return true;
}

void VulkanCore::OnWindowResize(int32_t width, int32_t height) {
    WindowResized = true;
    WindowHasArea = width != 0 && height != 0;
    WindowMinimised = !WindowHasArea;
    DebugUI::SetDisplaySize(width, height);
}

void VulkanCore::Shutdown() {
    CallTrace::Note("VulkanCore::Shutdown");
    if (Device != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(Device);
        FreeGraphicsAssets();
    }
    DestroyMaterialPreviews();
    DebugUI::Destroy();
    GpuPassTimer::Stop();
    VulkanBuffer::DestroyReleased();
    VulkanFrameRecords::DestroySSAOKernel();

    if (Device != VK_NULL_HANDLE) {
        DestroyPipelines();
        Gizmo::Destroy();
    }
    VulkanFrameRecords::DestroyInstanceBuffers();
    VulkanFrameRecords::FreeRecordArrays();

    VulkanSamplers::Destroy();

    for (RenderPassId id : VulkanRenderPassTable::DestroyOrder()) {
        DestroyHandle(RenderPass(id), vkDestroyRenderPass);
    }

    DestroySwapChain();

    // The editor camera gives its slot back; the targets and cubes of every slot and the shadow maps go with the
    // device. The registries are emptied so that a later start-up fills them afresh.
    if (EditorCameraObject != nullptr &&
        ObjectRegistry::FindInMap(ObjectRegistry::Map::Editor, EditorCameraUid) == EditorCameraObject) {
        GameObject::Destroy(EditorCameraObject);
    }
    EditorCameraObject = nullptr;
    EditorCamera = nullptr;
    if (Device != VK_NULL_HANDLE) {
        for (std::array<VulkanImage, VulkanCamera::kTargetCount> &records : VulkanCamera::SlotTargets) {
            for (VulkanImage &record : records) {
                record.Destroy();
            }
        }
        for (int32_t k = 0; k < VulkanCamera::kSlotCount; ++k) {
            ExtraTextureSlots[static_cast<size_t>(VulkanCamera::kFirstCubeRecord + k)].VulkanImage::Destroy();
        }
        VulkanSlotRegistries::DestroyShadowTargets();
    }
    VulkanSlotRegistries::ClearAll();
    // The shared set layouts, once nothing made from them is left.
    DestroyDescriptorSetLayouts();

    // The device is idle: the frame slots go with their semaphores and fences, and whatever still waits for a slot;
    // the image slots' buffers went with the swap chain.
    VulkanFrame::DestroySlots();
    VulkanImageSlot::Clear();

    VulkanDevice::Destroy();
    WindowResized = WindowHasArea = WindowMinimised = RebuildRequested = false;

    Output::Stream() << "Vulkan Uninitialised" << std::endl;
}

void VulkanCore::CreateSwapChain() {
    SwapChainImageFormat = VK_FORMAT_B8G8R8A8_UNORM;
    uint32_t width = 0;
    uint32_t height = 0;
    platform::GetVulkanDrawableSize(MainWindow(), &width, &height);
    Target().Create(width, height, SwapChainExtent, SwapChainImages);
}

void VulkanCore::CreateSwapChainImageViews() {
    SwapChainImageViews.resize(SwapChainImages.size());
    for (size_t i = 0; i < SwapChainImages.size(); ++i) {
        VulkanUtil::CreateImageView(SwapChainImageViews[i], SwapChainImages[i], SwapChainImageFormat,
                                    VK_IMAGE_ASPECT_COLOR_BIT);
    }
}

void VulkanCore::CreateGBufferPass() {
    GBufferPass = CreateRenderPass(RenderPassId::GBuffer);
}

void VulkanCore::CreateMaterialPass() {
    MaterialPass = CreateRenderPass(RenderPassId::Material);
}

void VulkanCore::CreateDepthResources() {
    if (SwapChainImages.empty()) {
        return;
    }
    const VkFormat format = VulkanUtil::FindSupportedFormat();
    VulkanUtil::CreateImage(DepthImage.image, DepthImage.memory, SwapChainExtent.width, SwapChainExtent.height, format,
                            VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
    DepthImage.width = static_cast<int32_t>(SwapChainExtent.width);
    DepthImage.height = static_cast<int32_t>(SwapChainExtent.height);
    VulkanUtil::CreateImageView(DepthImage.view, DepthImage.image, format, VK_IMAGE_ASPECT_DEPTH_BIT);
    VulkanUtil::TransitionImageLayout(DepthImage.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                      VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                                      {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1}, VK_NULL_HANDLE,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    for (VulkanCamera *camera : Cameras.slots) {
        if (camera != nullptr) {
            camera->CreateTargets(SwapChainExtent);
        }
    }
}

void VulkanCore::CreateCameraFramebuffers() {
    const VkExtent2D full = SwapChainExtent;
    for (int32_t k = 0; k < VulkanCamera::kSlotCount; ++k) {
        if (!SlotHasTargets(k)) {
            continue;
        }
        const auto &records = VulkanCamera::SlotTargets[static_cast<size_t>(k)];
        ::CameraFramebuffers &slot = CameraSlotFramebuffers[static_cast<size_t>(k)];
        slot.gBuffer = CreateCameraFramebuffer(GBufferPass, {0, 1, 2, 3, 8}, records, full);
        slot.lightingLoad = CreateCameraFramebuffer(LightingLoadPass, {3, 8}, records, full);
        slot.firstBlur = CreateCameraFramebuffer(BlurPass, {4}, records, VulkanCamera::HalfExtent(full));
        slot.secondBlur = CreateCameraFramebuffer(BlurPass, {5}, records, VulkanCamera::HalfExtent(full));
        slot.ssao = CreateCameraFramebuffer(SSAOPass, {6}, records, VulkanCamera::HalfExtent(full));
        slot.ssaoBlur = CreateCameraFramebuffer(SSAOPass, {7}, records, full);
    }
}

void VulkanCore::CreateCameraLightingFramebuffers() {
    for (int32_t k = 0; k < VulkanCamera::kSlotCount; ++k) {
        if (!SlotHasTargets(k)) {
            continue;
        }
        CameraSlotFramebuffers[static_cast<size_t>(k)].lighting = CreateCameraFramebuffer(
            LightingPass, {9, 8}, VulkanCamera::SlotTargets[static_cast<size_t>(k)], SwapChainExtent);
    }
}

void VulkanCore::CreateSwapChainFramebuffers() {
    SwapChainFramebuffers.assign(SwapChainImageViews.size(), VK_NULL_HANDLE);
    for (size_t i = 0; i < SwapChainImageViews.size(); ++i) {
        const VkImageView attachments[] = {SwapChainImageViews[i], DepthImage.view};
        VkFramebufferCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
        info.renderPass = OnscreenPass;
        info.attachmentCount = 2;
        info.pAttachments = attachments;
        info.width = SwapChainExtent.width;
        info.height = SwapChainExtent.height;
        info.layers = 1;
        if (vkCreateFramebuffer(Device, &info, nullptr, &SwapChainFramebuffers[i]) != VK_SUCCESS) {
            SwapChainFramebuffers[i] = VK_NULL_HANDLE;
            throw std::runtime_error("Failed to create framebuffer!");
        }
    }
}

void VulkanCore::DestroySwapChain() {
    if (Device == VK_NULL_HANDLE) {
        return;
    }
    // The sets and the uniform buffers are made per swap-chain image and go with the swap chain.
    VulkanDescriptorSets::Destroy();
    VulkanFrameRecords::DestroyUniformBuffers();
    DepthImage.Destroy();
    if (EditorCamera != nullptr) {
        EditorCamera->ReleaseTargets(false);
    }
    FreeFrameCommandBuffers();
    for (::CameraFramebuffers &slot : CameraSlotFramebuffers) {
        for (VkFramebuffer *framebuffer : {&slot.gBuffer, &slot.lightingLoad, &slot.firstBlur, &slot.secondBlur,
                                           &slot.lighting, &slot.ssao, &slot.ssaoBlur}) {
            DestroyHandle(*framebuffer, vkDestroyFramebuffer);
        }
    }
    for (VkFramebuffer &framebuffer : SwapChainFramebuffers) {
        DestroyHandle(framebuffer, vkDestroyFramebuffer);
    }
    SwapChainFramebuffers.clear();
    for (VkImageView &view : SwapChainImageViews) {
        DestroyHandle(view, vkDestroyImageView);
    }
    SwapChainImageViews.clear();
    Target().Destroy();
    SwapChainImages.clear();
}

void VulkanCore::RebuildSwapChain() {
    if (!WindowHasArea && !RebuildRequested) {
        return;
    }
    vkDeviceWaitIdle(Device);
    try {
        DestroySwapChain();
        CreateSwapChain();
        // A surface without an area (a window being closed or minimised) gives no images: nothing that is sized by
        // the swap chain can be made, so the rebuild stays pending until the window has an area again.
        if (SwapChainImages.empty()) {
            WindowHasArea = false;
            RebuildRequested = true;
            vkDeviceWaitIdle(Device);
            return;
        }
        // Skyboxes of the cameras that are enabled and whose object is missing or active; they are only rebuilt
        // once the surface has an area, so a pending rebuild does not redo them.
        for (VulkanCamera *camera : Cameras.slots) {
            if (camera == nullptr || !camera->isEnabled) {
                continue;
            }
            const GameObject *object = camera->owner_.Get();
            if (object == nullptr || object->isActive) {
                camera->RebuildSkybox();
            }
        }
        ScreenSize = Vector2D(static_cast<float>(SwapChainExtent.width), static_cast<float>(SwapChainExtent.height));
        CreateSwapChainImageViews();
        RecreatePipelines();
        CreateDepthResources();
        CreateCameraFramebuffers();
        CreateCameraLightingFramebuffers();
        CreateSwapChainFramebuffers();
        // The per-image buffers follow the new image count.
        CreateUniformBuffers();
        VulkanFrameRecords::ResizeInstanceBuffers(static_cast<uint32_t>(SwapChainImages.size()));
        // The sets take their snapshot of the textures, shadow maps and cameras now.
        CreateDescriptorPool();
        CreateDescriptorSets();
        DebugUI::CreateDescriptors();
        VulkanFont::CreateDescriptorPool(SwapChainExtent, FontPasses());
    } catch (const std::exception &error) {
        // A rebuild that fails half-way draws nothing; the next frame tries again from the start.
        Output::Stream() << error.what() << std::endl;
        RebuildRequested = true;
        vkDeviceWaitIdle(Device);
        return;
    }
    AllocateOffscreenCommandBuffers();
    AllocateCameraCommandBuffers();
    AllocateOnscreenCommandBuffers();
    AllocatePreviewCommandBuffers();
    VulkanImageSlot::ForgetFences(SwapChainImages.size());
    RebuildRequested = false;
    ++RebuildCount;
    vkDeviceWaitIdle(Device);
}

void VulkanCore::CreateDescriptorPool() {
    VulkanDescriptorSets::CreatePool(static_cast<uint32_t>(SwapChainImages.size()));
}

void VulkanCore::CreateDescriptorSets() {
    VulkanDescriptorSets::CreateFrameSets(static_cast<uint32_t>(SwapChainImages.size()));
}

void VulkanCore::CreateUniformBuffers() {
    VulkanFrameRecords::CreateUniformBuffers(static_cast<uint32_t>(SwapChainImages.size()));
    // The font sets read each image's camera uniform.
    VulkanFont::CameraUniformBuffers.clear();
    for (const VulkanBuffer &buffer : VulkanFrameRecords::CameraBuffers) {
        VulkanFont::CameraUniformBuffers.push_back(buffer.buffer);
    }
}

void VulkanCore::CreateSSAOKernel() {
    VulkanFrameRecords::CreateSSAOKernel();
}

void VulkanCore::WriteBoneMatrices(const std::vector<Matrix4x4> &pose, int32_t meshIndex, uint32_t &boneCount) {
    VulkanFrameRecords::WriteBoneMatrices(pose, meshIndex, boneCount);
}

void VulkanCore::UploadInstances(uint32_t imageIndex) {
    VulkanFrameRecords::UploadInstances(imageIndex);
}

bool VulkanCore::ReadScreenPixels(std::vector<uint8_t> &pixels, uint32_t &width, uint32_t &height) {
    return Headless() && VulkanOffscreenTarget::ReadPixels(pixels, width, height);
}
