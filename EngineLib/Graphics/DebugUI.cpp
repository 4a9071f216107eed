/*
 * Draws Dear ImGui's output over the finished picture with its own Vulkan pipeline, font atlas and
 * vertex and index buffers for each swap-chain image. Init sets up the ImGui context and then the
 * GPU objects. After ImGui has rendered a frame, UpdateBuffers copies its draw lists into the
 * buffers of one image, and RecordDraw walks the same lists to record the draws. Both calls
 * therefore need the same image index and unchanged draw data between them. The handles are shared
 * static state, and a null pipeline or descriptor set makes RecordDraw record nothing.
 */
#include "EngineLib/Graphics/DebugUI.h"

#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanRenderPassTable.h"
#include "EngineLib/Graphics/VulkanScreen.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/RawFolderLoader.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <exception>

// Position and texture coordinate take 8 bytes each and the packed colour 4; an ImGui
// configuration with another vertex layout would break the pipeline's vertex input.
static_assert(sizeof(ImDrawVert) == 20, "the overlay pipeline reads 20-byte vertices");
static_assert(sizeof(ImDrawIdx) == 2, "the overlay pipeline reads 16-bit indices");
// The two push blocks lie back to back: bytes 0 to 15 for the vertex stage, 16 to 23 for the
// fragment stage.
static_assert(sizeof(DebugUI::VertexPush) == 16 && sizeof(DebugUI::FragmentPush) == 8);

namespace {

// Equal to the size of VertexPush, so pushing the fragment values for each draw leaves the vertex
// values in place.
constexpr uint32_t kFragmentPushOffset = 16;

void PrintLine(const char *message) {
    Output::Stream() << message << std::endl;
}

// Works for handles whose destroy function takes the device, the handle and an allocator. The
// handle is taken by reference and set to null, so a second call does nothing.
template <typename Handle, typename Destroy> void DestroyHandle(Handle &handle, Destroy destroy) {
    if (handle != VK_NULL_HANDLE) {
        destroy(VulkanDevice::Device, handle, nullptr);
        handle = VK_NULL_HANDLE;
    }
}

// The atlas's texture id: the address of the font texture record.
uint64_t AtlasId() {
    // The address does not change when the atlas image is rebuilt, so the id stays the same across
    // rebuilds.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&DebugUI::FontTexture));
}

// Makes a pool with room for exactly one set holding one combined image sampler. Sets cannot be
// freed singly from it, as no such flag is given, so CreateDescriptors replaces the whole pool to
// get a new set.
bool CreatePool() {
    const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1};
    VkDescriptorPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    info.poolSizeCount = 1;
    info.pPoolSizes = &size;
    info.maxSets = 1;
    if (vkCreateDescriptorPool(VulkanDevice::Device, &info, nullptr, &DebugUI::Pool) != VK_SUCCESS) {
        // A failed create call gives no usable handle; the null is what DestroyHandle later tests
        // for.
        DebugUI::Pool = VK_NULL_HANDLE;
        PrintLine("Failed to create descriptor pool!");
        return false;
    }
    return true;
}

// Needs both Pool and SetLayout, so it runs after the functions that create them.
bool AllocateSet() {
    VkDescriptorSetAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    info.descriptorPool = DebugUI::Pool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &DebugUI::SetLayout;
    if (vkAllocateDescriptorSets(VulkanDevice::Device, &info, &DebugUI::Set) != VK_SUCCESS) {
        // RecordDraw tests for this null and then skips the overlay.
        DebugUI::Set = VK_NULL_HANDLE;
        PrintLine("Failed to allocate descriptor set!");
        return false;
    }
    return true;
}

