#pragma once
#include "EngineLib/Graphics/CameraFramebuffers.h"
#include "EngineLib/Graphics/MaterialPreview.h"
#include "EngineLib/Graphics/PassInputs.h"
#include "EngineLib/Graphics/QueueFamilyIndices.h"
#include "EngineLib/Graphics/SlotColumn.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanDefaultImages.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanFrame.h"
#include "EngineLib/Graphics/VulkanImage.h"
#include "EngineLib/Graphics/VulkanImageSlot.h"
#include "EngineLib/Graphics/VulkanMaterialPreviews.h"
#include "EngineLib/Graphics/VulkanOffscreenTarget.h"
#include "EngineLib/Graphics/VulkanPipeline.h"
#include "EngineLib/Graphics/VulkanPipelineSet.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"
#include "EngineLib/Graphics/VulkanSamplers.h"
#include "EngineLib/Graphics/VulkanScreen.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Graphics/VulkanSwapChainTarget.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

class GameObject;
class VulkanCamera;
class Matrix4x4;

// The renderer: one Vulkan instance, device, swap chain and the objects built on them, for the whole process.
// This class is the renderer's face: it runs start-up, the frame and shut-down in their fixed order and names the
// renderer's state; the work is done by its collaborators (the device, the present targets, the pass and
// descriptor tables, the frame slots, the pass recorders), and its state lives in the parts that own it: the names
// below that are references or column views are those parts' handles under the renderer's names. With a window the
// frames go through a swap chain on its surface; with the headless backend (no surface) they go to offscreen images of
// the same format and size, so the whole frame path runs and the pixels can be read back.
class VulkanCore {
public:
    static constexpr uint32_t kMaxFramesInFlight = VulkanFrame::kSlotCount;
    // Images of the offscreen target that stands in for the swap chain without a window.
    static constexpr uint32_t kOffscreenImageCount = VulkanOffscreenTarget::kImageCount;

    static bool Init();
    static void Shutdown();
    static void OnWindowResize(int32_t width, int32_t height);
    static void DrawFrame();
    // The per-frame gather, after the game's update: the live cameras, renderers, lights, particle systems,
    // sprites, texts, lines and trails of the registries into the frame records the next DrawFrame uploads
    // (VulkanCoreUpdate.cpp).
    static void Update();
    // The graphics assets brought up inside Init: the settings, the default texture and cube, the preview
    // fallbacks, the texture slot numbering, the built-in meshes, the font pipeline and list, the loading sheet.
    static void InitGraphicsAssets();
    // The game load's part: the texture list and its streaming, then the mesh list and its meshes, behind loading
    // screens; then, once, the GPU images of every texture slot and the buffers of every mesh slot.
    static void LoadGraphicsAssets();
    static void CreateGraphicsResources();
    // Shut-down's release: the default and fallback images, the three asset lists written back, and every texture,
    // mesh and font.
    static void FreeGraphicsAssets();
    // The texture slot of the loading animation's sprite sheet (ten cells per row).
    static constexpr int32_t kLoadingSheetSlot = 27;
    // Set by the first CreateGraphicsResources of a run (owned by the slot registries, whose particle, line and
    // trail registrations read it).
    static inline bool &GraphicsResourcesCreated = VulkanSlotRegistries::GraphicsResourcesCreated;
    // Set once LoadGraphicsAssets has read (or tried to read) the texture and mesh lists.
    static inline bool GraphicsAssetsLoaded = false;

