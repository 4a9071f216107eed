/*
 * Checks that the byte layouts of the C++ frame records agree with what the GPU side reads. The
 * first test reflects each file of the staged shader folder into JSON and looks its struct types
 * up, by shader name, in one table built from offsetof and sizeof. It also gathers the names it
 * met, so that a table entry without a matching shader type fails at the end. The second test
 * needs no shader files: it compares the vertex attributes and bindings of the pipeline table with
 * the offsets and size of the instance record.
 */
#include "EngineLib/Graphics/BoneMatrices.h"
#include "EngineLib/Graphics/CameraUniform.h"
#include "EngineLib/Graphics/InstanceRecord.h"
#include "EngineLib/Graphics/LightsUniform.h"
#include "EngineLib/Graphics/MaterialNodeUniform.h"
#include "EngineLib/Graphics/SSAOKernel.h"
#include "EngineLib/Graphics/SettingsUniform.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "tests/support/SpirvReflection.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

// The frame records against what the compiled shaders declare: every block type the records fill has, member by
// member, the offsets (and array strides) of the C++ record, and its uniform or storage block has the record's size.
// The per-instance vertex inputs read the instance record's fields at their offsets.

namespace {

using testing_support::JsonValue;

// The place a shader has to give one struct member. As an aggregate it can be written with the
// offset alone, which leaves the stride at 0 and so unchecked.
struct Member {
    uint32_t offset;
    // Stride of an array member; 0 when it is none.
    uint32_t arrayStride = 0;
};

struct BlockType {
    // Keyed by the member's name in the shader, which can differ from the C++ field: "invGamma"
    // stands for inverseGamma.
    std::map<std::string, Member> members;
    // Bytes of the block when it is a uniform or storage block; 0 for a nested struct.
    uint32_t blockBytes = 0;
};

// Maps a shader struct name to its expected layout. Entries that give no size, such as
// "SpotBlock", keep blockBytes at 0 because they are nested in another block. A member added to a
// shader struct needs its line here as well, since the test fails both on an unknown member and on
// a differing member count.
const std::map<std::string, BlockType> &ExpectedTypes() {
    // Built once, on the first call. Each call returns the same map, which is what lets callers
    // compare a find() from one call with the end() of another.
    static const std::map<std::string, BlockType> types = {
        {"CameraUniform",
         {{{"view", {offsetof(CameraUniform, view), sizeof(Matrix4x4)}},
           {"projection", {offsetof(CameraUniform, projection), sizeof(Matrix4x4)}}},
          sizeof(CameraUniform)}},
        {"LightsUniform",
         {{{"directional", {offsetof(LightsUniform, directional)}},
           {"spots", {offsetof(LightsUniform, spots), sizeof(SpotLightBlock)}}},
          sizeof(LightsUniform)}},
        {"DirectionalBlock",
         {{{"view", {offsetof(DirectionalLightBlock, view)}},
           {"projection", {offsetof(DirectionalLightBlock, projection)}},
           {"position", {offsetof(DirectionalLightBlock, position)}},
           {"forward", {offsetof(DirectionalLightBlock, forward)}},
           {"colour", {offsetof(DirectionalLightBlock, colour)}},
           {"intensity", {offsetof(DirectionalLightBlock, intensity)}},
           {"present", {offsetof(DirectionalLightBlock, present)}}}}},
        {"SpotBlock",
         {{{"view", {offsetof(SpotLightBlock, view)}},
           {"projection", {offsetof(SpotLightBlock, projection)}},
           {"marchCount", {offsetof(SpotLightBlock, marchCount)}},
           {"marchDistance", {offsetof(SpotLightBlock, marchDistance)}},
           {"marchFactor", {offsetof(SpotLightBlock, marchFactor)}},
           {"marchExponent", {offsetof(SpotLightBlock, marchExponent)}}}}},
        {"SettingsUniform",
         {{{"ambientColor", {offsetof(SettingsUniform, ambientColor)}},
           {"fogColor", {offsetof(SettingsUniform, fogColor)}},
           {"fogDensity", {offsetof(SettingsUniform, fogDensity)}},
           {"gradientIndex", {offsetof(SettingsUniform, gradientIndex)}},
           {"invGamma", {offsetof(SettingsUniform, inverseGamma)}},
           {"glowSize", {offsetof(SettingsUniform, glowSize)}},
           {"glowStrength", {offsetof(SettingsUniform, glowStrength)}},
           {"ssaoRadius", {offsetof(SettingsUniform, ssaoRadius)}},
           {"ssaoDarkness", {offsetof(SettingsUniform, ssaoDarkness)}},
           {"ssaoBias", {offsetof(SettingsUniform, ssaoBias)}},
           {"irradianceCubemap", {offsetof(SettingsUniform, irradianceCubemap)}},
           {"hdriCubemap", {offsetof(SettingsUniform, hdriCubemap)}},
           {"brdfLookupTexture", {offsetof(SettingsUniform, brdfLookupTexture)}}},
          sizeof(SettingsUniform)}},
        {"BoneMatrices", {{{"bones", {0, sizeof(Matrix4x4)}}}, sizeof(BoneMatrices)}},
        {"SSAOKernel",
         {{{"samples", {offsetof(SSAOKernel, samples), sizeof(SSAOKernel::samples[0])}}}, sizeof(SSAOKernel)}},
        {"MaterialNodes", {{{"nodes", {0, sizeof(MaterialNodeData)}}}, sizeof(MaterialNodeUniform)}},
        {"MaterialNodeData",
         {{{"value", {offsetof(MaterialNodeData, value)}},
           {"dependencies", {offsetof(MaterialNodeData, dependencies)}},
           {"dependencyIndexes", {offsetof(MaterialNodeData, dependencyIndexes)}},
           {"vulkanType", {offsetof(MaterialNodeData, vulkanType)}},
           {"operation", {offsetof(MaterialNodeData, operation)}},
           {"outputSlot", {offsetof(MaterialNodeData, outputSlot)}},
           {"reserved", {offsetof(MaterialNodeData, reserved)}}}}},
    };
    return types;
}

std::filesystem::path ShaderFolder() {
    // An unset variable gives a null pointer, from which a path must not be built; the empty path
    // returned instead tells the test to stop.
    const char *stage = std::getenv("LUMENWICK_STAGE");
    return stage == nullptr ? std::filesystem::path() : std::filesystem::path(stage) / "Assets" / "Shaders";
}

} // namespace

