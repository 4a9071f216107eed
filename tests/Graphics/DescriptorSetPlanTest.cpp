#include "EngineLib/Graphics/DescriptorSetPlan.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Distinct stand-in handles: the plan only passes them on, it never calls the device.
template <typename Handle> Handle Fake(uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

const VkImageView kDefaultTexture = Fake<VkImageView>(0x100);
const VkImageView kDefaultCube = Fake<VkImageView>(0x101);
const VkImageView kDirectionalShadow = Fake<VkImageView>(0x102);
const VkSampler kTextureSampler = Fake<VkSampler>(0x200);
const VkSampler kClampSampler = Fake<VkSampler>(0x201);
const VkSampler kShadowSampler = Fake<VkSampler>(0x202);

VkImageView TargetView(int32_t slot, int32_t target) {
    return Fake<VkImageView>(0x1000 + static_cast<uintptr_t>(slot) * 16 + static_cast<uintptr_t>(target));
}

VkImageView TextureView(int32_t slot) {
    return Fake<VkImageView>(0x10000 + static_cast<uintptr_t>(slot));
}

// Slot 1 holds a camera of its own with all ten targets, slot 2 a camera that lost its slot, slots 0 and 3 none.
// Texture slots 0 to 1322 all empty except where a case fills them.
DescriptorSources BaseSources() {
    DescriptorSources sources;
    sources.textures.resize(1323);
    sources.defaultTexture = kDefaultTexture;
    sources.defaultCube = kDefaultCube;
    sources.directionalShadow = kDirectionalShadow;
    sources.spotShadows.assign(128, VK_NULL_HANDLE);
    sources.textureSampler = kTextureSampler;
    sources.clampSampler = kClampSampler;
    sources.shadowSampler = kShadowSampler;
    sources.cameraBuffer = Fake<VkBuffer>(0x300);
    sources.lightsBuffer = Fake<VkBuffer>(0x301);
    sources.settingsBuffer = Fake<VkBuffer>(0x302);
    sources.boneBuffer = Fake<VkBuffer>(0x303);
    sources.kernelBuffer = Fake<VkBuffer>(0x304);
    for (int32_t k : {1, 2}) {
        CameraSlotSource &camera = sources.cameras[static_cast<size_t>(k)];
        camera.occupied = true;
        camera.cameraSlot = k == 1 ? 1 : -1;
        for (int32_t t = 0; t < 10; ++t) {
            camera.targets[static_cast<size_t>(t)] = TargetView(k, t);
        }
    }
    sources.cameras[1].skybox = Fake<VkImageView>(0x400);
    return sources;
}

void MakeCube(DescriptorSources &sources, int32_t slot) {
    sources.textures[static_cast<size_t>(slot)] = {TextureView(slot), VK_NULL_HANDLE, true};
}

const DescriptorContent *Find(const std::vector<DescriptorContent> &contents, uint32_t binding) {
    for (const DescriptorContent &content : contents) {
        if (content.binding == binding) {
            return &content;
        }
    }
    return nullptr;
}

// The camera target of each per-camera binding of the frame layout.
const std::vector<std::pair<uint32_t, int32_t>> kCameraBindings = {{1, 0},  {2, 1},  {3, 2},  {12, 9}, {14, 3},
                                                                   {15, 4}, {16, 5}, {19, 6}, {20, 7}};

} // namespace

