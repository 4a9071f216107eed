/*
 * Decides which view, sampler or buffer each binding of the frame and draw sets gets, without
 * calling Vulkan. FrameSet and DrawSet look up their layout in the layout table and walk its rows,
 * so the layout fixes how many contents come out and in which order. Camera targets go through
 * CameraTarget, ordinary texture slots through Texture and the two settings cubes through
 * CubeIndices and then ChosenCube. Each of these paths ends in a default view when its source is
 * out of range or null, so the defaults in the sources have to exist before a plan is made.
 */
#include "EngineLib/Graphics/DescriptorSetPlan.h"

#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"

namespace {

// The camera target each per-camera binding of the frame layout holds.
int32_t TargetOfBinding(uint32_t binding) {
    // The results index CameraSlotSource::targets, which has ten elements, so they must stay
    // within 0 to 9. Binding 12 reads targets[9], for example, while binding 14 reads targets[3].
    // The -1 for other bindings makes CameraTarget choose the default texture.
    switch (binding) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 12:
        return 9;
    case 14:
        return 3;
    case 15:
        return 4;
    case 16:
        return 5;
    case 19:
        return 6;
    case 20:
        return 7;
    default:
        return -1;
    }
}

DescriptorContent Image(uint32_t binding, VkImageView view, VkSampler sampler) {
    DescriptorContent content;
    content.binding = binding;
    content.type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    content.view = view;
    content.sampler = sampler;
    return content;
}

// The descriptor type and the range come from the layout row, so a written buffer descriptor
// agrees with what the layout declares for that binding.
DescriptorContent Buffer(const DescriptorBindingRow &row, VkBuffer buffer) {
    DescriptorContent content;
    content.binding = row.binding;
    content.type = row.type;
    content.buffer = buffer;
    content.range = row.bytes;
    return content;
}

// The fallback is returned unchecked: when it is null too, the result is null.
VkImageView Or(VkImageView view, VkImageView fallback) {
    return view != VK_NULL_HANDLE ? view : fallback;
}

// A camera slot's target: the default texture for an empty slot, a camera without a slot or a missing image.
VkImageView CameraTarget(const DescriptorSources &sources, int32_t cameraSlot, int32_t target) {
    // The negative tests have to come before the casts to size_t below, where -1 would become a
    // huge index.
    if (cameraSlot < 0 || cameraSlot >= static_cast<int32_t>(sources.cameras.size()) || target < 0) {
        return sources.defaultTexture;
    }
    const CameraSlotSource &camera = sources.cameras[static_cast<size_t>(cameraSlot)];
    if (!camera.occupied || camera.cameraSlot < 0) {
        return sources.defaultTexture;
    }
    return Or(camera.targets[static_cast<size_t>(target)], sources.defaultTexture);
}

// Unlike CameraTarget this does not ask whether the slot is occupied: a skybox view stored in an
// empty slot is still used.
VkImageView Skybox(const DescriptorSources &sources, int32_t cameraSlot) {
    if (cameraSlot < 0 || cameraSlot >= static_cast<int32_t>(sources.cameras.size())) {
        return sources.defaultCube;
    }
    return Or(sources.cameras[static_cast<size_t>(cameraSlot)].skybox, sources.defaultCube);
}

} // namespace

std::vector<int32_t> DescriptorSetPlan::CubeIndices(const std::vector<TextureSlotSource> &textures) {
    std::vector<int32_t> indices(textures.size(), -1);
    int32_t next = 0;
    // Slots past the limit keep the -1 they were filled with. For slots holding 2D, cube, 2D, cube
    // the result is -1, 0, -1, 1.
    for (size_t i = 0; i < textures.size() && i < static_cast<size_t>(kCubeIndexedSlots); ++i) {
        if (textures[i].cube) {
            indices[i] = next++;
        }
    }
    return indices;
}

DescriptorContent DescriptorSetPlan::Texture(const DescriptorSources &sources, int32_t slot, uint32_t binding) {
    if (slot < 0 || slot >= static_cast<int32_t>(sources.textures.size())) {
        return Image(binding, sources.defaultTexture, sources.textureSampler);
    }
    const TextureSlotSource &texture = sources.textures[static_cast<size_t>(slot)];
    // A cube view does not fit a binding that shaders sample as a 2D image, so the slot's view and
    // its sampler are both passed over.
    if (texture.cube) {
        return Image(binding, sources.defaultTexture, sources.textureSampler);
    }
    // View and sampler fall back separately: a slot with a view but no sampler keeps its view and
    // borrows the shared sampler.
    return Image(binding, Or(texture.view, sources.defaultTexture),
                 texture.sampler != VK_NULL_HANDLE ? texture.sampler : sources.textureSampler);
}

