// The readers' work on property records grows with the lines of a file, not with its lines times the elements of
// its lists: a list's elements are found through an index and set without rebuilding the whole list each time. A
// file that would make them walk huge lists over and over stops with a message naming the file and the line.
#include "EngineLib/Properties/RecordWork.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "EngineLib/Properties/StaticAssetSerializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/SceneFileWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testing_support::FixturePath;
using testing_support::SceneMover;

namespace {

std::string Variable(const std::string &path, int type, const std::string &value) {
    return "      $3Variable{\n        Name : {" + path + "}\n        Type : {" + std::to_string(type) +
           "}\n        Value : {" + value + "}\n      }\n";
}

// A scene with one plain object (uid 7001) holding one component record of the header's kind with the body.
std::string PlainObjectScene(const std::string &body) {
    return "$0Scene{\n"
           "  Name : {Lists}\n"
           "  $1GameObject{\n"
           "    Name : {Mover}\n"
           "    Tag : {NoCollision}\n"
           "    UID : {7001}\n"
           "    isActive : {1}\n"
           "    isActiveSelf : {1}\n"
           "    Parent : {0}\n"
           "    Local Position : {0.000000, 0.000000, 0.000000}\n"
           "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
           "    Local Scale : {1.000000, 1.000000, 1.000000}\n"
           "    $2Component{\n"
           "      Name : {class SceneMover}\n" +
           body +
           "    }\n"
           "  }\n"
           "}\n";
}

// The line that the message of a read stopped for its work names, when the output ends with that message (and the
// loop's "Undefined scope type!") for the file; 0 otherwise.
std::size_t StopLine(const std::string &output, const std::string &fileName) {
    const std::string tail = " record steps to read (a list this large is made, rebuilt or searched too often for the "
                             "file's size); the read stops here\nUndefined scope type!\n";
    if (output.size() < tail.size() || output.compare(output.size() - tail.size(), tail.size(), tail) != 0) {
        return 0;
    }
    const std::size_t start = output.rfind("Warning: ");
    const std::string at = fileName + " line ";
    const std::size_t file = output.find(at, start);
    const std::size_t take = output.find(": its property lists take more than ", start);
    if (start == std::string::npos || file == std::string::npos || take == std::string::npos || file > take) {
        return 0;
    }
    std::size_t line = 0;
    for (std::size_t i = file + at.size(); i < output.size() && output[i] >= '0' && output[i] <= '9'; ++i) {
        line = line * 10 + static_cast<std::size_t>(output[i] - '0');
    }
    return line;
}

// The records as enumerating the component gives them now, to compare with those the reader left.
std::vector<PropertyRecord> Enumerated(Component *component) {
    std::vector<PropertyRecord> records;
    component->ForEachProperty(PropertyRecord::Collector(records));
    return records;
}

void ExpectSameRecords(const std::vector<PropertyRecord> &actual, const std::vector<PropertyRecord> &expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].path, expected[i].path) << i;
        EXPECT_EQ(actual[i].value, expected[i].value) << actual[i].path;
        EXPECT_EQ(actual[i].flags, expected[i].flags) << actual[i].path;
    }
}

class SceneRecordWork : public testing_support::SceneFileWorld {
protected:
    // Reads the scene text as the file at the path (for the messages), keeping what it prints.
    void ReadAs(const std::string &text, const std::string &path) {
        std::istringstream in(text);
        ::testing_support::CaptureOutput();
        {
            ReadContext::FileScope file(path, in);
            scene_ = Serializer::ReadScene(in);
        }
        output_ = ::testing_support::TakeCapturedOutput();
    }

    std::string output_;
};

TEST_F(SceneRecordWork, AListWrittenElementByElementReadsInWorkLinearInItsLines) {
    // Setting each element used to rebuild every record of the component: the elements times the records.
    constexpr int kCount = 3000;
    std::string body =
        Variable("SceneMover/speed", 2, "4.500000") + Variable("SceneMover/values[]", 0, std::to_string(kCount));
    for (int i = 0; i < kCount; ++i) {
        body += Variable("SceneMover/values[" + std::to_string(i) + "]", 0, std::to_string(3 * i));
    }
    body += Variable("SceneMover/label", 3, "after the list");
    ReadAs(PlainObjectScene(body), "Lists.scn");
    ASSERT_NE(scene_, nullptr);
    EXPECT_EQ(output_, "");
    GameObject *object = ObjectRegistry::FindByUid(7001);
    ASSERT_NE(object, nullptr);
    SceneMover *mover = object->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    ASSERT_EQ(mover->values.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(mover->values[static_cast<std::size_t>(i)], 3 * i) << i;
    }
    EXPECT_FLOAT_EQ(mover->speed, 4.5f);
    EXPECT_EQ(mover->label, "after the list");
    // The records are those a rebuild from the live values gives.
    ExpectSameRecords(mover->propertyRecords_, Enumerated(mover));
    // A few passes over the list's records (made, indexed, set again at the record's end), not one per element.
    EXPECT_GT(RecordWork::Spent(), static_cast<std::uint64_t>(kCount));
    EXPECT_LT(RecordWork::Spent(), 8u * kCount);
}

