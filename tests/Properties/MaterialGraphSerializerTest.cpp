/*
 * Checks how a material graph is turned into text and back, against files stored as fixtures.
 * Graphs are either built in memory by the fixture's helpers and saved, or read from a stored
 * file, inspected and saved again, so both directions are held to the same bytes. Failed reads are
 * observed through the shared error history in DebugLog, not through printed output. That history
 * outlives a single test, so it is cleared during setup, and within a test its entries add up from
 * one read to the next.
 */
#include "EngineLib/Properties/MaterialGraphSerializer.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/MaterialNode.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class MaterialGraphFile : public testing_support::AssetFiles {
protected:
    // The error history is static and would carry messages over from earlier tests. Clearing it
    // here is what lets a test compare the whole list or its exact length.
    void SetUp() override {
        AssetFiles::SetUp();
        DebugLog::History[DebugLog::SYSTEM_ERROR].clear();
    }

    // The node is appended to the graph, so its place in `nodes` follows the order of the calls.
    // Callers here add nodes in id order, which keeps id and vector position equal. Dependencies
    // name other nodes by id, and `indexes` runs parallel to them.
    static MaterialNode *AddNode(MaterialGraph &graph, std::int32_t id, const char *type, std::int32_t trueType,
                                 std::int32_t vulkanType, Color value, std::int32_t operation,
                                 std::vector<std::int32_t> dependencies, std::vector<std::int32_t> indexes,
                                 Vector2D position) {
        MaterialNode *node = MemoryPool::New<MaterialNode>();
        node->id = id;
        node->trueTypeText = type;
        node->trueType = trueType;
        node->vulkanType = vulkanType;
        node->value = value;
        node->operation = operation;
        node->dependencies = std::move(dependencies);
        node->dependencyIndexes = std::move(indexes);
        node->position = position;
        graph.nodes.push_back(node);
        return node;
    }

    // A texture used by two nodes, both feeding the output node.
    static MaterialGraph *Rock() {
        MaterialGraph *graph = MemoryPool::New<MaterialGraph>("Rock", 3000000000000000020ull);
        // The operation of -1 does not survive a round trip: after reading, this node holds 0
        // instead.
        AddNode(*graph, 0, "Texture", 0, 1, {5.0f, 0.0f, 0.0f, 1.0f}, -1, {}, {}, {-200.0f, 0.0f});
        AddNode(*graph, 1, "Multiply", 3, 2, {0.0f, 0.0f, 0.0f, 1.0f}, 2, {0}, {0}, {0.0f, -50.0f});
        AddNode(*graph, 2, "Add", 4, 3, {0.5f, 0.5f, 0.5f, 1.0f}, 4, {0}, {1}, {0.0f, 50.0f});
        // Only the first two slots are connected. The -1 marks an unused one and has to keep its
        // place, since the list is compared whole after reading.
        graph->outputNode->dependencies = {1, 2, -1};
        graph->outputNode->position = {200.0f, 0.0f};
        return graph;
    }

    // Returns null when the reader rejects the input. The capture is opened and taken around the
    // one read, so anything printed to the output fails the test; errors are expected in the log
    // history instead.
    MaterialGraph *Read(const std::string &fixture) {
        std::ifstream in = Serializer::OpenFile(FixturePath("mgr/" + fixture));
        testing_support::CaptureOutput();
        MaterialGraph *graph = Serializer::ReadMaterialGraph(in);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
        return graph;
    }

    static std::vector<std::string> Errors() { return DebugLog::History[DebugLog::SYSTEM_ERROR]; }
};

TEST_F(MaterialGraphFile, ASharedInputIsWrittenOnceNestedInItsFirstUserAndSavingTwiceGivesTheSameFile) {
    MaterialGraph *graph = Rock();
    EXPECT_EQ(graph->fullPath_, AssetRoot + "MaterialGraphs\\Rock.mgr");
    EXPECT_TRUE(graph->Save());
    EXPECT_EQ(Written("MaterialGraphs/Rock.mgr"), Fixture("mgr/Rock.mgr"));
    // The second save goes over the file left by the first. Appended text, or state left behind in
    // the graph by writing, would make the comparison below fail.
    EXPECT_TRUE(graph->Save());
    EXPECT_EQ(Written("MaterialGraphs/Rock.mgr"), Fixture("mgr/Rock.mgr"));
    MemoryPool::Delete(graph);
}