// The set's one texture: the atlas with the overlay sampler.
void WriteSet() {
    // The layout named here is the one the atlas image must be in when the overlay is drawn. The
    // sampler, the image view and the set must exist before this call.
    const VkDescriptorImageInfo image{DebugUI::Sampler, DebugUI::FontTexture.view,
                                      VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = DebugUI::Set;
    // Binding and descriptor type have to agree with the Overlay row from which CreateSetLayout
    // builds the layout.
    write.dstBinding = 0;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(VulkanDevice::Device, 1, &write, 0, nullptr);
}

bool CreateSampler() {
    VkSamplerCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = VK_FILTER_LINEAR;
    info.minFilter = VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    // Clamping keeps filtering at the atlas border from blending in texels of the opposite edge.
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.anisotropyEnable = VK_FALSE;
    info.maxAnisotropy = 1.0f;
    info.minLod = 0.0f;
    // With both LOD limits at 0, sampling stays on the base level.
    info.maxLod = 0.0f;
    info.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    if (vkCreateSampler(VulkanDevice::Device, &info, nullptr, &DebugUI::Sampler) != VK_SUCCESS) {
        DebugUI::Sampler = VK_NULL_HANDLE;
        PrintLine("Failed to create sampler!");
        return false;
    }
    return true;
}

bool CreateSetLayout() {
    // The table must hold an Overlay row, because the returned pointer is dereferenced directly.
    const DescriptorLayoutRow *row = VulkanDescriptorLayoutTable::Find(DescriptorLayoutId::Overlay);
    // Kept in a local because the create info points into this vector until the Vulkan call
    // returns.
    const std::vector<VkDescriptorSetLayoutBinding> bindings = VulkanDescriptorLayoutTable::LayoutBindings(*row);
    VkDescriptorSetLayoutCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    info.bindingCount = static_cast<uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    if (vkCreateDescriptorSetLayout(VulkanDevice::Device, &info, nullptr, &DebugUI::SetLayout) != VK_SUCCESS) {
        DebugUI::SetLayout = VK_NULL_HANDLE;
        PrintLine("Failed to create descriptor set layout!");
        return false;
    }
    return true;
}

// The cache starts empty, as no initial data is given. It is made before the pipeline, which takes
// the handle in CreatePipeline.
bool CreatePipelineCache() {
    VkPipelineCacheCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO;
    if (vkCreatePipelineCache(VulkanDevice::Device, &info, nullptr, &DebugUI::PipelineCache) != VK_SUCCESS) {
        DebugUI::PipelineCache = VK_NULL_HANDLE;
        PrintLine("Failed to create pipeline cache!");
        return false;
    }
    return true;
}

// The overlay row's pipeline for the on-screen pass, through the overlay's set layout and pipeline cache. A shader
// file that does not make a module prints its error; the build then fails with the overlay's line.
void CreatePipeline() {
    const PipelineRow &row = VulkanPipelineTable::Overlay();
    // Starts from a default object so that no setting of an earlier pipeline carries over; the
    // failure line, cache and row are set before Create uses them.
    DebugUI::Pipeline = VulkanPipeline();
    DebugUI::Pipeline.failureLine = "Failed to create pipeline!";
    DebugUI::Pipeline.cache = DebugUI::PipelineCache;
    DebugUI::Pipeline.Configure(row);
    try {
        DebugUI::Pipeline.SetShaders(AssetRoot + "Shaders\\" + row.vertexShader,
                                     AssetRoot + "Shaders\\" + row.fragmentShader);
    } catch (const std::exception &error) {
        PrintLine(error.what());
    }
    const VkExtent2D extent = VulkanScreen::Extent;
    DebugUI::Pipeline.Create(extent.width, extent.height, {DebugUI::SetLayout},
                             VulkanRenderPassTable::Pass(RenderPassId::Onscreen), 0);
}

// Makes the buffer anew for count elements of size bytes when it was made for another count, and maps it whole.
bool Resize(VulkanBuffer &buffer, void *&mapped, int32_t &madeFor, int32_t count, uint64_t size,
            VkBufferUsageFlags usage) {
    // The match is on the exact count, not on capacity: going from 300 to 299 vertices rebuilds
    // the buffer. A true result means that the mapped pointer can be written.
    if (buffer.buffer != VK_NULL_HANDLE && madeFor == count) {
        return mapped != nullptr;
    }
    if (buffer.buffer != VK_NULL_HANDLE) {
        // The mapping is released before its buffer goes. The old buffer is destroyed at once, so
        // the GPU must have finished with this image's previous draws.
        if (mapped != nullptr) {
            buffer.Unmap();
        }
        buffer.Destroy();
    }
    // Cleared before the new attempt, so a failed creation leaves no stale pointer or count
    // behind.
    mapped = nullptr;
    madeFor = 0;
    try {
        // The count is widened before multiplying, so the product is formed in 64 bits; 300
        // vertices of 20 bytes ask for 6000 bytes.
        buffer.Create(usage, static_cast<uint64_t>(count) * size);
    } catch (const std::exception &error) {
        PrintLine(error.what());
        return false;
    }
    madeFor = count;
    if (buffer.Map(static_cast<uint64_t>(count) * size, &mapped) != VK_SUCCESS) {
        mapped = nullptr;
        return false;
    }
    return true;
}

// Unmaps what is mapped, destroys both buffers and resets the record, so its pointers and counts
// cannot refer to freed memory.
void DestroyBuffers(DebugUI::ImageBuffers &buffers) {
    if (buffers.mappedVertices != nullptr) {
        buffers.vertices.Unmap();
    }
    if (buffers.mappedIndices != nullptr) {
        buffers.indices.Unmap();
    }
    buffers.vertices.Destroy();
    buffers.indices.Destroy();
    buffers = DebugUI::ImageBuffers();
}

} // namespace