TEST_F(SceneRecordWork, ElementsOfAnUpdatedListAreMarkedAsARebuildAfterEachElementMarksThem) {
    // A rebuilt list carries no "differs from the prefab" mark, so after a list's elements only the last one set
    // is marked, however the reader avoids the rebuilds.
    ASSERT_NE(LoadCrateSilently(), nullptr);
    const std::string text = "$0Scene{\n"
                             "  Name : {Instances}\n"
                             "  $1GameObject{\n"
                             "    Name : {Crate}\n"
                             "    Prefab : {900002}\n"
                             "    Tag : {Props}\n"
                             "    UID : {7101}\n"
                             "    isActive : {1}\n"
                             "    isActiveSelf : {1}\n"
                             "    Parent : {0}\n"
                             "    Local Position : {0.000000, 0.000000, 0.000000}\n"
                             "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
                             "    Local Scale : {1.000000, 1.000000, 1.000000}\n"
                             "    $2UpdateComponent{\n"
                             "      Name : {class SceneMover}\n" +
                             Variable("SceneMover/speed", 2, "9.000000") + Variable("SceneMover/values[]", 0, "3") +
                             Variable("SceneMover/values[0]", 0, "10") + Variable("SceneMover/values[1]", 0, "11") +
                             Variable("SceneMover/values[2]", 0, "12") +
                             "    }\n"
                             "  }\n"
                             "}\n";
    ReadAs(text, "Instances.scn");
    ASSERT_NE(scene_, nullptr);
    GameObject *crate = ObjectRegistry::FindByUid(7101);
    ASSERT_NE(crate, nullptr);
    SceneMover *mover = crate->GetComponent<SceneMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->values, (std::vector<int>{10, 11, 12}));
    EXPECT_FLOAT_EQ(mover->speed, 9.0f);
    std::vector<std::string> marked;
    for (const PropertyRecord &record : mover->propertyRecords_) {
        if ((record.flags & property::flags::kDiffersFromPrefab) != 0) {
            marked.push_back(record.path);
        }
    }
    EXPECT_EQ(marked, std::vector<std::string>{"SceneMover/values[2]"});
    // But for that mark, the records are those a rebuild gives.
    std::vector<PropertyRecord> records = mover->propertyRecords_;
    for (PropertyRecord &record : records) {
        record.flags &= ~property::flags::kDiffersFromPrefab;
    }
    ExpectSameRecords(records, Enumerated(mover));
}

TEST_F(SceneRecordWork, RepeatedHugeListsStopTheReadWithAMessageNamingTheFileAndLine) {
    // A damaged file of 8 KB whose size lines make lists of a million elements, each followed by lines that rebuilt
    // and searched the whole list again: it took the reader many seconds. Now the first size line that asks for
    // such a list stops the read before the list is made (the sizes of two million are refused as ever).
    const std::string path = FixturePath("scenes/read/RepeatedHugeLists.scn");
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.is_open()) << path;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    ReadAs(text, path);
    ASSERT_NE(scene_, nullptr) << "the scene as far as it was read";
    EXPECT_EQ(scene_->sceneName_, "Twins");
    const std::size_t named = StopLine(output_, "RepeatedHugeLists.scn");
    ASSERT_NE(named, 0u) << output_;
    // The line named is the first size line asking for a list the lists take (the larger ones are refused).
    const std::size_t huge = text.find("Value : {1000000}");
    ASSERT_NE(huge, std::string::npos);
    EXPECT_EQ(
        named,
        static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(huge), '\n')) + 1);
    // The allowance is the base and a step per byte; the million asked for is all it went past by.
    EXPECT_EQ(RecordWork::Allowance(), RecordWork::kBaseAllowance + text.size() * RecordWork::kAllowancePerByte);
    EXPECT_GT(RecordWork::Spent(), RecordWork::Allowance());
    EXPECT_LE(RecordWork::Spent(), RecordWork::Allowance() + 1000000u);
    // The mover keeps the list its earlier lines made (size 2, element 1 set to 8), not the huge one.
    GameObject *mover = ObjectRegistry::FindByUid(7001);
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(mover->GetComponent<SceneMover>(), nullptr);
    EXPECT_EQ(mover->GetComponent<SceneMover>()->values, (std::vector<int>{0, 8}));
}