TEST_F(MaterialGraphFile, ReadsBackTheSameGraphAndWritesTheSameFile) {
    MaterialGraph *graph = Read("Rock.mgr");
    ASSERT_NE(graph, nullptr);
    // Reading also registers the graph under its uid. The uid needs more than 32 bits, so a key
    // cut to 32 bits would not be found here.
    EXPECT_EQ(AssetManager::MaterialGraphMap.at(3000000000000000020ull), graph);
    EXPECT_EQ(graph->GetName(), "Rock");
    ASSERT_EQ(graph->nodes.size(), 3u);
    const MaterialNode &texture = *graph->nodes[0];
    EXPECT_EQ(texture.trueTypeText, "Texture");
    EXPECT_EQ(texture.vulkanType, 1);
    EXPECT_FLOAT_EQ(texture.value.r, 5.0f);
    EXPECT_EQ(texture.operation, 0) << "written without an operation, read back as 0";
    EXPECT_FLOAT_EQ(texture.position.x, -200.0f);
    const MaterialNode &add = *graph->nodes[2];
    EXPECT_EQ(add.id, 2);
    EXPECT_EQ(add.operation, 4);
    EXPECT_EQ(add.dependencies, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(add.dependencyIndexes, (std::vector<std::int32_t>{1}));
    EXPECT_FLOAT_EQ(add.position.y, 50.0f);
    EXPECT_EQ(graph->outputNode->dependencies, (std::vector<std::int32_t>{1, 2, -1}));
    EXPECT_TRUE(graph->outputNode->dependencyIndexes.empty());
    EXPECT_FLOAT_EQ(graph->outputNode->position.x, 200.0f);
    EXPECT_TRUE(Errors().empty());

    // The texture node now has operation 0 where the graph built in memory had -1, yet the file
    // comes out the same, so both values give the same text for it.
    EXPECT_TRUE(graph->Save());
    EXPECT_EQ(Written("MaterialGraphs/Rock.mgr"), Fixture("mgr/Rock.mgr"));
}

TEST_F(MaterialGraphFile, ReadingCases) {
    const std::string kFailed = "[SYSTEM_ERROR] Failed to deserialize a material";
    EXPECT_EQ(Read("Empty.mgr"), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{kFailed}));
    EXPECT_EQ(Read("Missing.mgr"), nullptr);
    EXPECT_EQ(Read("NoName.mgr"), nullptr);
    // The list grows by one message per failed read: one after the first file, three after the
    // next two.
    EXPECT_EQ(Errors(), (std::vector<std::string>{kFailed, kFailed, kFailed}));

    // A file that ends early still gives a graph with the nodes read so far and logs nothing, so
    // the error count below stays at 3.
    MaterialGraph *half = Read("Truncated.mgr");
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->nodes.size(), 2u);
    EXPECT_EQ(half->nodes[1]->trueTypeText, "Multiply");
    // The operation keeps -1 here, while a complete node without an operation reads back as 0.
    EXPECT_EQ(half->nodes[1]->operation, -1) << "cut off before its operation";
    EXPECT_EQ(Errors().size(), 3u);
}

TEST_F(MaterialGraphFile, InputsThatNameNoNodeAreSkippedWhenWriting) {
    MaterialGraph *graph = MemoryPool::New<MaterialGraph>("Loose", 5);
    // Of the three inputs, 7 and -3 match no node and 0 is the node itself, so the writer must
    // neither fail on unknown ids nor follow the loop forever.
    AddNode(*graph, 0, "Colour", 1, 1, {}, 3, {7, -3, 0}, {}, {});
    graph->outputNode->dependencies = {0, 1, 99, -1};
    EXPECT_TRUE(graph->Save());
    const std::string text = Written("MaterialGraphs/Loose.mgr");
    // Skipping concerns only the nodes behind the ids. The lists themselves are written unchanged,
    // unknown ids included.
    EXPECT_NE(text.find("Dependencies : {0, 1, 99, -1}"), std::string::npos);
    EXPECT_NE(text.find("Dependencies : {7, -3, 0}"), std::string::npos);
    EXPECT_EQ(text.find("ID : {0}"), text.rfind("ID : {0}")) << "node 0 written once";
    MemoryPool::Delete(graph);

    testing_support::CaptureOutput();
    EXPECT_FALSE(Serializer::WriteMaterialGraph(nullptr));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Material Graph is empty!\n");
}

TEST_F(MaterialGraphFile, AGraphWithUidZeroTakesTheAllOnes32BitUid) {
    MaterialGraph *graph = MemoryPool::New<MaterialGraph>("None", 0);
    // Zero is replaced on construction by 4294967295, held in a 64-bit field.
    EXPECT_EQ(graph->uid_, 0xFFFFFFFFull);
    graph->SetName("Other");
    EXPECT_EQ(graph->GetName(), "Other");
    EXPECT_EQ(graph->fullPath_, AssetRoot + "MaterialGraphs\\None.mgr") << "the path stays";
    MemoryPool::Delete(graph);
}

} // namespace
