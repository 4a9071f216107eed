// Material previews without a device: the records graphs take when they are made, the inputs of the output node
// with their texture slots, the node records the composition shader reads and the bounds of the preview model.
#include "EngineLib/Graphics/MaterialPreviewPlan.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/MaterialNode.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Kind = MaterialPreviewPlan::InputKind;

// Fixture for the tests that need graphs. Graph() makes a graph in the memory pool and Add()
// appends nodes to it; a node's number is its position in graph.nodes, so the order of the Add()
// calls decides what the entries in the dependency lists refer to. A test then sets
// outputNode->dependencies and hands the graph to MaterialPreviewPlan, with no device involved.
class MaterialPreviewPlanTest : public testing_support::EngineStateTest {
protected:
    // Graphs and nodes come from MemoryPool::New, so a page has to be there before a test makes
    // its first one. A page is added only when the pool has none, which keeps repeated set-ups
    // from piling up pages.
    void SetUp() override {
        testing_support::EngineStateTest::SetUp();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
    }
    // The graphs go back to the pool before the base class tears down the engine state they were
    // made in.
    void TearDown() override {
        for (MaterialGraph *graph : graphs_) {
            MemoryPool::Delete(graph);
        }
        testing_support::EngineStateTest::TearDown();
    }

    // The name takes the number of graphs made so far, so two graphs with the same uid still
    // differ by name. Making the graph is also what registers its preview record; no further call
    // is needed.
    MaterialGraph *Graph(uint64_t uid) {
        graphs_.push_back(MemoryPool::New<MaterialGraph>("Graph" + std::to_string(graphs_.size()), uid));
        return graphs_.back();
    }

    // A node of the graph: trueType 0 marks a texture node.
    static MaterialNode *Add(MaterialGraph &graph, int32_t trueType, Color value = {0, 0, 0, 1},
                             std::vector<int32_t> dependencies = {}) {
        MaterialNode *node = MemoryPool::New<MaterialNode>();
        node->trueType = trueType;
        // Every type other than 0 becomes a constant here. A test that wants an operation node has
        // to overwrite vulkanType after the call.
        node->vulkanType = trueType == 0 ? MaterialPreviewPlan::kTextureCode : MaterialPreviewPlan::kConstantCode;
        node->value = value;
        node->dependencies = std::move(dependencies);
        graph.nodes.push_back(node);
        return node;
    }

    std::vector<MaterialGraph *> graphs_;
};

TEST(MaterialPreviewTargets, PreviewPOwnsTheFiveSlotsFrom512Plus5P) {
    struct Case {
        int32_t preview;
        int32_t input;
        int32_t slot;
    };
    // Preview 127 with input 4 gives 512 + 635 + 4 = 1151, the last slot. Input 5 of preview 0
    // must be refused, because 517 already belongs to preview 1.
    const Case cases[] = {{0, 0, 512},    {0, 4, 516},  {1, 0, 517}, {2, 0, 522}, {2, 4, 526},
                          {127, 4, 1151}, {128, 0, -1}, {-1, 0, -1}, {0, 5, -1},  {0, -1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "preview " << c.preview << ", input " << c.input);
        EXPECT_EQ(MaterialPreviewPlan::TargetSlot(c.preview, c.input), c.slot);
    }
}