    // Swap chain and the objects that depend on it.
    static void CreateSwapChain();
    static void CreateSwapChainImageViews();
    static void CreateGBufferPass();
    static void CreateMaterialPass();
    static void CreateDepthResources();
    static void CreateSwapChainFramebuffers();
    // The G-buffer, lighting-load, blur and SSAO framebuffers of every occupied camera slot; the lighting
    // framebuffers by their own routine.
    static void CreateCameraFramebuffers();
    static void CreateCameraLightingFramebuffers();
    static void DestroySwapChain();
    static void RebuildSwapChain();
    // The set layouts of the binding model, one per layout of the descriptor table.
    static void CreateDescriptorSetLayouts();
    static void DestroyDescriptorSetLayouts();
    // The pool of the frame and draw sets, and the frame sets of every swap-chain image (VulkanDescriptorSets);
    // made at start-up and by every rebuild, after the uniform buffers and the camera targets.
    static void CreateDescriptorPool();
    static void CreateDescriptorSets();
    // The pipelines of the pipeline table: configured from their rows and built for their passes at start-up,
    // recreated for the new extent by the rebuild, destroyed at shut-down.
    static void CreatePipelines();
    static void RecreatePipelines();
    static void DestroyPipelines();
    // The per-image command buffers, one primary buffer per swap-chain framebuffer in each list (the offscreen
    // allocator makes the offscreen and the blur lists); a failure prints one line and leaves the list empty.
    static void AllocateOffscreenCommandBuffers();
    static void AllocateCameraCommandBuffers();
    static void AllocateOnscreenCommandBuffers();
    // A new command buffer for every preview with a framebuffer (its old one freed).
    static void AllocatePreviewCommandBuffers();
    // Gives the four per-image lists back to the command pool (camera, blur, offscreen, on-screen) and empties them.
    static void FreeFrameCommandBuffers();
    // The image's four command buffers: the camera first pass (offscreen), second pass (blur), final pass
    // (lighting) and the on-screen pass.
    static void RecordCameraPasses(uint32_t imageIndex);
    static void RecordBlurPasses(uint32_t imageIndex);
    static void RecordLightingPasses(uint32_t imageIndex);
    static void RecordOnscreenPass(uint32_t imageIndex);
    // What the recorders of an image's passes record with: the image, the screen's extent, the render passes, the
    // camera slots' framebuffers, the table's pipelines and the frame sets, as the renderer holds them now.
    static PassInputs PassInputsFor(uint32_t imageIndex);
    // Material previews: DrawFrame draws each queued graph's preview (which records the entry's command buffer)
    // and submits that buffer before the frame's camera passes, which may sample the preview; then the queue is
    // emptied. The entry's command buffer is null when the graph has none or its draw recorded nothing.
    static void DrawMaterialPreviews(uint64_t uid);
    static VkCommandBuffer MaterialPreviewCommandBuffer(uint64_t uid);
    static inline std::vector<uint64_t> &PendingMaterialPreviews = VulkanMaterialPreviews::Pending;
    // The frame records' buffers for the swap chain's images, and the SSAO kernel with its noise (the records and
    // the work are VulkanFrameRecords').
    static void CreateUniformBuffers();
    static void CreateSSAOKernel();
    static void WriteBoneMatrices(const std::vector<Matrix4x4> &pose, int32_t meshIndex, uint32_t &boneCount);
    static void UploadInstances(uint32_t imageIndex);

    // The choices swap-chain creation makes from what the surface offers.
    static VkPresentModeKHR ChoosePresentMode(const std::vector<VkPresentModeKHR> &modes) {
        return VulkanSwapChainTarget::ChoosePresentMode(modes);
    }
    static VkExtent2D ChooseExtent(const VkSurfaceCapabilitiesKHR &capabilities, uint32_t windowWidth,
                                   uint32_t windowHeight) {
        return VulkanSwapChainTarget::ChooseExtent(capabilities, windowWidth, windowHeight);
    }
    static uint32_t ChooseImageCount(const VkSurfaceCapabilitiesKHR &capabilities) {
        return VulkanSwapChainTarget::ChooseImageCount(capabilities);
    }
    // The distinct queue families a device needs, ascending: one queue create info each.
    static std::vector<uint32_t> UniqueQueueFamilies(const QueueFamilyIndices &indices) {
        return VulkanDevice::UniqueQueueFamilies(indices);
    }
    static void PrintGraphicsCardReport(std::ostream &out, const VkPhysicalDeviceProperties &properties,
                                        const VkPhysicalDeviceMemoryProperties &memoryProperties) {
        VulkanDevice::PrintGraphicsCardReport(out, properties, memoryProperties);
    }