TEST(FrameRecordLayout, ShaderBlocksMatchTheRecords) {
    // Has to come before the directory walk, which would throw on an empty path.
    ASSERT_FALSE(ShaderFolder().empty()) << "LUMENWICK_STAGE is not set";
    std::set<std::string> seen;
    size_t files = 0;
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(ShaderFolder())) {
        JsonValue reflection;
        std::string error;
        // Fatal on purpose of the data: without a reflection there is nothing to compare, so one
        // unreadable entry in the folder ends the whole test.
        ASSERT_TRUE(testing_support::ReflectSpirv(entry.path(), reflection, error)) << error;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        for (const auto &[id, type] : reflection["types"].object) {
            // Types missing from the table are skipped, which covers whatever else a shader
            // declares. The member list is tested for being empty before its first element is
            // read, and that first element decides for the whole struct whether it is laid out.
            const auto expected = ExpectedTypes().find(type["name"].string);
            // A copy of a block's struct in a local variable has no offsets: only laid-out types count.
            if (expected == ExpectedTypes().end() || type["members"].array.empty() ||
                !type["members"].array[0].Has("offset")) {
                continue;
            }
            SCOPED_TRACE(type["name"].string);
            // Recorded only after the skip above, so a struct that appears solely as a local copy
            // does not count as declared.
            seen.insert(type["name"].string);
            for (const JsonValue &member : type["members"].array) {
                const auto wanted = expected->second.members.find(member["name"].string);
                // Fatal because the next line dereferences the iterator.
                ASSERT_NE(wanted, expected->second.members.end()) << "no record field for " << member["name"].string;
                EXPECT_EQ(static_cast<uint32_t>(member["offset"].number), wanted->second.offset)
                    << member["name"].string;
                // Of LightsUniform, for example, "spots" has both its offset and its stride of
                // sizeof(SpotLightBlock) compared, while "directional" has its offset only.
                if (wanted->second.arrayStride != 0) {
                    EXPECT_EQ(static_cast<uint32_t>(member["array_stride"].number), wanted->second.arrayStride)
                        << member["name"].string;
                }
            }
            // The loop catches shader members the table lacks; the count catches the reverse. A
            // CameraUniform declaring only "view" would pass the loop and fail here with 1 against
            // 2.
            EXPECT_EQ(type["members"].array.size(), expected->second.members.size());
        }
        for (const char *kind : {"ubos", "ssbos"}) {
            for (const JsonValue &block : reflection[kind].array) {
                // A block refers to its struct by type id, the same key the types object uses, so
                // the name takes a second lookup.
                const std::string typeName = reflection["types"][block["type"].string]["name"].string;
                const auto expected = ExpectedTypes().find(typeName);
                if (expected != ExpectedTypes().end()) {
                    // A struct listed as nested would fail here if a shader used it directly as a
                    // block, because its expected size is 0.
                    EXPECT_EQ(static_cast<uint32_t>(block["block_size"].number), expected->second.blockBytes)
                        << typeName;
                }
            }
        }
    }
    EXPECT_GT(files, 0u);
    std::set<std::string> all;
    for (const auto &[name, type] : ExpectedTypes()) {
        all.insert(name);
    }
    // Names enter seen only when the table has them, so a difference means that a table entry was
    // not met in the folder.
    EXPECT_EQ(seen, all) << "a record's block is declared by no shader";
}