// Five graphs are made but only three records result: uid 0 is replaced by 0xFFFFFFFF and gets
// none, and the repeated 22 finds its record already there. Neither uses up an index, so 33 still
// gets 2.
TEST_F(MaterialPreviewPlanTest, GraphsTakeRecordsInOrderOnceAndNotForUidZero) {
    Graph(11);
    Graph(22);
    MaterialGraph *third = Graph(33);
    MaterialGraph *none = Graph(0);
    MaterialGraph *again = Graph(22);
    EXPECT_EQ(none->uid_, 0xFFFFFFFFull);
    EXPECT_EQ(again->uid_, 22u);
    ASSERT_EQ(VulkanCore::MaterialPreviews.size(), 3u);
    EXPECT_EQ(VulkanCore::MaterialPreviews.at(11).previewIndex, 0);
    EXPECT_EQ(VulkanCore::MaterialPreviews.at(22).previewIndex, 1) << "the second registration keeps the first";
    EXPECT_EQ(VulkanCore::MaterialPreviews.at(33).previewIndex, 2);
    EXPECT_EQ(VulkanCore::MaterialPreviewCount, 3);
    EXPECT_EQ(VulkanCore::MaterialPreviews.count(0xFFFFFFFFull), 0u);
    const MaterialPreview &record = VulkanCore::MaterialPreviews.at(33);
    for (int32_t k = 0; k < MaterialPreview::kInputCount; ++k) {
        EXPECT_EQ(record.textureIndices[static_cast<size_t>(k)], -1);
        EXPECT_EQ(record.targets[static_cast<size_t>(k)], nullptr);
    }
    EXPECT_EQ(record.framebuffer, VK_NULL_HANDLE);
    EXPECT_EQ(record.commandBuffer, VK_NULL_HANDLE);

    // A record made by a look-up before its graph registered takes the next index when the graph comes.
    VulkanCore::MaterialPreviews[44].textureIndices[0] = -1;
    // The look-up creates the record without counting it: its index is -1 until registration, and
    // the counter is still at 3 for the graph that follows.
    EXPECT_EQ(VulkanCore::MaterialPreviews.at(44).previewIndex, -1);
    Graph(44);
    EXPECT_EQ(VulkanCore::MaterialPreviews.at(44).previewIndex, 3);

    // Without a device nothing is made and nothing is queued.
    AssetManager::MaterialGraphMap[33] = third;
    VulkanCore::CreateMaterialPreview(33);
    AssetManager::MaterialGraphMap.erase(33);
    EXPECT_TRUE(VulkanCore::PendingMaterialPreviews.empty());
}

// Inputs 0 and 2 unconnected, input 1 a texture node of value 17.9, inputs 3 and 4 ordinary nodes: the texture's
// slot passes through, the ordinary inputs get the third preview's targets 525 and 526, the rest -1.
TEST_F(MaterialPreviewPlanTest, TextureInputsPassThroughAndOrdinaryInputsGetTheirTargets) {
    MaterialGraph &graph = *Graph(5);
    Add(graph, 0, {17.9f, 0, 0, 1});
    Add(graph, 3);
    Add(graph, 7);
    // The position is the input and the value is the node: input 1 names node 0, input 3 node 1
    // and input 4 node 2.
    graph.outputNode->dependencies = {-1, 0, -1, 1, 2};
    const auto inputs = MaterialPreviewPlan::Inputs(graph, 2);
    const Kind kinds[] = {Kind::Unconnected, Kind::Texture, Kind::Unconnected, Kind::Rendered, Kind::Rendered};
    const int32_t indices[] = {-1, 17, -1, 525, 526};
    const int32_t targets[] = {-1, -1, -1, 525, 526};
    for (size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(inputs[k].kind, kinds[k]);
        EXPECT_EQ(inputs[k].textureIndex, indices[k]);
        EXPECT_EQ(inputs[k].targetSlot, targets[k]);
        EXPECT_EQ(MaterialPreviewPlan::AttachesTarget(inputs[k]), k >= 3) << "the others attach the fallbacks";
    }
}