    // Copies the last drawn offscreen image (B8G8R8A8, rows top to bottom) into pixels; false with a window or
    // before the first frame.
    static bool ReadScreenPixels(std::vector<uint8_t> &pixels, uint32_t &width, uint32_t &height);
    // True when frames go to the offscreen target instead of a window's swap chain.
    static bool Headless() { return VulkanDevice::Headless(); }
    // Where the frames go: the window's swap chain, or the offscreen images without a surface.
    static VulkanPresentTarget &PresentTarget();
    // The handle of one of the eight render passes.
    static VkRenderPass &RenderPass(RenderPassId id) { return VulkanRenderPassTable::Pass(id); }
    // The record of a pipeline of the table.
    static VulkanPipeline &Pipeline(PipelineId id) { return VulkanPipelineSet::Of(id); }
    // The record of a pipeline of the table by its name, for lists that name pipelines (the start-up and rebuild
    // variants); null for a name it does not hold. Draw code names a pipeline by its id.
    static VulkanPipeline *FindPipeline(const std::string &name);
    // The set layouts of a pipeline layout, set 0 first.
    static std::vector<VkDescriptorSetLayout> SetLayoutsOf(PipelineLayoutId layout);
    // Colour attachments (one bit each) of a pass whose format the device cannot blend.
    static uint32_t UnblendableAttachments(RenderPassId pass);

    static inline const std::vector<const char *> &DeviceExtensions = VulkanDevice::DeviceExtensions;
    // Kept for reference only: the engine never passes a layer to Vulkan.
    static inline const std::vector<const char *> ValidationLayers = {"VK_LAYER_KHRONOS_validation"};

    // The device's handles, owned by VulkanDevice.
    static inline VkInstance &Instance = VulkanDevice::Instance;
    static inline VkSurfaceKHR &Surface = VulkanDevice::Surface;
    static inline VkPhysicalDevice &PhysicalDevice = VulkanDevice::PhysicalDevice;
    static inline QueueFamilyIndices &Indices = VulkanDevice::Indices;
    static inline VkPhysicalDeviceProperties &DeviceProperties = VulkanDevice::DeviceProperties;
    static inline VkPhysicalDeviceMemoryProperties &MemoryProperties = VulkanDevice::MemoryProperties;
    static inline VkDevice &Device = VulkanDevice::Device;
    static inline VkQueue &GraphicsQueue = VulkanDevice::GraphicsQueue;
    static inline VkQueue &PresentQueue = VulkanDevice::PresentQueue;
    static inline VkCommandPool &CommandPool = VulkanDevice::CommandPool;

    // The shared samplers, owned by VulkanSamplers.
    static inline VkSampler &TextureSampler = VulkanSamplers::TextureSampler;
    static inline VkSampler &ClampSampler = VulkanSamplers::ClampSampler;
    static inline VkSampler &ShadowSampler = VulkanSamplers::ShadowSampler;

    // "Textures\DefaultTexture.dds" (a single-pixel image when the file does not load), and a 64 x 64 BC3 sRGB cube
    // tiled from it: what every image descriptor without an image of its own shows (owned by VulkanDefaultImages).
    static inline VulkanImage &DefaultTexture = VulkanDefaultImages::DefaultTexture;
    static inline VulkanImage &DefaultCube = VulkanDefaultImages::DefaultCube;
    // Makes both; the cube's faces stay uninitialised but readable when the texture cannot be tiled into them.
    static void CreateDefaultTextures();
    static void DestroyDefaultTextures();
    // 1024 x 1024 colour and data images (B8G8R8A8 sRGB, R8G8B8A8 signed) the material previews draw into where a
    // preview has no image of its own; kept in the colour-attachment layout.
    static inline VulkanImage &PreviewFallbackColour = VulkanDefaultImages::PreviewFallbackColour;
    static inline VulkanImage &PreviewFallbackData = VulkanDefaultImages::PreviewFallbackData;