// A 200-byte scene whose size line has text after the "[]" and asks for a million elements: it is charged what it
// asks for before anything is made, so the read stops at that line, and no list of that size is ever allocated.
TEST_F(SceneRecordWork, ASizeLineWithTextAfterItsBracketsIsChargedAndMakesNoHugeList) {
    const std::string path = FixturePath("scenes/read/SizePathSuffix.scn");
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.is_open()) << path;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    ASSERT_LT(text.size(), 300u);
    std::size_t largest = 0;
    std::size_t blocks = 0;
    {
        testing_support::LargestAllocationScope heap;
        ReadAs(text, path);
        largest = heap.Largest();
        blocks = heap.Count();
    }
    ASSERT_GT(blocks, 0u) << "the counting hook saw the read's blocks";
    EXPECT_NE(StopLine(output_, "SizePathSuffix.scn"), 0u) << output_;
    EXPECT_EQ(RecordWork::Allowance(), RecordWork::kBaseAllowance + text.size() * RecordWork::kAllowancePerByte);
    EXPECT_GE(RecordWork::Spent(), 1000000u) << "the million elements the line asks for are charged";
    EXPECT_LE(RecordWork::Spent(), RecordWork::Allowance() + 1000000u);
    // A list of a million ints would be one block of 4 MB; nothing near it was asked of the heap.
    EXPECT_LT(largest, std::size_t{1} << 20);
    for (GameObject *object : {ObjectRegistry::FindByUid(700)}) {
        if (object != nullptr && object->GetComponent<SceneMover>() != nullptr) {
            EXPECT_LT(object->GetComponent<SceneMover>()->values.size(), 1000u);
        }
    }
}

// A size path with anything after its "[]" names no property: setting it changes nothing.
TEST(SizePaths, APathWithTextAfterItsBracketsSetsNothing) {
    SceneMover mover;
    EXPECT_FALSE(static_cast<property::base &>(mover).SetByPath("SceneMover/values[]x", property::value(5)));
    EXPECT_FALSE(static_cast<property::base &>(mover).SetByPath("SceneMover/values[]/x", property::value(5)));
    EXPECT_TRUE(mover.values.empty());
    EXPECT_TRUE(static_cast<property::base &>(mover).SetByPath("SceneMover/values[]", property::value(3)));
    EXPECT_EQ(mover.values.size(), 3u);
}

class StaticAssetRecordWork : public testing_support::AssetFiles {};

TEST_F(StaticAssetRecordWork, AWaypointGraphOfManyNodesReadsInWorkLinearInItsLines) {
    constexpr std::size_t kCount = 1500;
    WaypointGraph *graph = MemoryPool::New<WaypointGraph>("");
    graph->waypoints.clear(); // a new graph has one point and one edge
    graph->waypointEdges.clear();
    for (std::size_t i = 0; i < kCount; ++i) {
        WaypointNode node;
        node.position = {static_cast<float>(i), 0.0f, static_cast<float>(2 * i)};
        graph->waypoints.push_back(node);
        if (i > 0) {
            graph->waypointEdges.push_back(WaypointEdge{static_cast<int>(i - 1), static_cast<int>(i)});
        }
    }
    graph->uid_ = 3000000000000000077ull;
    graph->SetFilePath(AssetFilePath(WaypointGraph::kFolder, "Long", WaypointGraph::kExtension));
    graph->RebuildPropertyRecords();
    ASSERT_TRUE(graph->Save());
    const std::size_t records = graph->propertyRecords_.size();
    MemoryPool::Delete(graph);

    std::ifstream in = Serializer::OpenFile(AssetRoot + "WaypointGraphs\\Long.wpg");
    ASSERT_TRUE(in.is_open());
    ::testing_support::CaptureOutput();
    WaypointGraph *read = WaypointGraph::ReadFile(in);
    const std::string printed = ::testing_support::TakeCapturedOutput();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(printed, "");
    ASSERT_EQ(read->waypoints.size(), kCount);
    ASSERT_EQ(read->waypointEdges.size(), kCount - 1);
    for (std::size_t i = 0; i < kCount; ++i) {
        ASSERT_FLOAT_EQ(read->waypoints[i].position.z, static_cast<float>(2 * i)) << i;
    }
    EXPECT_EQ(read->waypointEdges[kCount - 2].nodeB, static_cast<int>(kCount - 1));
    // The records made, indexed and (since a rebuild is work of the read too) charged for their rebuild once per
    // size line of the file's four lists, and one step per element; not rebuilt once per element line (which would
    // be the elements times the records).
    EXPECT_GT(RecordWork::Spent(), static_cast<std::uint64_t>(records));
    EXPECT_LT(RecordWork::Spent(), 14u * records);
}

TEST_F(StaticAssetRecordWork, RepeatedHugeListSizesStopTheReadAndGiveNoAsset) {
    std::string text = "  $1StaticAsset{\n";
    for (int i = 0; i < 4; ++i) {
        text += Variable("WaypointGraph/waypointEdges[]", 0, std::to_string(property::kMaxContainerCount - i));
    }
    text += "    }\n";
    const std::string path = (root_.Path() / "Huge.wpg").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::ifstream in(path, std::ios::binary);
    ::testing_support::CaptureOutput();
    WaypointGraph *read = nullptr;
    {
        ReadContext::FileScope file(path, in);
        read = WaypointGraph::ReadFile(in);
    }
    const std::string printed = ::testing_support::TakeCapturedOutput();
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(printed.rfind("Warning: ", 0), 0u) << "the message is all the read printed";
    // At the first size line's value: a few hundred bytes do not pay for a list of a million elements.
    EXPECT_EQ(StopLine(printed, "Huge.wpg"), 1u + 4u) << printed;
}

} // namespace