// What lies past the model's room is skipped and a missing input counts as -1.
TEST_F(MaterialPreviewPlanTest, InputsPastTheModelsRoomCountAsMissing) {
    struct Case {
        const char *what;
        std::vector<int32_t> outputs;
        int32_t preview;
        std::vector<Kind> kinds;
        std::vector<int32_t> indices;
    };
    // In "inputs naming no node", 9 and 1000 lie past the graph's three nodes and -3 lies before
    // them, while 2 is a real texture node whose value names no slot, so its kind stays Texture
    // with index -1. In "the 129th preview" the kinds are unchanged too: only the target slots run
    // out, and the texture's 17 still passes through.
    const std::vector<Case> cases = {
        {"three output inputs",
         {1, 0, 1},
         0,
         {Kind::Rendered, Kind::Texture, Kind::Rendered, Kind::Unconnected, Kind::Unconnected},
         {512, 17, 514, -1, -1}},
        {"no output inputs", {}, 0, std::vector<Kind>(5, Kind::Unconnected), {-1, -1, -1, -1, -1}},
        {"inputs naming no node",
         {9, -3, 2, 1000, 1},
         0,
         {Kind::Unconnected, Kind::Unconnected, Kind::Texture, Kind::Unconnected, Kind::Rendered},
         {-1, -1, -1, -1, 516}},
        {"a sixth input", {1, 1, 1, 1, 1, 0}, 1, std::vector<Kind>(5, Kind::Rendered), {517, 518, 519, 520, 521}},
        {"the 129th preview",
         {1, 0, 1, 1, 1},
         128,
         {Kind::Rendered, Kind::Texture, Kind::Rendered, Kind::Rendered, Kind::Rendered},
         {-1, 17, -1, -1, -1}},
    };
    MaterialGraph &graph = *Graph(6);
    Add(graph, 0, {17.0f, 0, 0, 1});
    Add(graph, 2);
    Add(graph, 0, {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One graph serves all cases, so each case replaces the whole list, including its length.
        graph.outputNode->dependencies = c.outputs;
        const auto inputs = MaterialPreviewPlan::Inputs(graph, c.preview);
        for (size_t k = 0; k < inputs.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(inputs[k].kind, c.kinds[k]);
            EXPECT_EQ(inputs[k].textureIndex, c.indices[k]);
        }
    }
}

// The sign counts before truncation: -0.5 would truncate to 0, a real slot, yet has to give -1.
// 3e9, infinity and NaN do not fit an int32_t, and converting such a float is undefined in C++, so
// they must be caught before the cast.
TEST(MaterialPreviewNodeSlot, TruncatesAndRefusesWhatNamesNoSlot) {
    EXPECT_EQ(MaterialPreviewPlan::NodeSlot(17.9f), 17);
    EXPECT_EQ(MaterialPreviewPlan::NodeSlot(0.0f), 0);
    EXPECT_EQ(MaterialPreviewPlan::NodeSlot(-0.5f), -1);
    EXPECT_EQ(MaterialPreviewPlan::NodeSlot(-3.0f), -1);
    EXPECT_EQ(MaterialPreviewPlan::NodeSlot(3e9f), -1);
    EXPECT_EQ(MaterialPreviewPlan::NodeSlot(std::numeric_limits<float>::infinity()), -1);
    EXPECT_EQ(MaterialPreviewPlan::NodeSlot(std::numeric_limits<float>::quiet_NaN()), -1);
}

TEST_F(MaterialPreviewPlanTest, NodeRecordsCarryTheNodesAndTheOutputSlots) {
    MaterialGraph &graph = *Graph(7);
    MaterialNode *texture = Add(graph, 0, {21.0f, 0.5f, 0.25f, 1.0f});
    // Six dependencies against the four a record holds; the last two must be dropped without
    // spilling into neighbouring fields.
    MaterialNode *operation = Add(graph, 4, {1, 2, 3, 4}, {0, -1, 2, 2, 1, 0});
    operation->vulkanType = MaterialPreviewPlan::kOperationCode;
    operation->operation = MaterialPreviewPlan::kMultiply;
    operation->dependencyIndexes = {3, -1, 0, 1, 2, 2};
    Add(graph, 5, {0.1f, 0.2f, 0.3f, 0.4f}, {70, 2});
    // A record stores this list the other way round: input 1 names node 1, input 2 node 0 and
    // input 3 node 2, so the output slots of nodes 0, 1 and 2 are 2, 1 and 3.
    graph.outputNode->dependencies = {-1, 1, 0, 2, -1};

    const MaterialNodeUniform records = MaterialPreviewPlan::NodeRecords(graph);
    const MaterialNodeData &first = records.nodes[0];
    EXPECT_EQ(first.value[0], 21.0f);
    EXPECT_EQ(first.value[1], 0.5f);
    EXPECT_EQ(first.vulkanType, MaterialPreviewPlan::kTextureCode);
    EXPECT_EQ(first.outputSlot, 2);
    EXPECT_EQ(texture->operation, first.operation);

    const MaterialNodeData &second = records.nodes[1];
    EXPECT_EQ(second.vulkanType, MaterialPreviewPlan::kOperationCode);
    EXPECT_EQ(second.operation, MaterialPreviewPlan::kMultiply);
    EXPECT_EQ(second.outputSlot, 1);
    const int32_t dependencies[] = {0, -1, 2, 2};
    const int32_t dependencyIndexes[] = {3, -1, 0, 1};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(second.dependencies[d], dependencies[d]) << "the first four, the surplus skipped";
        EXPECT_EQ(second.dependencyIndexes[d], dependencyIndexes[d]);
    }
    EXPECT_EQ(second.value[3], 4.0f);

    const MaterialNodeData &third = records.nodes[2];
    // The bad entry 70 is replaced in place and not removed, so the valid 2 keeps position 1.
    // Positions without an entry read -1 as well.
    EXPECT_EQ(third.dependencies[0], -1) << "a dependency naming no node";
    EXPECT_EQ(third.dependencies[1], 2);
    EXPECT_EQ(third.dependencies[2], -1);
    EXPECT_EQ(third.dependencyIndexes[0], -1);
    EXPECT_EQ(third.outputSlot, 3);

    // Records 3 to 63 stay at the defaults, byte for byte.
    const MaterialNodeData defaults;
    for (size_t i = 3; i < MaterialNodeUniform::kNodeCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(&records.nodes[i], &defaults, sizeof(defaults)), 0);
    }
    // The loop shows only that the records equal a default one, so the default values themselves
    // are pinned here.
    EXPECT_EQ(defaults.value[3], 0.0f);
    EXPECT_EQ(defaults.operation, -1);
    EXPECT_EQ(defaults.outputSlot, -1);
}