    static constexpr uint32_t kPipelineCount = ::kPipelineCount;
    // The pipelines of the table, in its order (ShadowMap first, SSAOBlur last), owned by VulkanPipelineSet.
    static inline VulkanPipelineSet::Records &Pipelines = VulkanPipelineSet::All;
    // The set layouts, owned by the descriptor layout table that makes them.
    static inline auto &DescriptorSetLayouts = VulkanDescriptorLayoutTable::Layouts;

    // The render passes, owned by the render pass table that makes them.
    static inline VkRenderPass &ShadowPass = VulkanRenderPassTable::Pass(RenderPassId::Shadow);
    static inline VkRenderPass &OnscreenPass = VulkanRenderPassTable::Pass(RenderPassId::Onscreen);
    static inline VkRenderPass &LightingPass = VulkanRenderPassTable::Pass(RenderPassId::Lighting);
    static inline VkRenderPass &GBufferPass = VulkanRenderPassTable::Pass(RenderPassId::GBuffer);
    static inline VkRenderPass &MaterialPass = VulkanRenderPassTable::Pass(RenderPassId::Material);
    static inline VkRenderPass &LightingLoadPass = VulkanRenderPassTable::Pass(RenderPassId::LightingLoad);
    static inline VkRenderPass &BlurPass = VulkanRenderPassTable::Pass(RenderPassId::Blur);
    static inline VkRenderPass &SSAOPass = VulkanRenderPassTable::Pass(RenderPassId::SSAO);

    // The swap chain (owned by the swap-chain target) and the images of whichever target frames go to (VulkanScreen).
    static inline VkSwapchainKHR &SwapChain = VulkanSwapChainTarget::Handle;
    static inline VkFormat &SwapChainImageFormat = VulkanScreen::ImageFormat;
    static inline VkExtent2D &SwapChainExtent = VulkanScreen::Extent;
    static inline std::vector<VkImage> &SwapChainImages = VulkanScreen::Images;
    static inline std::vector<VkImageView> &SwapChainImageViews = VulkanScreen::ImageViews;
    static inline std::vector<VkFramebuffer> &SwapChainFramebuffers = VulkanScreen::Framebuffers;
    // The images behind SwapChainImages when there is no window (owned by the offscreen target).
    static inline std::vector<VulkanImage> &OffscreenTargets = VulkanOffscreenTarget::Images;
    static inline VulkanImage &DepthImage = VulkanScreen::DepthImage;

