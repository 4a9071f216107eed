#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/VulkanDescriptorLayoutTable.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanPipelineTable.h"
#include "tests/support/Json.h"
#include "tests/support/SpirvReflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The compiled shaders of the staged folder, read back with SPIR-V reflection (`spirv-cross FILE --reflect`),
// against the pipeline table: descriptor sets and bindings of the pipeline's layout with their types, stages and
// buffer sizes, push-constant members per stage against the push ranges, vertex inputs against the vertex input,
// fragment outputs against the colour attachments, and the varyings between the two stages.

namespace {

using testing_support::JsonValue;

std::filesystem::path ShaderFolder() {
    const char *stage = std::getenv("LUMENWICK_STAGE");
    return stage == nullptr ? std::filesystem::path() : std::filesystem::path(stage) / "Assets" / "Shaders";
}

// Bytes of a push-constant member of a scalar, vector or matrix type, times its array sizes.
uint32_t MemberBytes(const JsonValue &member) {
    static const std::map<std::string, uint32_t> sizes = {{"int", 4},    {"uint", 4},   {"float", 4}, {"bool", 4},
                                                          {"vec2", 8},   {"vec3", 12},  {"vec4", 16}, {"ivec2", 8},
                                                          {"ivec3", 12}, {"ivec4", 16}, {"uvec2", 8}, {"uvec3", 12},
                                                          {"uvec4", 16}, {"mat3", 44},  {"mat4", 64}};
    const auto found = sizes.find(member["type"].string);
    if (found == sizes.end()) {
        return 0;
    }
    uint32_t bytes = found->second;
    if (member.Has("array")) {
        const uint32_t stride = static_cast<uint32_t>(member["array_stride"].number);
        uint32_t count = 1;
        for (const JsonValue &size : member["array"].array) {
            count *= static_cast<uint32_t>(size.number);
        }
        bytes = stride * (count - 1) + bytes;
    }
    return bytes;
}

VkFormat InputFormat(const std::string &type) {
    static const std::map<std::string, VkFormat> formats = {{"float", VK_FORMAT_R32_SFLOAT},
                                                            {"vec2", VK_FORMAT_R32G32_SFLOAT},
                                                            {"vec3", VK_FORMAT_R32G32B32_SFLOAT},
                                                            {"vec4", VK_FORMAT_R32G32B32A32_SFLOAT},
                                                            {"int", VK_FORMAT_R32_SINT}};
    const auto found = formats.find(type);
    return found == formats.end() ? VK_FORMAT_UNDEFINED : found->second;
}

// The frame set's cube bindings: the camera's skybox, the irradiance and the HDRI cube.
bool IsCubeBinding(DescriptorLayoutId set, uint32_t binding) {
    return set == DescriptorLayoutId::Frame && (binding == 8 || binding == 21 || binding == 22);
}

// The font set's glyph image: the 96 glyphs as the layers of one array image.
bool IsArrayBinding(DescriptorLayoutId set, uint32_t binding) {
    return set == DescriptorLayoutId::Font && binding == 1;
}

// The pipelines whose shaders are staged: the table's, and those their owners configure from a row of their own.
// The resources of one stage checked against the sets of the pipeline's layout.
void CheckResources(const JsonValue &reflection, const PipelineRow &row, VkShaderStageFlagBits stage) {
    const std::vector<DescriptorLayoutId> &sets = VulkanDescriptorLayoutTable::SetsOf(row.layout);
    for (const char *unsupported : {"separate_images", "separate_samplers", "images", "acceleration_structures"}) {
        EXPECT_FALSE(reflection.Has(unsupported)) << unsupported << " are not part of the binding model";
    }
    const std::pair<const char *, VkDescriptorType> kinds[] = {{"textures", VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER},
                                                               {"ubos", VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
                                                               {"ssbos", VK_DESCRIPTOR_TYPE_STORAGE_BUFFER}};
    for (const auto &[kind, type] : kinds) {
        for (const JsonValue &resource : reflection[kind].array) {
            const uint32_t set = static_cast<uint32_t>(resource["set"].number);
            const uint32_t binding = static_cast<uint32_t>(resource["binding"].number);
            SCOPED_TRACE(testing::Message()
                         << kind << " " << resource["name"].string << " at set " << set << ", binding " << binding);
            ASSERT_LT(set, sets.size()) << "the layout has no such set";
            const DescriptorLayoutRow *layout = VulkanDescriptorLayoutTable::Find(sets[set]);
            ASSERT_NE(layout, nullptr);
            const auto found = std::find_if(layout->bindings.begin(), layout->bindings.end(),
                                            [&](const DescriptorBindingRow &b) { return b.binding == binding; });
            ASSERT_NE(found, layout->bindings.end()) << "the " << layout->name << " set has no such binding";
            EXPECT_EQ(found->type, type);
            EXPECT_NE(found->stages & stage, 0u) << "the binding is not visible to this stage";
            EXPECT_FALSE(resource.Has("array")) << "no binding is an array";
            if (type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER) {
                const char *expected = IsCubeBinding(sets[set], binding)    ? "samplerCube"
                                       : IsArrayBinding(sets[set], binding) ? "sampler2DArray"
                                                                            : "sampler2D";
                EXPECT_EQ(resource["type"].string, expected);
            } else {
                EXPECT_EQ(static_cast<uint32_t>(resource["block_size"].number), found->bytes);
            }
        }
    }
}

// The push block of a stage spans exactly the row's range for that stage; no block where the row has none.
void CheckPushConstants(const JsonValue &reflection, const PipelineRow &row, VkShaderStageFlagBits stage) {
    const auto range =
        std::find_if(row.push.begin(), row.push.end(), [&](const PushRange &r) { return (r.stages & stage) != 0; });
    const std::vector<JsonValue> &blocks = reflection["push_constants"].array;
    if (range == row.push.end()) {
        EXPECT_TRUE(blocks.empty()) << "a push block without a range for this stage";
        return;
    }
    ASSERT_EQ(blocks.size(), 1u) << "the stage has the range " << range->offset << ".." << range->end;
    const JsonValue &type = reflection["types"][blocks[0]["type"].string];
    ASSERT_FALSE(type["members"].array.empty());
    uint32_t begin = ~0u;
    uint32_t end = 0;
    uint32_t previousEnd = 0;
    for (const JsonValue &member : type["members"].array) {
        const uint32_t offset = static_cast<uint32_t>(member["offset"].number);
        const uint32_t bytes = MemberBytes(member);
        EXPECT_NE(bytes, 0u) << "member " << member["name"].string << " of an unknown type";
        EXPECT_GE(offset, previousEnd) << "member " << member["name"].string << " overlaps the one before";
        begin = std::min(begin, offset);
        end = std::max(end, offset + bytes);
        previousEnd = offset + bytes;
    }
    EXPECT_EQ(begin, range->offset);
    EXPECT_EQ(end, range->end);
}

std::map<uint32_t, std::string> ByLocation(const JsonValue &list) {
    std::map<uint32_t, std::string> byLocation;
    for (const JsonValue &entry : list.array) {
        byLocation[static_cast<uint32_t>(entry["location"].number)] = entry["type"].string;
    }
    return byLocation;
}

// The table's rows, the overlay's and the gizmo's and font's, whose records their owners configure.
std::vector<PipelineRow> AllRows() {
    std::vector<PipelineRow> rows = VulkanPipelineTable::Rows();
    rows.push_back(Gizmo::Row());
    rows.push_back(VulkanFont::Row());
    rows.push_back(VulkanPipelineTable::Overlay());
    return rows;
}

} // namespace

TEST(ShaderInterface, EveryPipelineShaderMatchesItsRowSetsPushRangesAndInputs) {
    ASSERT_FALSE(ShaderFolder().empty()) << "LUMENWICK_STAGE is not set";
    for (const PipelineRow &row : AllRows()) {
        SCOPED_TRACE(row.name);
        JsonValue vertex;
        JsonValue fragment;
        std::string error;
        ASSERT_TRUE(testing_support::ReflectSpirv(ShaderFolder() / row.vertexShader, vertex, error)) << error;
        ASSERT_TRUE(testing_support::ReflectSpirv(ShaderFolder() / row.fragmentShader, fragment, error)) << error;
        ASSERT_EQ(vertex["entryPoints"].array.size(), 1u);
        EXPECT_EQ(vertex["entryPoints"].array[0]["mode"].string, "vert");
        EXPECT_EQ(vertex["entryPoints"].array[0]["name"].string, "main");
        ASSERT_EQ(fragment["entryPoints"].array.size(), 1u);
        EXPECT_EQ(fragment["entryPoints"].array[0]["mode"].string, "frag");
        EXPECT_EQ(fragment["entryPoints"].array[0]["name"].string, "main");

        {
            SCOPED_TRACE("vertex stage");
            CheckResources(vertex, row, VK_SHADER_STAGE_VERTEX_BIT);
            CheckPushConstants(vertex, row, VK_SHADER_STAGE_VERTEX_BIT);
        }
        {
            SCOPED_TRACE("fragment stage");
            CheckResources(fragment, row, VK_SHADER_STAGE_FRAGMENT_BIT);
            CheckPushConstants(fragment, row, VK_SHADER_STAGE_FRAGMENT_BIT);
        }

        // The vertex stage reads exactly the locations the vertex input provides, each in its format.
        std::map<uint32_t, VkFormat> provided;
        for (const VkVertexInputAttributeDescription &attribute : VulkanPipelineTable::VertexAttributes(row.input)) {
            // Normalised bytes reach the shader as four floats.
            provided[attribute.location] =
                attribute.format == VK_FORMAT_R8G8B8A8_UNORM ? VK_FORMAT_R32G32B32A32_SFLOAT : attribute.format;
        }
        std::map<uint32_t, VkFormat> read;
        for (const auto &[location, type] : ByLocation(vertex["inputs"])) {
            read[location] = InputFormat(type);
        }
        EXPECT_EQ(read, provided);

        // One output per colour attachment, at locations 0 upwards.
        std::set<uint32_t> outputs;
        for (const auto &[location, type] : ByLocation(fragment["outputs"])) {
            outputs.insert(location);
            EXPECT_EQ(type, "vec4") << "output " << location;
        }
        std::set<uint32_t> attachments;
        for (uint32_t i = 0; i < row.colourAttachments; ++i) {
            attachments.insert(i);
        }
        EXPECT_EQ(outputs, attachments);

        // What the fragment stage reads, the vertex stage writes.
        const std::map<uint32_t, std::string> written = ByLocation(vertex["outputs"]);
        for (const auto &[location, type] : ByLocation(fragment["inputs"])) {
            const auto found = written.find(location);
            ASSERT_NE(found, written.end()) << "fragment input " << location << " is not written";
            EXPECT_EQ(found->second, type) << "fragment input " << location;
        }
    }
}

// The staged folder holds the shaders of the table, the gizmo's, the font pipeline's and the overlay's, and nothing
// else: 22 pipelines, SpotLightGodRay sharing the spot light's vertex stage.
TEST(ShaderInterface, TheStagedShadersAreExactlyTheFilesOfTheTable) {
    ASSERT_FALSE(ShaderFolder().empty()) << "LUMENWICK_STAGE is not set";
    std::set<std::string> named;
    for (const PipelineRow &row : AllRows()) {
        named.insert(row.vertexShader);
        named.insert(row.fragmentShader);
    }
    std::set<std::string> staged;
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(ShaderFolder())) {
        staged.insert(entry.path().filename().string());
    }
    EXPECT_EQ(named.size(), 43u);
    EXPECT_EQ(staged, named);
}

TEST(Json, ParsesNestedValuesAndRefusesBrokenText) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(testing_support::ParseJson(R"({"a": [1, -2.5e1, "x\"y"], "b": {"c": true, "d": null}})", value, error))
        << error;
    ASSERT_EQ(value["a"].array.size(), 3u);
    EXPECT_EQ(value["a"].array[1].number, -25.0);
    EXPECT_EQ(value["a"].array[2].string, "x\"y");
    EXPECT_TRUE(value["b"]["c"].boolean);
    EXPECT_EQ(value["b"]["d"].kind, JsonValue::Kind::Null);
    EXPECT_EQ(value["missing"].kind, JsonValue::Kind::Null);
    for (const char *broken : {"{\"a\": }", "[1, 2", "{\"a\" 1}", "\"open", "[1] x"}) {
        EXPECT_FALSE(testing_support::ParseJson(broken, value, error)) << broken;
    }
}