TEST_F(MaterialPreviewPlanTest, OnlyTheFirst64NodesGetRecords) {
    MaterialGraph &graph = *Graph(8);
    for (int i = 0; i < 66; ++i) {
        // Each node depends on the next one, so the chain crosses the limit between node 63, the
        // last with a record, and node 64.
        Add(graph, 1, {static_cast<float>(i), 0, 0, 1}, {i + 1});
    }
    graph.outputNode->dependencies = {65, 63, 64, 0, 1};
    const MaterialNodeUniform records = MaterialPreviewPlan::NodeRecords(graph);
    EXPECT_EQ(records.nodes[63].value[0], 63.0f);
    EXPECT_EQ(records.nodes[62].dependencies[0], 63);
    EXPECT_EQ(records.nodes[63].dependencies[0], -1) << "node 64 has no record";
    EXPECT_EQ(records.nodes[63].outputSlot, 1);
    EXPECT_EQ(records.nodes[0].outputSlot, 3);
    EXPECT_EQ(records.nodes[1].outputSlot, 4);
    // Counting the records that feed an output also catches a stray output slot on a node not
    // checked above.
    int32_t fed = 0;
    for (const MaterialNodeData &record : records.nodes) {
        fed += record.outputSlot >= 0 ? 1 : 0;
    }
    EXPECT_EQ(fed, 3) << "inputs 0 and 2 name nodes without a record";
}

TEST_F(MaterialPreviewPlanTest, SampledSlotsAreTheFirstEightDistinctTexturesOutsideThePreviewTargets) {
    MaterialGraph &graph = *Graph(9);
    // Values are truncated first, so 5.2 repeats slot 5. 600 and 1151 fall among the preview
    // targets 512 to 1151, while 1152 is just past them. With 1323 as the bound, 1322 is the last
    // slot accepted; 1323 and -1 are refused. 13 fills the eighth place, leaving out 14 and 15.
    for (float slot : {5.0f, 7.5f, 5.2f, 600.0f, 1151.0f, 1152.0f, 9.0f, 1322.0f, 1323.0f, -1.0f, 11.0f, 12.0f, 13.0f,
                       14.0f, 15.0f}) {
        Add(graph, 0, {slot, 0, 0, 1});
    }
    Add(graph, 1, {16.0f, 0, 0, 1}); // a constant: nothing sampled
    const auto slots = MaterialPreviewPlan::SampledSlots(graph, 1323);
    // The slots keep the order of the nodes and are not sorted, hence 1152 before 9.
    const std::array<int32_t, 8> expected = {5, 7, 1152, 9, 1322, 11, 12, 13};
    EXPECT_EQ(slots, expected);

    // With fewer than eight textures, the places left over hold -1.
    MaterialGraph &few = *Graph(10);
    Add(few, 0, {3.0f, 0, 0, 1});
    const std::array<int32_t, 8> one = {3, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(MaterialPreviewPlan::SampledSlots(few, 1323), one);
}

} // namespace