    // Per swap-chain image: the image slots' command buffers, one list per submission (empty while that list is
    // not allocated), and the fence of the frame that last used the image (null when none is pending).
    using ImageBuffers = SlotColumn<VulkanImageSlot, VkCommandBuffer>;
    static inline const ImageBuffers OffscreenCommandBuffers{
        &VulkanImageSlot::All, &VulkanImageSlot::BufferOf<VulkanImageSlot::Pass::Offscreen>,
        &VulkanImageSlot::IsAllocated<VulkanImageSlot::Pass::Offscreen>};
    static inline const ImageBuffers BlurCommandBuffers{&VulkanImageSlot::All,
                                                        &VulkanImageSlot::BufferOf<VulkanImageSlot::Pass::Blur>,
                                                        &VulkanImageSlot::IsAllocated<VulkanImageSlot::Pass::Blur>};
    static inline const ImageBuffers CameraCommandBuffers{&VulkanImageSlot::All,
                                                          &VulkanImageSlot::BufferOf<VulkanImageSlot::Pass::Camera>,
                                                          &VulkanImageSlot::IsAllocated<VulkanImageSlot::Pass::Camera>};
    static inline const ImageBuffers OnscreenCommandBuffers{
        &VulkanImageSlot::All, &VulkanImageSlot::BufferOf<VulkanImageSlot::Pass::Onscreen>,
        &VulkanImageSlot::IsAllocated<VulkanImageSlot::Pass::Onscreen>};
    static inline const SlotColumn<VulkanImageSlot, VkFence> ImagesInFlight{&VulkanImageSlot::All,
                                                                            &VulkanImageSlot::InFlightOf};
    static inline uint64_t CurrentFrame = 0;
    // Per frame in flight: the frame slots' fences (of each slot's last submission) and the semaphores of their
    // chains (acquired image, camera first, second and final pass, rendering finished).
    using FrameSemaphores = SlotColumn<VulkanFrame, VkSemaphore>;
    static inline const SlotColumn<VulkanFrame, VkFence> InFlightFences{&VulkanFrame::All, &VulkanFrame::FenceOf};
    static inline const FrameSemaphores ImageAvailableSemaphores{
        &VulkanFrame::All, &VulkanFrame::SemaphoreOf<VulkanFrame::Link::ImageAvailable>};
    static inline const FrameSemaphores FirstPassSemaphores{&VulkanFrame::All,
                                                            &VulkanFrame::SemaphoreOf<VulkanFrame::Link::FirstPass>};
    static inline const FrameSemaphores SecondPassSemaphores{&VulkanFrame::All,
                                                             &VulkanFrame::SemaphoreOf<VulkanFrame::Link::SecondPass>};
    static inline const FrameSemaphores FinalPassSemaphores{&VulkanFrame::All,
                                                            &VulkanFrame::SemaphoreOf<VulkanFrame::Link::FinalPass>};
    static inline const FrameSemaphores RenderFinishedSemaphores{
        &VulkanFrame::All, &VulkanFrame::SemaphoreOf<VulkanFrame::Link::RenderFinished>};
    // Makes the semaphores of every frame slot; destroys them (the device must be idle).
    static void CreateFrameSemaphores();
    static void DestroyFrameSemaphores();
    // Swap-chain rebuilds done since start-up.
    static inline uint64_t RebuildCount = 0;
    // The offscreen image drawn last; -1 before the first frame.
    static inline int32_t &LastDrawnImage = VulkanOffscreenTarget::LastDrawnImage;

    // The colour the on-screen pass clears to (red, green, blue, alpha).
    static inline std::array<float, 4> ScreenClearColour = {0.0f, 0.0f, 0.0f, 1.0f};

    // The slot registries (filled by Init) and the shadow maps of the light slots.
    static inline auto &Renderers = VulkanSlotRegistries::Renderers;
    static inline auto &ParticleSystems = VulkanSlotRegistries::ParticleSystems;
    static inline auto &SpriteRenderers = VulkanSlotRegistries::SpriteRenderers;
    static inline auto &FontRenderers = VulkanSlotRegistries::FontRenderers;
    static inline auto &PointLights = VulkanSlotRegistries::PointLights;
    static inline auto &DirectionalLights = VulkanSlotRegistries::DirectionalLights;
    static inline auto &SpotLights = VulkanSlotRegistries::SpotLights;
    static inline auto &Cameras = VulkanSlotRegistries::Cameras;
    static inline auto &TrailRenderers = VulkanSlotRegistries::TrailRenderers;
    static inline auto &LineRenderers = VulkanSlotRegistries::LineRenderers;
    static inline auto &DirectionalShadowTargets = VulkanSlotRegistries::DirectionalShadowTargets;
    static inline auto &SpotShadowTargets = VulkanSlotRegistries::SpotShadowTargets;
    static void InitSpriteRendererSlots() { SpriteRenderers.Fill(); }
    static void InitFontRendererSlots() { FontRenderers.Fill(); }
    static void InitPointLightSlots() { PointLights.Fill(); }
    static void InitDirectionalLightSlots() { DirectionalLights.Fill(); }
    static void InitSpotLightSlots() { SpotLights.Fill(); }
    static void InitCameraSlots() { Cameras.Fill(); }
    static void InitTrailRendererSlots() { TrailRenderers.Fill(); }
    static void InitLineRendererSlots() { LineRenderers.Fill(); }
    // Each returns the slot taken, or -1 when the registry is full.
    static int32_t RegisterRenderer(VulkanRenderer *renderer) {
        return VulkanSlotRegistries::RegisterRenderer(renderer);
    }
    static int32_t RegisterParticleSystem(ParticleSystem *system) {
        return VulkanSlotRegistries::RegisterParticleSystem(system);
    }
    static int32_t RegisterSpriteRenderer(SpriteRenderer *renderer) {
        return VulkanSlotRegistries::RegisterSpriteRenderer(renderer);
    }
    static int32_t RegisterFontRenderer(FontRenderer *renderer) {
        return VulkanSlotRegistries::RegisterFontRenderer(renderer);
    }
    static int32_t RegisterPointLight(PointLight *light) { return VulkanSlotRegistries::RegisterPointLight(light); }
    static int32_t RegisterDirectionalLight(DirectionalLight *light) {
        return VulkanSlotRegistries::RegisterDirectionalLight(light);
    }
    static int32_t RegisterSpotLight(SpotLight *light) { return VulkanSlotRegistries::RegisterSpotLight(light); }
    static int32_t RegisterCamera(VulkanCamera *camera) { return VulkanSlotRegistries::RegisterCamera(camera); }
    static int32_t RegisterTrailRenderer(TrailRenderer *renderer) {
        return VulkanSlotRegistries::RegisterTrailRenderer(renderer);
    }
    static int32_t RegisterLineRenderer(LineRenderer *renderer) {
        return VulkanSlotRegistries::RegisterLineRenderer(renderer);
    }