// The instance inputs of the mesh pipelines read the record's fields: location to byte offset in binding 1.
TEST(FrameRecordLayout, InstanceInputsReadTheInstanceRecord) {
    // The model matrix spans four locations of 16 bytes each, so location 9 reads from 32 bytes
    // into it; the remaining fields take one location each.
    const std::map<uint32_t, uint32_t> gbuffer = {
        {7, offsetof(InstanceRecord, model)},
        {8, offsetof(InstanceRecord, model) + 16},
        {9, offsetof(InstanceRecord, model) + 32},
        {10, offsetof(InstanceRecord, model) + 48},
        {11, offsetof(InstanceRecord, baseColour)},
        {12, offsetof(InstanceRecord, colorEmissive)},
        {13, offsetof(InstanceRecord, tiling)},
        {14, offsetof(InstanceRecord, offset)},
        {15, offsetof(InstanceRecord, albedoTexture)},
        {16, offsetof(InstanceRecord, normalTexture)},
        {17, offsetof(InstanceRecord, emissiveTexture)},
        {18, offsetof(InstanceRecord, metallicTexture)},
        {19, offsetof(InstanceRecord, roughnessTexture)},
        {20, offsetof(InstanceRecord, boneOffset)},
        {21, offsetof(InstanceRecord, rendererSlot)},
        {22, offsetof(InstanceRecord, reserved)},
    };
    // The shadow pipeline reads just the matrix and the bone offset. Location numbers are not
    // shared between the two: boneOffset is at 21 here but at 20 for the G-buffer, where 21 is
    // rendererSlot.
    const std::map<uint32_t, uint32_t> shadow = {
        {7, 0}, {8, 16}, {9, 32}, {10, 48}, {21, offsetof(InstanceRecord, boneOffset)}};
    for (const auto &[input, expected] :
         {std::pair{VertexInput::GBuffer, gbuffer}, std::pair{VertexInput::Shadow, shadow}}) {
        // Comparing whole maps reports a missing or surplus location as well as a wrong offset.
        // Attributes of other bindings are left out.
        std::map<uint32_t, uint32_t> read;
        for (const VkVertexInputAttributeDescription &attribute : VulkanPipelineTable::VertexAttributes(input)) {
            if (attribute.binding == 1) {
                read[attribute.location] = attribute.offset;
            }
        }
        EXPECT_EQ(read, expected);
        // Without this flag a pipeline lacking binding 1 would pass, as the checks inside the loop
        // would not run.
        bool found = false;
        for (const VkVertexInputBindingDescription &binding : VulkanPipelineTable::VertexBindings(input)) {
            if (binding.binding == 1) {
                found = true;
                // The stride is the step from one instance to the next, so a wrong one would leave
                // instance 0 intact and shift those after it.
                EXPECT_EQ(binding.stride, sizeof(InstanceRecord));
                // At vertex rate the record would advance with each vertex instead of each
                // instance.
                EXPECT_EQ(binding.inputRate, VK_VERTEX_INPUT_RATE_INSTANCE);
            }
        }
        EXPECT_TRUE(found);
    }
    // The particle buffers hold the records the particle pipeline reads per instance.
    for (const VkVertexInputBindingDescription &binding : VulkanPipelineTable::VertexBindings(VertexInput::Particle)) {
        if (binding.binding == 1) {
            EXPECT_EQ(binding.stride, VulkanFrameRecords::kParticleBytes);
        }
    }
}