// Overwrites the sizes and colours listed here and leaves every other style value as it was.
// Colours are red, green, blue and alpha from 0 to 1.
void DebugUI::ApplyStyle(ImGuiStyle &style) {
    style.WindowPadding = ImVec2(5.0f, 5.0f);
    style.WindowRounding = 5.0f;
    style.FramePadding = ImVec2(2.0f, 2.0f);
    style.FrameRounding = 4.0f;
    style.ItemSpacing = ImVec2(12.0f, 8.0f);
    style.ItemInnerSpacing = ImVec2(8.0f, 6.0f);
    style.IndentSpacing = 10.0f;
    style.ScrollbarSize = 10.0f;
    style.ScrollbarRounding = 9.0f;
    style.GrabMinSize = 5.0f;
    style.GrabRounding = 3.0f;
    ImVec4 *colours = style.Colors;
    colours[ImGuiCol_Text] = ImVec4(0.80f, 0.80f, 0.83f, 1.00f);
    colours[ImGuiCol_TextDisabled] = ImVec4(0.24f, 0.23f, 0.29f, 1.00f);
    colours[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.05f, 0.07f, 1.00f);
    colours[ImGuiCol_ChildBg] = ImVec4(0.07f, 0.07f, 0.09f, 1.00f);
    colours[ImGuiCol_PopupBg] = ImVec4(0.07f, 0.07f, 0.09f, 1.00f);
    colours[ImGuiCol_Border] = ImVec4(0.80f, 0.80f, 0.83f, 0.88f);
    // Alpha 0 makes the border shadow invisible whatever its colour.
    colours[ImGuiCol_BorderShadow] = ImVec4(0.92f, 0.91f, 0.88f, 0.00f);
    colours[ImGuiCol_FrameBg] = ImVec4(0.10f, 0.09f, 0.12f, 1.00f);
    colours[ImGuiCol_FrameBgHovered] = ImVec4(0.24f, 0.23f, 0.29f, 1.00f);
    colours[ImGuiCol_FrameBgActive] = ImVec4(0.56f, 0.56f, 0.58f, 1.00f);
    colours[ImGuiCol_TitleBg] = ImVec4(0.10f, 0.09f, 0.12f, 1.00f);
    colours[ImGuiCol_TitleBgActive] = ImVec4(0.07f, 0.07f, 0.09f, 1.00f);
    colours[ImGuiCol_TitleBgCollapsed] = ImVec4(1.00f, 0.98f, 0.95f, 0.75f);
    colours[ImGuiCol_MenuBarBg] = ImVec4(0.10f, 0.09f, 0.12f, 1.00f);
    colours[ImGuiCol_ScrollbarBg] = ImVec4(0.10f, 0.09f, 0.12f, 1.00f);
    colours[ImGuiCol_ScrollbarGrab] = ImVec4(0.80f, 0.80f, 0.83f, 0.31f);
    colours[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0.56f, 0.56f, 0.58f, 1.00f);
    colours[ImGuiCol_ScrollbarGrabActive] = ImVec4(0.06f, 0.05f, 0.07f, 1.00f);
    colours[ImGuiCol_CheckMark] = ImVec4(0.80f, 0.80f, 0.83f, 0.31f);
    colours[ImGuiCol_SliderGrab] = ImVec4(0.80f, 0.80f, 0.83f, 0.31f);
    colours[ImGuiCol_SliderGrabActive] = ImVec4(0.06f, 0.05f, 0.07f, 1.00f);
    colours[ImGuiCol_Button] = ImVec4(0.10f, 0.09f, 0.12f, 1.00f);
    colours[ImGuiCol_ButtonHovered] = ImVec4(0.24f, 0.23f, 0.29f, 1.00f);
    colours[ImGuiCol_ButtonActive] = ImVec4(0.56f, 0.56f, 0.58f, 1.00f);
    colours[ImGuiCol_Header] = ImVec4(0.10f, 0.09f, 0.12f, 1.00f);
    colours[ImGuiCol_HeaderHovered] = ImVec4(0.56f, 0.56f, 0.58f, 1.00f);
    colours[ImGuiCol_HeaderActive] = ImVec4(0.06f, 0.05f, 0.07f, 1.00f);
    // The resize grip is invisible until it is hovered or dragged.
    colours[ImGuiCol_ResizeGrip] = ImVec4(0.00f, 0.00f, 0.00f, 0.00f);
    colours[ImGuiCol_ResizeGripHovered] = ImVec4(0.56f, 0.56f, 0.58f, 1.00f);
    colours[ImGuiCol_ResizeGripActive] = ImVec4(0.06f, 0.05f, 0.07f, 1.00f);
    colours[ImGuiCol_PlotLines] = ImVec4(0.40f, 0.39f, 0.38f, 0.63f);
    colours[ImGuiCol_PlotLinesHovered] = ImVec4(0.25f, 1.00f, 0.00f, 1.00f);
    colours[ImGuiCol_PlotHistogram] = ImVec4(0.40f, 0.39f, 0.38f, 0.63f);
    colours[ImGuiCol_PlotHistogramHovered] = ImVec4(0.25f, 1.00f, 0.00f, 1.00f);
    colours[ImGuiCol_TextSelectedBg] = ImVec4(0.25f, 1.00f, 0.00f, 0.43f);
    colours[ImGuiCol_ModalWindowDimBg] = ImVec4(1.00f, 0.98f, 0.95f, 0.73f);
}