// Every binding of the layout gets exactly one content of the layout's type, and no image content is left without
// a view or sampler, whatever the camera slot (the driver fails on an unwritten binding).
TEST(DescriptorSetPlanTest, EveryBindingOfBothLayoutsIsWrittenWithoutNullHandles) {
    const DescriptorSources sources = BaseSources();
    std::vector<std::pair<DescriptorLayoutId, std::vector<DescriptorContent>>> sets;
    for (int32_t k = -1; k <= 4; ++k) {
        sets.push_back({DescriptorLayoutId::Frame, DescriptorSetPlan::FrameSet(sources, k)});
    }
    sets.push_back({DescriptorLayoutId::Draw, DescriptorSetPlan::DrawSet(sources, DrawSetKey{})});
    sets.push_back({DescriptorLayoutId::Draw, DescriptorSetPlan::DrawSet(sources, {{5000, -7, 3, 1322, 0}, 200})});
    for (const auto &[id, contents] : sets) {
        const DescriptorLayoutRow &layout = *VulkanDescriptorLayoutTable::Find(id);
        ASSERT_EQ(contents.size(), layout.bindings.size()) << layout.name;
        for (size_t i = 0; i < contents.size(); ++i) {
            const DescriptorContent &content = contents[i];
            EXPECT_EQ(content.binding, layout.bindings[i].binding) << layout.name;
            EXPECT_EQ(content.type, layout.bindings[i].type) << layout.name << " " << content.binding;
            if (content.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER) {
                EXPECT_NE(content.view, VK_NULL_HANDLE) << layout.name << " " << content.binding;
                EXPECT_NE(content.sampler, VK_NULL_HANDLE) << layout.name << " " << content.binding;
            } else {
                EXPECT_NE(content.buffer, VK_NULL_HANDLE) << layout.name << " " << content.binding;
                EXPECT_EQ(content.range, layout.bindings[i].bytes) << layout.name << " " << content.binding;
            }
        }
    }
}

// The nine per-camera bindings: a camera with its slot shows its own targets; an empty slot and a camera without a
// slot show the default texture (never a null view); all through the clamp sampler.
TEST(DescriptorSetPlanTest, CameraBindingsShowTheSlotsTargetsOrTheDefaultTexture) {
    DescriptorSources sources = BaseSources();
    sources.cameras[1].targets[4] = VK_NULL_HANDLE; // a target whose image is missing
    struct Case {
        const char *name;
        int32_t slot;
        std::function<VkImageView(int32_t target)> expected;
    };
    const std::vector<Case> cases = {
        {"camera with its slot", 1, [](int32_t t) { return t == 4 ? kDefaultTexture : TargetView(1, t); }},
        {"empty slot", 0, [](int32_t) { return kDefaultTexture; }},
        {"camera without a slot", 2, [](int32_t) { return kDefaultTexture; }},
        {"empty slot 3", 3, [](int32_t) { return kDefaultTexture; }},
    };
    for (const Case &c : cases) {
        const std::vector<DescriptorContent> set = DescriptorSetPlan::FrameSet(sources, c.slot);
        for (const auto &[binding, target] : kCameraBindings) {
            const DescriptorContent *content = Find(set, binding);
            ASSERT_NE(content, nullptr) << binding;
            EXPECT_EQ(content->view, c.expected(target)) << c.name << ", binding " << binding;
            EXPECT_EQ(content->sampler, kClampSampler) << c.name << ", binding " << binding;
        }
        // The skybox of the slot, the default cube when the slot has none.
        EXPECT_EQ(Find(set, 8)->view, c.slot == 1 ? Fake<VkImageView>(0x400) : kDefaultCube) << c.name;
        EXPECT_EQ(Find(set, 8)->sampler, kTextureSampler) << c.name;
    }
}

