// Material previews: the records of the material graphs, their five targets in the texture table, the composition
// pass that renders a graph's nodes into them once, and the descriptor set that pass reads.
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Graphics/DescriptorSetPlan.h"
#include "EngineLib/Graphics/MaterialPreviewPlan.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanFrameCalls.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMaterialPreviews.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanTexture.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/MaterialGraph.h"

#include <cstring>
#include <stdexcept>

namespace {

// Each material graph is drawn by one composition pass into its own targets, or into shared
// fallback images where an input has none. CreateMaterialPreview settles the inputs, makes
// targets, framebuffer and command buffer, then queues the uid. The frame code later takes each
// uid from the queue, calls DrawMaterialPreviews to fill the uniform buffers and descriptor set
// and record the pass, and submits what MaterialPreviewCommandBuffer returns. Node buffer, slot
// buffer and descriptor set are shared by all previews, so one preview has to be drawn and
// submitted before the next is prepared.
constexpr uint32_t kPreviewSide = 1024;

// Target k's format: the colour format of the composition pass for the first input, its data format for the rest.
VkFormat TargetFormat(int32_t input) {
    // SNORM keeps signed data: a component of -0.5 survives, where an unsigned format would clamp
    // it to 0. Both formats must match the attachments of MaterialPass, or the framebuffer is not
    // compatible with it.
    return input == 0 ? VK_FORMAT_B8G8R8A8_SRGB : VK_FORMAT_R8G8B8A8_SNORM;
}

// Preview images are read back by tests and copied like every other image the renderer makes.
constexpr VkImageUsageFlags kTargetUsage =
    VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;

// The null test lets DrawMaterialPreviews wait before it has checked the device itself, since
// vkDeviceWaitIdle needs a valid handle.
void WaitIdle() {
    if (VulkanCore::Device != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(VulkanCore::Device);
    }
}

// Looks up with find, so an unknown uid gives nullptr and does not add an empty entry to the map.
MaterialGraph *FindGraph(uint64_t uid) {
    const auto found = AssetManager::MaterialGraphMap.find(uid);
    return found == AssetManager::MaterialGraphMap.end() ? nullptr : found->second;
}

// A 1024 x 1024 image the composition pass draws into, in the colour-attachment layout.
void CreateAttachmentImage(VulkanImage &image, VkFormat format) {
    image.memory.category = VulkanMemoryUsage::Material;
    VulkanUtil::CreateImage(image.image, image.memory, kPreviewSide, kPreviewSide, format, kTargetUsage, 1);
    VulkanUtil::CreateImageView(image.view, image.image, format, VK_IMAGE_ASPECT_COLOR_BIT);
    image.width = image.height = static_cast<int32_t>(kPreviewSide);
    // UNDEFINED as the old layout lets the driver drop the contents, which is right only because
    // the image has just been made and holds nothing yet.
    VulkanUtil::TransitionImageLayout(image.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                      {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}, VK_NULL_HANDLE,
                                      VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
}

// On failure the handle is null as well as the result false, so code that ignores the result, such
// as AllocatePreviewCommandBuffers, leaves a state that RecordMaterialPreview recognises and
// skips.
bool AllocateCommandBuffer(VkCommandBuffer &commandBuffer) {
    VkCommandBufferAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    info.commandPool = VulkanCore::CommandPool;
    info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    info.commandBufferCount = 1;
    if (VulkanFrameCalls::AllocateCommandBuffers(VulkanCore::Device, &info, &commandBuffer) != VK_SUCCESS) {
        commandBuffer = VK_NULL_HANDLE;
        Output::Stream() << "Failed to allocate onscreen command buffers" << std::endl;
        return false;
    }
    return true;
}

// Takes the handle by reference to null it, so a second call does nothing. The buffer must no
// longer be pending on the queue when it is freed.
void FreeCommandBuffer(VkCommandBuffer &commandBuffer) {
    if (commandBuffer != VK_NULL_HANDLE) {
        vkFreeCommandBuffers(VulkanCore::Device, VulkanCore::CommandPool, 1, &commandBuffer);
        commandBuffer = VK_NULL_HANDLE;
    }
}

// The preview set's contents for a graph: its sampled texture slots at bindings 0 to 7 (the default texture where
// it has fewer), the node records and the slot numbers.
std::vector<DescriptorContent> PreviewSetContents(const std::array<int32_t, 8> &slots) {
    // The sources mirror the whole texture table, index for index, so a slot number can be looked
    // up directly.
    DescriptorSources sources;
    sources.textures.resize(TextureSlots.size());
    for (size_t i = 0; i < TextureSlots.size(); ++i) {
        const VulkanTexture &texture = TextureSlots[i];
        sources.textures[i] = {texture.view, texture.sampler, texture.ddsData != nullptr && texture.ddsData->kind == 2};
    }
    sources.defaultTexture = VulkanCore::DefaultTexture.view;
    sources.textureSampler = VulkanCore::TextureSampler;
    std::vector<DescriptorContent> contents;
    for (uint32_t binding = 0; binding < slots.size(); ++binding) {
        contents.push_back(DescriptorSetPlan::Texture(sources, slots[binding], binding));
    }
    DescriptorContent nodes;
    nodes.binding = 13;
    nodes.type = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    nodes.buffer = VulkanFrameRecords::MaterialNodeBuffer.buffer;
    nodes.range = sizeof(MaterialNodeUniform);
    contents.push_back(nodes);
    // Copied from the node record to inherit the uniform buffer type; binding, buffer and range
    // are then replaced. The range is 8 slots of 4 bytes, 32 bytes, and the list ends with 8
    // textures plus 2 buffers, 10 entries.
    DescriptorContent slotNumbers = nodes;
    slotNumbers.binding = 14;
    slotNumbers.buffer = VulkanCore::PreviewTextureSlotBuffer.buffer;
    slotNumbers.range = sizeof(int32_t) * slots.size();
    contents.push_back(slotNumbers);
    return contents;
}

// Writes the preview set; false when a content is missing (nothing is written then).
bool WritePreviewSet(const std::vector<DescriptorContent> &contents) {
    // Both arrays get their full size up front because the writes keep pointers into them; growing
    // them in the loop could move the elements and leave earlier writes dangling.
    std::vector<VkDescriptorImageInfo> images(contents.size());
    std::vector<VkDescriptorBufferInfo> buffers(contents.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (size_t i = 0; i < contents.size(); ++i) {
        const DescriptorContent &content = contents[i];
        VkWriteDescriptorSet write{};
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstSet = VulkanCore::PreviewDescriptorSet;
        write.dstBinding = content.binding;
        write.descriptorCount = 1;
        write.descriptorType = content.type;
        if (content.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER) {
            if (content.view == VK_NULL_HANDLE || content.sampler == VK_NULL_HANDLE) {
                return false;
            }
            // The layout given here is a promise: the texture must really be in the shader-read
            // layout when the preview's commands run.
            images[i] = {content.sampler, content.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
            write.pImageInfo = &images[i];
        } else {
            if (content.buffer == VK_NULL_HANDLE) {
                return false;
            }
            buffers[i] = {content.buffer, 0, content.range};
            write.pBufferInfo = &buffers[i];
        }
        writes.push_back(write);
    }
    // Reached only after each content has passed its check, so a missing view or buffer leaves the
    // set as it was. The set must not be in use by pending commands, which is why
    // DrawMaterialPreviews waits for the device first.
    vkUpdateDescriptorSets(VulkanCore::Device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    return true;
}

// Maps a buffer for its whole size and copies bytes in.
bool Fill(VulkanBuffer &buffer, const void *bytes, uint64_t size) {
    void *data = nullptr;
    // The handle is tested before Map is called, and either failure returns with the buffer's
    // contents untouched.
    if (buffer.buffer == VK_NULL_HANDLE || buffer.Map(size, &data) != VK_SUCCESS) {
        return false;
    }
    std::memcpy(data, bytes, size);
    buffer.Unmap();
    return true;
}

// A preview that will never be drawn (no framebuffer, no command buffer) must not have its targets sampled: the
// inputs it would render count as without texture.
void ForgetRenderedInputs(MaterialPreview &preview,
                          const std::array<MaterialPreviewPlan::Input, MaterialPreviewPlan::kInputCount> &inputs) {
    // Inputs of kind Texture keep their slot, since those images exist whether or not the preview
    // is drawn.
    for (size_t k = 0; k < inputs.size(); ++k) {
        if (inputs[k].kind == MaterialPreviewPlan::InputKind::Rendered) {
            preview.textureIndices[k] = -1;
        }
    }
}

} // namespace

// The record must exist before CreateMaterialPreview runs, as that method returns without effect
// for a uid it does not find in MaterialPreviews.
void VulkanCore::RegisterMaterialGraph(uint64_t uid) {
    VulkanMaterialPreviews::Register(uid);
}

void VulkanMaterialPreviews::Create(uint64_t uid) {
    VulkanCore::CreateMaterialPreview(uid);
}

// A framebuffer needs a view for each attachment, so inputs without a target of their own borrow
// one of these: the colour image for input 0, the data image for the others. The handle checks
// make repeated calls keep the existing images.
void VulkanCore::CreatePreviewFallbacks() {
    if (PreviewFallbackColour.image == VK_NULL_HANDLE) {
        CreateAttachmentImage(PreviewFallbackColour, TargetFormat(0));
    }
    if (PreviewFallbackData.image == VK_NULL_HANDLE) {
        CreateAttachmentImage(PreviewFallbackData, TargetFormat(1));
    }
}

// Calling this again for the same uid keeps the targets, framebuffer and command buffer already
// made, refreshes the slots of texture inputs and queues the uid once more, so the graph is drawn
// again.
void VulkanCore::CreateMaterialPreview(uint64_t uid) {
    MaterialGraph *graph = FindGraph(uid);
    const auto record = MaterialPreviews.find(uid);
    if (graph == nullptr || record == MaterialPreviews.end() || Device == VK_NULL_HANDLE) {
        return;
    }
    MaterialPreview &preview = record->second;
    if (preview.previewIndex < 0) {
        return;
    }
    if (preview.previewIndex >= MaterialPreviewPlan::kMaxPreviews) {
        // The texture table has room for 128 previews: inputs that would be rendered get none, texture inputs
        // still pass their slot through.
        Output::Stream() << "Material graph " << graph->graphName << " has no room for a preview (at most "
                         << MaterialPreviewPlan::kMaxPreviews << ")" << std::endl;
    }
    const auto inputs = MaterialPreviewPlan::Inputs(*graph, preview.previewIndex);
    bool madeTargets = false;
    for (int32_t k = 0; k < MaterialPreview::kInputCount; ++k) {
        const MaterialPreviewPlan::Input &input = inputs[static_cast<size_t>(k)];
        int32_t &index = preview.textureIndices[static_cast<size_t>(k)];
        VulkanTexture *&target = preview.targets[static_cast<size_t>(k)];
        // The order of the tests matters. A texture input takes its slot number even if a target
        // exists from an earlier call; otherwise an existing target is kept, so its image is not
        // created twice; only then does an input with no connection or no free slot become -1,
        // meaning no texture.
        if (input.kind == MaterialPreviewPlan::InputKind::Texture) {
            index = input.textureIndex;
        } else if (target != nullptr) {
            continue;
        } else if (input.kind == MaterialPreviewPlan::InputKind::Unconnected || input.targetSlot < 0) {
            index = -1;
        } else {
            // The target lives inside the texture table, and the preview keeps a pointer to that
            // element, so the table's elements must not move while the preview exists. Slot index
            // and uid are both the slot number: target slot 300 gets 300 for each.
            VulkanTexture &slot = TextureSlots[static_cast<size_t>(input.targetSlot)];
            slot.slotIndex = input.targetSlot;
            slot.uid_ = static_cast<uint64_t>(input.targetSlot);
            CreateAttachmentImage(slot, TargetFormat(k));
            target = &slot;
            index = slot.slotIndex;
            madeTargets = true;
        }
    }
    // With room for 128 previews, index 127 is the last to get a framebuffer. Index 128 has had
    // its texture indices set by the loop and stops here, so it is never queued.
    if (preview.previewIndex >= MaterialPreviewPlan::kMaxPreviews) {
        return;
    }

    // Has to precede the framebuffer, whose view list may take either fallback's view.
    CreatePreviewFallbacks();
    if (preview.framebuffer == VK_NULL_HANDLE) {
        std::array<VkImageView, MaterialPreview::kInputCount> views{};
        for (int32_t k = 0; k < MaterialPreview::kInputCount; ++k) {
            const VulkanTexture *target = preview.targets[static_cast<size_t>(k)];
            // For example, an input 2 without a target attaches the data fallback, while an input
            // 0 without one attaches the colour fallback. The position in the list is the
            // attachment index in MaterialPass, so the order of inputs must stay the same in both.
            const bool own = MaterialPreviewPlan::AttachesTarget(inputs[static_cast<size_t>(k)]) && target != nullptr;
            views[static_cast<size_t>(k)] =
                own ? target->view : (k == 0 ? PreviewFallbackColour.view : PreviewFallbackData.view);
        }
        VkFramebufferCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
        info.renderPass = MaterialPass;
        info.attachmentCount = static_cast<uint32_t>(views.size());
        info.pAttachments = views.data();
        info.width = kPreviewSide;
        info.height = kPreviewSide;
        info.layers = 1;
        if (vkCreateFramebuffer(Device, &info, nullptr, &preview.framebuffer) != VK_SUCCESS) {
            // The state is tidied before the throw: the null handle lets a later call try again,
            // and the rendered inputs stop pointing at images nobody will draw. Targets already
            // made stay in the record for DestroyMaterialPreviews. Callers see an exception here,
            // but only a plain return when the command buffer fails.
            preview.framebuffer = VK_NULL_HANDLE;
            ForgetRenderedInputs(preview, inputs);
            throw std::runtime_error("Failed to create framebuffer!");
        }
    }
    if (preview.commandBuffer == VK_NULL_HANDLE && !AllocateCommandBuffer(preview.commandBuffer)) {
        ForgetRenderedInputs(preview, inputs);
        return;
    }
    // Queued only once framebuffer and command buffer exist. Duplicates are not filtered, so a uid
    // queued twice is drawn twice.
    PendingMaterialPreviews.push_back(uid);
    // The draw sets take their textures from the snapshot of the last rebuild: the new targets join it with the
    // next one.
    if (madeTargets) {
        // DrawFrame returns after handling a rebuild, before it submits previews, so this preview
        // is drawn in a later frame.
        RebuildRequested = true;
    }
}

// Called on every preview draw, but does its work once. Each object is guarded by its own handle,
// so after a failure the next call goes on from the step that failed and reuses what was already
// made.
void VulkanCore::CreatePreviewDescriptorSet() {
    if (PreviewDescriptorSet != VK_NULL_HANDLE || Device == VK_NULL_HANDLE) {
        return;
    }
    if (PreviewTextureSlotBuffer.buffer == VK_NULL_HANDLE) {
        PreviewTextureSlotBuffer.Create(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                                        sizeof(int32_t) * MaterialPreviewPlan::kTextureBindings);
    }
    if (PreviewDescriptorPool == VK_NULL_HANDLE) {
        const std::vector<VkDescriptorPoolSize> sizes =
            VulkanDescriptorLayoutTable::PoolSizes({{DescriptorLayoutId::Preview, 1}});
        VkDescriptorPoolCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
        info.poolSizeCount = static_cast<uint32_t>(sizes.size());
        info.pPoolSizes = sizes.data();
        // The pool holds a single set, so the early return on an existing set is also what
        // prevents a second allocation from it.
        info.maxSets = 1;
        if (vkCreateDescriptorPool(Device, &info, nullptr, &PreviewDescriptorPool) != VK_SUCCESS) {
            PreviewDescriptorPool = VK_NULL_HANDLE;
            Output::Stream() << "Failed to create descriptor pool!" << std::endl;
            return;
        }
    }
    const VkDescriptorSetLayout layout = DescriptorSetLayouts[static_cast<size_t>(DescriptorLayoutId::Preview)];
    VkDescriptorSetAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    info.descriptorPool = PreviewDescriptorPool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &layout;
    if (vkAllocateDescriptorSets(Device, &info, &PreviewDescriptorSet) != VK_SUCCESS) {
        PreviewDescriptorSet = VK_NULL_HANDLE;
        Output::Stream() << "Failed to allocate descriptor sets" << std::endl;
    }
}

// The wait ensures the previous preview has finished with the shared buffers and set before they
// are overwritten. Updating the set also invalidates command buffers that have it bound, so
// preparing two previews before submitting the first would spoil the first one's recording.
void VulkanCore::DrawMaterialPreviews(uint64_t uid) {
    WaitIdle();
    MaterialGraph *graph = FindGraph(uid);
    const auto record = MaterialPreviews.find(uid);
    if (record != MaterialPreviews.end()) {
        // Cleared before the early return below, so that a graph that has since disappeared does
        // not have its old recording handed out and submitted again.
        record->second.recorded = false;
    }
    if (graph == nullptr || record == MaterialPreviews.end() || Device == VK_NULL_HANDLE) {
        return;
    }
    const MaterialNodeUniform nodes = MaterialPreviewPlan::NodeRecords(*graph);
    if (!Fill(VulkanFrameRecords::MaterialNodeBuffer, &nodes, sizeof(nodes))) {
        Output::Stream() << "Failed to write the material node records" << std::endl;
    }
    // Must come before the slot numbers are written, because it creates the buffer they go into.
    CreatePreviewDescriptorSet();
    const std::array<int32_t, MaterialPreviewPlan::kTextureBindings> slots =
        MaterialPreviewPlan::SampledSlots(*graph, static_cast<int32_t>(TextureSlots.size()));
    // The operands run left to right and stop at the first failure, so the set is written only
    // when the slot buffer is filled and the set exists.
    if (!Fill(PreviewTextureSlotBuffer, slots.data(), sizeof(int32_t) * slots.size()) ||
        PreviewDescriptorSet == VK_NULL_HANDLE || !WritePreviewSet(PreviewSetContents(slots))) {
        Output::Stream() << "Failed to write the material preview set" << std::endl;
    }
    RecordMaterialPreview(uid);
}

// The recorded flag is lowered first and raised only after the command buffer has ended
// successfully, so each early exit leaves nothing to submit. The commands read the uniform buffers
// when they execute, not now, so those must stay unchanged until the submission has finished.
void VulkanCore::RecordMaterialPreview(uint64_t uid) {
    const auto record = MaterialPreviews.find(uid);
    if (record == MaterialPreviews.end() || record->second.commandBuffer == VK_NULL_HANDLE ||
        record->second.framebuffer == VK_NULL_HANDLE) {
        return;
    }
    MaterialPreview &preview = record->second;
    const VkCommandBuffer commands = preview.commandBuffer;
    preview.recorded = false;
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    // Beginning a buffer that was recorded before resets it implicitly, which Vulkan allows only
    // if its command pool was created with the per-buffer reset flag.
    if (vkBeginCommandBuffer(commands, &begin) != VK_SUCCESS) {
        Output::Stream() << "Failed to begin recording commands" << std::endl;
        return;
    }
    std::array<VkClearValue, MaterialPreview::kInputCount> clears{};
    // One clear value per attachment, in the same order as the framebuffer's views; the fallback
    // images need theirs too, since values are matched by attachment index.
    for (VkClearValue &clear : clears) {
        clear.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    }
    VkRenderPassBeginInfo pass{};
    pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    pass.renderPass = MaterialPass;
    pass.framebuffer = preview.framebuffer;
    pass.renderArea = {{0, 0}, {kPreviewSide, kPreviewSide}};
    pass.clearValueCount = static_cast<uint32_t>(clears.size());
    pass.pClearValues = clears.data();
    vkCmdBeginRenderPass(commands, &pass, VK_SUBPASS_CONTENTS_INLINE);
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(kPreviewSide), static_cast<float>(kPreviewSide),
                              0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {kPreviewSide, kPreviewSide}};
    const VulkanPipeline *pipeline = &Pipeline(PipelineId::MaterialComposition);
    // Without a pipeline or a set the draw is left out, but the pass is still begun and ended, so
    // its load operations and layout changes take place and the buffer counts as recorded.
    if (pipeline != nullptr && pipeline->pipelines[0] != VK_NULL_HANDLE && PreviewDescriptorSet != VK_NULL_HANDLE) {
        vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->pipelineLayouts[0], 0, 1,
                                &PreviewDescriptorSet, 0, nullptr);
        pipeline->Bind(commands, 0, viewport, scissor);
        VulkanMesh::Draw(commands, VulkanMesh::kQuadSlot, 1);
    }
    vkCmdEndRenderPass(commands);
    if (vkEndCommandBuffer(commands) != VK_SUCCESS) {
        Output::Stream() << "Failed to record command buffer!" << std::endl;
        return;
    }
    preview.recorded = true;
}

// Gives null for an unknown uid and for a preview whose last recording failed, which the
// submitting code takes as nothing to do. Submission does not clear the flag, so call
// DrawMaterialPreviews first to get a fresh recording.
VkCommandBuffer VulkanCore::MaterialPreviewCommandBuffer(uint64_t uid) {
    const auto record = MaterialPreviews.find(uid);
    return record == MaterialPreviews.end() || !record->second.recorded ? VK_NULL_HANDLE : record->second.commandBuffer;
}

// Replaces the command buffer of each preview that has a framebuffer; those without one cannot be
// recorded. The old buffers are freed into the current CommandPool, so they must have come from it
// and be out of use. The new ones are empty and nothing is queued here, so the images drawn
// earlier remain as they are.
void VulkanCore::AllocatePreviewCommandBuffers() {
    if (Device == VK_NULL_HANDLE) {
        return;
    }
    for (auto &[uid, preview] : MaterialPreviews) {
        if (preview.framebuffer == VK_NULL_HANDLE) {
            continue;
        }
        FreeCommandBuffer(preview.commandBuffer);
        AllocateCommandBuffer(preview.commandBuffer);
        preview.recorded = false;
    }
}

// The wait comes first because submitted commands may still use these objects. The records are
// cleared last, as they hold the only handles to the framebuffers and command buffers.
void VulkanCore::DestroyMaterialPreviews() {
    if (Device != VK_NULL_HANDLE) {
        WaitIdle();
        for (auto &[uid, preview] : MaterialPreviews) {
            for (VulkanTexture *&target : preview.targets) {
                if (target != nullptr) {
                    // The qualified call runs the base class's Destroy on the image. The texture
                    // object itself belongs to the table and stays there; only the preview's
                    // pointer to it is dropped.
                    target->VulkanImage::Destroy();
                    target = nullptr;
                }
            }
            if (preview.framebuffer != VK_NULL_HANDLE) {
                vkDestroyFramebuffer(Device, preview.framebuffer, nullptr);
            }
            FreeCommandBuffer(preview.commandBuffer);
        }
        PreviewFallbackColour.Destroy();
        PreviewFallbackData.Destroy();
        if (PreviewDescriptorPool != VK_NULL_HANDLE) {
            // Destroying the pool frees the set allocated from it, so the set's handle only needs
            // to be nulled below.
            vkDestroyDescriptorPool(Device, PreviewDescriptorPool, nullptr);
        }
        PreviewTextureSlotBuffer.Destroy();
    }
    // Nulled even without a device, so that CreatePreviewDescriptorSet starts afresh instead of
    // taking a stale handle for a finished set.
    PreviewDescriptorPool = VK_NULL_HANDLE;
    PreviewDescriptorSet = VK_NULL_HANDLE;
    ResetMaterialPreviews();
}

// Forgets the records without releasing any Vulkan object, so DestroyMaterialPreviews has to
// release them before this runs. The queue is emptied together with the map because its uids refer
// to those records.
void VulkanCore::ResetMaterialPreviews() {
    MaterialPreviews.clear();
    MaterialPreviewCount = 0;
    PendingMaterialPreviews.clear();
}

// Hands the reset function to the Renderer stage, so the preview records can be cleared without a
// device.
const StateReset kMaterialPreviewsReset(ResetStage::Renderer, "VulkanCore::MaterialPreviews",
                                        &VulkanCore::ResetMaterialPreviews);