// Gives the exponent passed to the fragment shader. A setting of 0 counts as 2.2, which also
// avoids dividing by zero: 0 gives about 0.4545 and 2.0 gives 0.5.
float DebugUI::InverseGamma(float gammaCorrection) {
    return gammaCorrection == 0.0f ? 1.0f / 2.2f : 1.0f / gammaCorrection;
}

// Turns an ImGui texture id into the number pushed to the fragment shader with each draw;
// CreateResources registers the atlas under 0.
int32_t DebugUI::TextureIndex(uint64_t textureId) {
    return TextureIndices[textureId];
}

// Needs the Vulkan device, the screen extent and the on-screen render pass to be ready, since
// CreateResources builds the pipeline from them. An existing ImGui context is kept and styled
// again.
void DebugUI::Init(uint32_t width, uint32_t height, uint32_t imageCount) {
    if (Context == nullptr) {
        Context = ImGui::CreateContext();
    }
    ImGui::SetCurrentContext(Context);
    ApplyStyle(ImGui::GetStyle());
    ImGuiIO &io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // A scale of 1 makes ImGui's coordinates pixels, which lets RecordDraw use clip rectangles as
    // scissors without scaling.
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // Separate buffers for each image let the CPU fill one image's data while the GPU may still
    // read another's.
    Buffers.resize(imageCount);
    CreateResources();
}