// The 2D texture rule of the draw sets (and of the noise binding), as a table of slots.
TEST(DescriptorSetPlanTest, TextureSlotsFallBackToTheDefaultTextureAndSampler) {
    DescriptorSources sources = BaseSources();
    const VkSampler own = Fake<VkSampler>(0x500);
    sources.textures[10] = {TextureView(10), own, false};
    sources.textures[11] = {TextureView(11), VK_NULL_HANDLE, false};
    sources.textures[12] = {VK_NULL_HANDLE, own, false};
    MakeCube(sources, 13);
    sources.textures[1321] = {TextureView(1321), own, false};
    struct Case {
        const char *name;
        int32_t slot;
        VkImageView view;
        VkSampler sampler;
    };
    const Case cases[] = {
        {"view and own sampler", 10, TextureView(10), own},
        {"view without a sampler", 11, TextureView(11), kTextureSampler},
        {"sampler without a view", 12, kDefaultTexture, own},
        {"empty slot", 14, kDefaultTexture, kTextureSampler},
        {"cube map", 13, kDefaultTexture, kTextureSampler},
        {"no texture (-1)", -1, kDefaultTexture, kTextureSampler},
        {"past the table", 1323, kDefaultTexture, kTextureSampler},
        {"last slot", 1322, kDefaultTexture, kTextureSampler},
    };
    for (const Case &c : cases) {
        const DescriptorContent content = DescriptorSetPlan::Texture(sources, c.slot, 3);
        EXPECT_EQ(content.binding, 3u) << c.name;
        EXPECT_EQ(content.view, c.view) << c.name;
        EXPECT_EQ(content.sampler, c.sampler) << c.name;
        const std::vector<DescriptorContent> draw = DescriptorSetPlan::DrawSet(sources, {{c.slot, 0, 0, 0, 0}, -1});
        EXPECT_EQ(Find(draw, 0)->view, c.view) << c.name;
        EXPECT_EQ(Find(draw, 0)->sampler, c.sampler) << c.name;
    }
    // With the unused texel made, a draw set binds it for an index of -1 and for nothing else: an index that a
    // shader reads (one past the table or a cube map included) keeps its texture or the default one.
    const VkImageView unused = Fake<VkImageView>(0x103);
    sources.unusedTexture = unused;
    for (const Case &c : cases) {
        const std::vector<DescriptorContent> draw = DescriptorSetPlan::DrawSet(sources, {{c.slot, -1, 0, -1, 14}, -1});
        EXPECT_EQ(Find(draw, 0)->view, c.slot < 0 ? unused : c.view) << c.name;
        EXPECT_EQ(Find(draw, 0)->sampler, c.slot < 0 ? kTextureSampler : c.sampler) << c.name;
        EXPECT_EQ(Find(draw, 1)->view, unused) << c.name;
        EXPECT_EQ(Find(draw, 2)->view, kDefaultTexture) << c.name << ": slot 0 is empty";
        EXPECT_EQ(Find(draw, 3)->view, unused) << c.name;
        EXPECT_EQ(Find(draw, 4)->view, kDefaultTexture) << c.name << ": slot 14 is empty";
        EXPECT_EQ(Find(draw, 5)->view, kDefaultTexture) << c.name << ": the spot shadow binding is no texture index";
    }
    EXPECT_EQ(DescriptorSetPlan::Texture(sources, -1, 3).view, kDefaultTexture) << "frame and preview sets keep it";
    sources.unusedTexture = VK_NULL_HANDLE;
    // The noise binding reads slot 1321's image, always through the texture sampler.
    const std::vector<DescriptorContent> frame = DescriptorSetPlan::FrameSet(sources, 0);
    EXPECT_EQ(Find(frame, 18)->view, TextureView(1321));
    EXPECT_EQ(Find(frame, 18)->sampler, kTextureSampler);
    sources.textures[1321] = {};
    EXPECT_EQ(Find(DescriptorSetPlan::FrameSet(sources, 0), 18)->view, kDefaultTexture);
}