DescriptorContent DescriptorSetPlan::ChosenCube(const DescriptorSources &sources,
                                                const std::vector<int32_t> &cubeIndices, int32_t slot,
                                                uint32_t binding) {
    // The slot is checked against both lists, because the index list is a separate argument and
    // may be shorter than the texture table.
    if (slot < 0 || slot >= static_cast<int32_t>(sources.textures.size()) ||
        slot >= static_cast<int32_t>(cubeIndices.size())) {
        return Image(binding, sources.defaultCube, sources.textureSampler);
    }
    const int32_t cubeIndex = cubeIndices[static_cast<size_t>(slot)];
    // With eight usable cubes, indices 0 to 7 pass; the ninth cube map in slot order has index 8
    // and gives the default cube.
    if (cubeIndex < 0 || cubeIndex >= kUsableCubes) {
        return Image(binding, sources.defaultCube, sources.textureSampler);
    }
    const TextureSlotSource &texture = sources.textures[static_cast<size_t>(slot)];
    return Image(binding, Or(texture.view, sources.defaultCube),
                 texture.sampler != VK_NULL_HANDLE ? texture.sampler : sources.textureSampler);
}

std::vector<DescriptorContent> DescriptorSetPlan::FrameSet(const DescriptorSources &sources, int32_t cameraSlot) {
    // Computed once here, since bindings 21 and 22 both choose from the same cube numbering.
    const std::vector<int32_t> cubes = CubeIndices(sources.textures);
    std::vector<DescriptorContent> contents;
    const DescriptorLayoutRow *layout = VulkanDescriptorLayoutTable::Find(DescriptorLayoutId::Frame);
    if (layout == nullptr) {
        return contents;
    }
    for (const DescriptorBindingRow &row : layout->bindings) {
        switch (row.binding) {
        case 0:
            contents.push_back(Buffer(row, sources.cameraBuffer));
            break;
        case 5:
            contents.push_back(Buffer(row, sources.lightsBuffer));
            break;
        case 7:
            contents.push_back(Buffer(row, sources.settingsBuffer));
            break;
        case 9:
            contents.push_back(Buffer(row, sources.boneBuffer));
            break;
        case 17:
            contents.push_back(Buffer(row, sources.kernelBuffer));
            break;
        case 8:
            contents.push_back(Image(row.binding, Skybox(sources, cameraSlot), sources.textureSampler));
            break;
        case 11:
            contents.push_back(
                Image(row.binding, Or(sources.directionalShadow, sources.defaultTexture), sources.shadowSampler));
            break;
        // Only the view of the noise slot is taken; the slot's own sampler is replaced by the
        // shared texture sampler.
        case 18:
            contents.push_back(
                Image(row.binding, Texture(sources, kNoiseSlot, row.binding).view, sources.textureSampler));
            break;
        case 21:
            contents.push_back(ChosenCube(sources, cubes, sources.irradianceSlot, row.binding));
            break;
        case 22:
            contents.push_back(ChosenCube(sources, cubes, sources.hdriSlot, row.binding));
            break;
        // The remaining bindings are camera targets. A binding added to the layout without a case
        // here or in TargetOfBinding ends up with the default texture and the clamp sampler.
        default:
            contents.push_back(Image(row.binding, CameraTarget(sources, cameraSlot, TargetOfBinding(row.binding)),
                                     sources.clampSampler));
            break;
        }
    }
    return contents;
}

std::vector<DescriptorContent> DescriptorSetPlan::DrawSet(const DescriptorSources &sources, const DrawSetKey &key) {
    std::vector<DescriptorContent> contents;
    const DescriptorLayoutRow *layout = VulkanDescriptorLayoutTable::Find(DescriptorLayoutId::Draw);
    if (layout == nullptr) {
        return contents;
    }
    for (const DescriptorBindingRow &row : layout->bindings) {
        // Bindings 0 to 4 are used directly as indices into the key's five slots; a higher binding
        // falls through to the spot shadow map.
        if (row.binding < key.textures.size()) {
            const int32_t slot = key.textures[row.binding];
            // A negative slot takes the unused texture when there is one. A slot past the end of
            // the table is not negative, so it goes to Texture and gets the default texture.
            contents.push_back(slot < 0 && sources.unusedTexture != VK_NULL_HANDLE
                                   ? Image(row.binding, sources.unusedTexture, sources.textureSampler)
                                   : Texture(sources, slot, row.binding));
            continue;
        }
        VkImageView shadow = VK_NULL_HANDLE;
        if (key.spotSlot >= 0 && key.spotSlot < static_cast<int32_t>(sources.spotShadows.size())) {
            shadow = sources.spotShadows[static_cast<size_t>(key.spotSlot)];
        }
        contents.push_back(Image(row.binding, Or(shadow, sources.defaultTexture), sources.shadowSampler));
    }
    return contents;
}