// Builds the atlas texture, then the sampler, descriptors, cache and pipeline in order of
// dependence. The first failure among the steps after the atlas ends the work, leaving the later
// objects unmade.
void DebugUI::CreateResources() {
    ImGuiIO &io = ImGui::GetIO();
    unsigned char *pixels = nullptr;
    int width = 0;
    int height = 0;
    // ImGui builds the atlas if needed and keeps ownership of the pixels, four bytes each, so they
    // are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Releases a previous atlas image before its handles are overwritten.
    FontTexture.Destroy();
    if (VulkanUtil::CreateImageFromPixels(pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                          FontTexture.image, FontTexture.view, FontTexture.memory)) {
        FontTexture.width = width;
        FontTexture.height = height;
    }
    // The atlas is the overlay's only texture: its id is element 0.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(AtlasId())));
    TextureIndices[AtlasId()] = 0;

    // The chain stops at the first failure. AllocateSet comes last because it takes both the pool
    // and the layout.
    if (!CreateSampler() || !CreatePool() || !CreateSetLayout() || !AllocateSet()) {
        return;
    }
    WriteSet();
    if (!CreatePipelineCache()) {
        return;
    }
    CreatePipeline();
}

// Replaces the pool and its set while keeping the layout, sampler and atlas. The GPU must no
// longer be using the old set.
void DebugUI::CreateDescriptors() {
    DestroyHandle(Pool, vkDestroyDescriptorPool);
    // Destroying the pool has already freed the set, so the old handle must not stay visible to
    // RecordDraw.
    Set = VK_NULL_HANDLE;
    if (SetLayout == VK_NULL_HANDLE || !CreatePool() || !AllocateSet()) {
        return;
    }
    WriteSet();
}

// Does nothing without a context. RecordDraw derives its viewport and its pixel-to-clip scale from
// this size, so it has to follow the screen.
void DebugUI::SetDisplaySize(int32_t width, int32_t height) {
    if (Context != nullptr) {
        ImGui::SetCurrentContext(Context);
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    }
}