// Cube maps count in slot order below slot 1152; with more than eight, every one still gets its index, but only
// the first eight can be chosen by the settings. Out-of-range and non-cube settings choose the default cube.
TEST(DescriptorSetPlanTest, CubeIndicesAndTheSettingsCubes) {
    DescriptorSources sources = BaseSources();
    const int32_t cubeSlots[] = {3, 7, 20, 21, 22, 40, 41, 42, 43, 500, 1200};
    for (int32_t slot : cubeSlots) {
        MakeCube(sources, slot);
    }
    sources.textures[40].view = VK_NULL_HANDLE; // a cube map whose image is not made
    const std::vector<int32_t> indices = DescriptorSetPlan::CubeIndices(sources.textures);
    ASSERT_EQ(indices.size(), sources.textures.size());
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(indices[static_cast<size_t>(cubeSlots[i])], static_cast<int32_t>(i)) << cubeSlots[i];
    }
    EXPECT_EQ(indices[1200], -1) << "slots from 1152 on get no cube index";
    EXPECT_EQ(indices[0], -1);
    EXPECT_EQ(indices[4], -1);

    struct Case {
        const char *name;
        int32_t slot;
        VkImageView view;
    };
    const Case cases[] = {
        {"none", -1, kDefaultCube},
        {"first cube", 3, TextureView(3)},
        {"eighth cube", 42, TextureView(42)},
        {"cube without its image", 40, kDefaultCube},
        {"ninth cube", 43, kDefaultCube},
        {"tenth cube", 500, kDefaultCube},
        {"cube past slot 1151", 1200, kDefaultCube},
        {"2D slot", 4, kDefaultCube},
        {"below -1", -5, kDefaultCube},
        {"past the table", 1323, kDefaultCube},
    };
    for (const Case &c : cases) {
        sources.irradianceSlot = c.slot;
        sources.hdriSlot = c.slot == -1 ? 3 : -1;
        const std::vector<DescriptorContent> frame = DescriptorSetPlan::FrameSet(sources, 1);
        EXPECT_EQ(Find(frame, 21)->view, c.view) << c.name;
        EXPECT_EQ(Find(frame, 21)->sampler, kTextureSampler) << c.name;
        EXPECT_EQ(Find(frame, 22)->view, c.slot == -1 ? TextureView(3) : kDefaultCube) << c.name;
        // Every slot of this table is a cube map, empty or outside the table: as a 2D texture it is the default one.
        EXPECT_EQ(DescriptorSetPlan::Texture(sources, c.slot, 0).view, kDefaultTexture) << c.name;
    }
}

// The shadow maps: the directional one in the frame set, a spot light's in its draw set; missing ones give the
// default texture; all through the shadow sampler.
TEST(DescriptorSetPlanTest, ShadowMapsComeFromTheirTargetsOrTheDefaultTexture) {
    DescriptorSources sources = BaseSources();
    sources.spotShadows[5] = Fake<VkImageView>(0x600);
    struct Case {
        const char *name;
        int32_t spot;
        VkImageView view;
    };
    const Case cases[] = {{"spot with a map", 5, Fake<VkImageView>(0x600)},
                          {"spot without a map", 6, kDefaultTexture},
                          {"no spot", -1, kDefaultTexture},
                          {"past the table", 128, kDefaultTexture}};
    for (const Case &c : cases) {
        const std::vector<DescriptorContent> draw = DescriptorSetPlan::DrawSet(sources, {{0, 0, 0, 0, 0}, c.spot});
        const DescriptorContent *shadow = Find(draw, 5);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->view, c.view) << c.name;
        EXPECT_EQ(shadow->sampler, kShadowSampler) << c.name;
    }
    EXPECT_EQ(Find(DescriptorSetPlan::FrameSet(sources, 0), 11)->view, kDirectionalShadow);
    EXPECT_EQ(Find(DescriptorSetPlan::FrameSet(sources, 0), 11)->sampler, kShadowSampler);
    sources.directionalShadow = VK_NULL_HANDLE;
    EXPECT_EQ(Find(DescriptorSetPlan::FrameSet(sources, 0), 11)->view, kDefaultTexture);
}

// The buffers of the image go to their bindings with the layout's sizes.
TEST(DescriptorSetPlanTest, BuffersGoToTheirBindings) {
    const DescriptorSources sources = BaseSources();
    const std::vector<DescriptorContent> frame = DescriptorSetPlan::FrameSet(sources, 2);
    const std::vector<std::tuple<uint32_t, VkBuffer, VkDeviceSize>> expected = {{0, sources.cameraBuffer, 512},
                                                                                {5, sources.lightsBuffer, 18624},
                                                                                {7, sources.settingsBuffer, 76},
                                                                                {9, sources.boneBuffer, 262144},
                                                                                {17, sources.kernelBuffer, 1024}};
    for (const auto &[binding, buffer, range] : expected) {
        const DescriptorContent *content = Find(frame, binding);
        ASSERT_NE(content, nullptr) << binding;
        EXPECT_EQ(content->buffer, buffer) << binding;
        EXPECT_EQ(content->range, range) << binding;
    }
}