    // The framebuffers of the four camera slots (owned by VulkanScreen).
    static inline std::array<::CameraFramebuffers, 4> &CameraSlotFramebuffers = VulkanScreen::CameraFramebuffers;

    // The hidden "Editor Camera" object made by Init and its camera (owned by VulkanCamera); the camera is cleared
    // when it is destroyed.
    static inline GameObject *&EditorCameraObject = VulkanCamera::EditorObject;
    static inline VulkanCamera *&EditorCamera = VulkanCamera::Editor;

    // The window's state as the renderer sees it, and the pending rebuild (owned by VulkanScreen).
    static inline bool &WindowResized = VulkanScreen::WindowResized;
    static inline bool &WindowHasArea = VulkanScreen::WindowHasArea;
    static inline bool &WindowMinimised = VulkanScreen::WindowMinimised;
    static inline bool &RebuildRequested = VulkanScreen::RebuildRequested;

    // Material previews (VulkanCoreMaterials.cpp), keyed by the graph's uid. A graph takes its record when it is
    // constructed, its targets, framebuffer and command buffer once it is read, and its draw in the next frame,
    // which submits the pending previews before any camera pass samples them. A mesh renderer naming a graph is
    // drawn with the preview's textures.
    static inline std::unordered_map<uint64_t, MaterialPreview> &MaterialPreviews = VulkanMaterialPreviews::Records;
    static inline int32_t &MaterialPreviewCount = VulkanMaterialPreviews::Count;
    // The composition pipeline's set (the eight sampled textures, the node records and their slot numbers) from a
    // pool of its own; rewritten for each preview drawn.
    static inline VkDescriptorPool PreviewDescriptorPool = VK_NULL_HANDLE;
    static inline VkDescriptorSet PreviewDescriptorSet = VK_NULL_HANDLE;
    static inline VulkanBuffer PreviewTextureSlotBuffer;
    static void RegisterMaterialGraph(uint64_t uid);
    static void CreateMaterialPreview(uint64_t uid);
    static void RecordMaterialPreview(uint64_t uid);
    static void CreatePreviewFallbacks();
    static void CreatePreviewDescriptorSet();
    // Shut-down: every target, framebuffer and command buffer, the fallbacks and the preview set; the records go.
    static void DestroyMaterialPreviews();
    // Forgets every record without touching the device (the engine-state reset of tests).
    static void ResetMaterialPreviews();
};