// Passes the mouse state to ImGui, then copies the rendered draw lists into the buffers of
// imageIndex. The mouse part comes before the early returns, so input still arrives when there is
// nothing to draw; ImGui acts on it in its next frame.
void DebugUI::UpdateBuffers(uint32_t imageIndex) {
    if (Context == nullptr) {
        return;
    }
    ImGui::SetCurrentContext(Context);
    ImGuiIO &io = ImGui::GetIO();
    // While input is inactive the mouse is reported at 0, 0 with both buttons up.
    const bool focus = Input::InputActive != 0;
    io.MousePos = focus ? ImVec2(static_cast<float>(Input::MousePosition.x), static_cast<float>(Input::MousePosition.y))
                        : ImVec2(0.0f, 0.0f);
    // A button counts as down when it is held in this pass's and the previous pass's key state.
    const auto held = [focus](int key) {
        // The null checks come before the indexing. A key at 128 now but 0 in the previous pass is
        // still up, so a press arrives one pass late, while a release counts at once.
        return focus && Input::CurrentKeyState != nullptr && Input::PreviousKeyState != nullptr &&
               Input::CurrentKeyState[key] > 15 && Input::PreviousKeyState[key] > 15;
    };
    // ImGui's button 0 is the left one and button 1 the right one.
    io.MouseDown[0] = held(VK_LBUTTON);
    io.MouseDown[1] = held(VK_RBUTTON);

    const ImDrawData *data = ImGui::GetDrawData();
    // Vulkan does not allow buffers of size 0, so an empty frame leaves the existing buffers as
    // they are.
    if (data == nullptr || !data->Valid || data->TotalVtxCount == 0 || data->TotalIdxCount == 0) {
        return;
    }
    // An index beyond the count given to Init extends the list. This comes before the reference
    // below is taken, because resizing can move the elements.
    if (imageIndex >= Buffers.size()) {
        Buffers.resize(imageIndex + 1);
    }
    ImageBuffers &buffers = Buffers[imageIndex];
    // Both buffers must be mapped before anything is copied; if the vertex buffer fails, the index
    // buffer is not touched.
    if (!Resize(buffers.vertices, buffers.mappedVertices, buffers.vertexCount, data->TotalVtxCount, sizeof(ImDrawVert),
                VK_BUFFER_USAGE_VERTEX_BUFFER_BIT) ||
        !Resize(buffers.indices, buffers.mappedIndices, buffers.indexCount, data->TotalIdxCount, sizeof(ImDrawIdx),
                VK_BUFFER_USAGE_INDEX_BUFFER_BIT)) {
        return;
    }
    auto *vertices = static_cast<ImDrawVert *>(buffers.mappedVertices);
    auto *indices = static_cast<ImDrawIdx *>(buffers.mappedIndices);
    // Packs all lists end to end. If the first has 100 vertices and 150 indices, the second starts
    // at vertex 100 and index 150. Index values stay relative to their own list, and RecordDraw
    // rebuilds the same offsets.
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList *list = data->CmdLists[n];
        std::memcpy(vertices, list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        std::memcpy(indices, list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        vertices += list->VtxBuffer.Size;
        indices += list->IdxBuffer.Size;
    }
    // Flushed after the last copy, so that the GPU sees the complete data even in memory that is
    // not host-coherent.
    buffers.vertices.Flush();
    buffers.indices.Flush();
}

// Must be called inside the on-screen render pass for which the pipeline was built, after
// UpdateBuffers for the same image.
void DebugUI::RecordDraw(VkCommandBuffer *commandBuffer, uint32_t imageIndex) {
    if (Context == nullptr || commandBuffer == nullptr || Pipeline.pipelines[0] == VK_NULL_HANDLE ||
        Set == VK_NULL_HANDLE) {
        return;
    }
    ImGui::SetCurrentContext(Context);
    const VkCommandBuffer commands = *commandBuffer;
    const ImGuiIO &io = ImGui::GetIO();
    const VkPipelineLayout layout = Pipeline.pipelineLayouts[0];
    vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &Set, 0, nullptr);
    const VkViewport viewport{0.0f, 0.0f, io.DisplaySize.x, io.DisplaySize.y, 0.0f, 1.0f};
    // The whole display until a draw command sets its clip rectangle.
    const VkRect2D display{{0, 0},
                           {static_cast<uint32_t>(std::max(io.DisplaySize.x, 0.0f)),
                            static_cast<uint32_t>(std::max(io.DisplaySize.y, 0.0f))}};
    Pipeline.Bind(commands, 0, viewport, display);
    // Scale and shift from pixels to clip space. On a 1920-pixel-wide display, x = 960 gives 960 x
    // 2 / 1920 - 1 = 0 and x = 1920 gives 1. Y needs no flip, since both ImGui and Vulkan count
    // downward.
    const VertexPush vertexPush{{2.0f / io.DisplaySize.x, 2.0f / io.DisplaySize.y}, {-1.0f, -1.0f}};
    vkCmdPushConstants(commands, layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(vertexPush), &vertexPush);
    // Read at each recording, so a changed gamma setting takes effect without rebuilding the
    // pipeline.
    const float inverseGamma = InverseGamma(GraphicsSettings::Live().gammaCorrection);

    const ImDrawData *data = ImGui::GetDrawData();
    // The buffers are still null for an image that UpdateBuffers has never filled.
    if (data == nullptr || !data->Valid || data->CmdListsCount == 0 || imageIndex >= Buffers.size() ||
        Buffers[imageIndex].vertices.buffer == VK_NULL_HANDLE || Buffers[imageIndex].indices.buffer == VK_NULL_HANDLE) {
        return;
    }
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commands, 0, 1, &Buffers[imageIndex].vertices.buffer, &offset);
    // The 16-bit type matches the ImDrawIdx size asserted at the top.
    vkCmdBindIndexBuffer(commands, Buffers[imageIndex].indices.buffer, 0, VK_INDEX_TYPE_UINT16);
    // Running start positions in the packed buffers, advanced in the order in which UpdateBuffers
    // copied the lists.
    uint32_t indexOffset = 0;
    int32_t vertexOffset = 0;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList *list = data->CmdLists[n];
        for (const ImDrawCmd &command : list->CmdBuffer) {
            const ImVec4 &clip = command.ClipRect;
            // The clip rectangle holds left, top, right and bottom, so the size is a difference,
            // cut to whole pixels: 10.2 to 50.9 gives 40.
            const int32_t width = static_cast<int32_t>(clip.z - clip.x);
            const int32_t height = static_cast<int32_t>(clip.w - clip.y);
            // A clip rectangle with no area draws nothing (and a scissor cannot be negative).
            if (width > 0 && height > 0) {
                // Vulkan forbids negative scissor offsets, so a rectangle starting left of or
                // above the screen is moved to 0.
                const VkRect2D scissor{
                    {std::max(static_cast<int32_t>(clip.x), 0), std::max(static_cast<int32_t>(clip.y), 0)},
                    {static_cast<uint32_t>(width), static_cast<uint32_t>(height)}};
                vkCmdSetScissor(commands, 0, 1, &scissor);
                // Pushed for each command because the texture may differ between commands of one
                // list.
                const FragmentPush fragmentPush{
                    TextureIndex(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(command.TextureId))), inverseGamma};
                vkCmdPushConstants(commands, layout, VK_SHADER_STAGE_FRAGMENT_BIT, kFragmentPushOffset,
                                   sizeof(fragmentPush), &fragmentPush);
                // The GPU adds vertexOffset to each index, so 16-bit indices that start at 0 in
                // their own list still reach the right vertices further along the shared buffer.
                vkCmdDrawIndexed(commands, command.ElemCount, 1, indexOffset, vertexOffset, 0);
            }
            // Advances for skipped commands too, since their indices are in the buffer: after a
            // clipped command of 6 indices the next one starts 6 further on.
            indexOffset += command.ElemCount;
        }
        // Moves on once a whole list is done, because all its commands index the same block of
        // vertices.
        vertexOffset += list->VtxBuffer.Size;
    }
}

// Releases the GPU objects if the device still exists, and clears the CPU state and ImGui context
// in either case, so Init can start afresh. The GPU must have finished all overlay draws.
void DebugUI::Destroy() {
    if (VulkanDevice::Device != VK_NULL_HANDLE) {
        for (ImageBuffers &buffers : Buffers) {
            DestroyBuffers(buffers);
        }
        Pipeline.Destroy();
        DestroyHandle(PipelineCache, vkDestroyPipelineCache);
        // This also frees the descriptor set, which is why Set is only reset to null below.
        DestroyHandle(Pool, vkDestroyDescriptorPool);
        DestroyHandle(SetLayout, vkDestroyDescriptorSetLayout);
        DestroyHandle(Sampler, vkDestroySampler);
        FontTexture.Destroy();
    }
    Buffers.clear();
    Pipeline = VulkanPipeline();
    Set = VK_NULL_HANDLE;
    FontTexture = VulkanImage();
    TextureIndices.clear();
    if (Context != nullptr) {
        // Frees the font atlas the context owns as well; clearing the pointer makes the other
        // methods return early and lets Init create a new context.
        ImGui::DestroyContext(Context);
        Context = nullptr;
    }
}
