/*
 * Checks that materials, animations, sprite animations and waypoint graphs are written as the
 * exact text of golden fixtures and read back with the same values. A round trip fills an object,
 * saves it below a temporary AssetRoot, compares the text, frees the object, then loads the golden
 * file and saves once more. Further tests cover renaming, malformed input and a uid already in
 * use. Loaders report problems by printing, so Read keeps that output in printed_ for comparison
 * beside the asset. Loaded assets land in global maps or in CurrentWaypointGraph, which the base
 * fixture frees after the test.
 */
#include "EngineLib/Properties/StaticAssetSerializer.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/VulkanMaterial.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// EXPECT_FLOAT_EQ accepts a difference of up to 4 units in the last place, so coordinates need not
// match bit for bit, and a mismatch in one does not stop the others from being reported.
void ExpectVector(const Vector3D &actual, float x, float y, float z) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

void ExpectColor(const Color &actual, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(actual.r, r);
    EXPECT_FLOAT_EQ(actual.g, g);
    EXPECT_FLOAT_EQ(actual.b, b);
    EXPECT_FLOAT_EQ(actual.a, a);
}

class StaticAssetFile : public testing_support::AssetFiles {
protected:
    // Runs a loader on a fixture, capturing what it prints.
    template <class Loader> auto Read(const std::string &fixture, Loader load) {
        // Opened before the capture starts, so printed_ holds only what the loader itself prints.
        // The fixture is read as stored, with any %ROOT% still unreplaced.
        std::ifstream in = Serializer::OpenFile(FixturePath("static/" + fixture));
        testing_support::CaptureOutput();
        auto *asset = load(in);
        printed_ = testing_support::TakeCapturedOutput();
        return asset;
    }

    // Gives the asset its name and the path that name makes, rebuilds its records and saves it.
    template <class T> static void SaveAs(T &asset, std::uint64_t uid, const std::string &name) {
        asset.uid_ = uid;
        asset.SetFilePath(AssetFilePath(T::kFolder, name, T::kExtension));
        // A record holds its own value (the path is a std::string in record 0), so the rebuild has
        // to follow the changes to the fields and the path for the records to carry them.
        asset.RebuildPropertyRecords();
        EXPECT_TRUE(asset.Save());
    }

    // The asset, saved under the uid and name, is written as its golden file and deleted; the golden file read back
    // prints nothing, is listed in the map under the uid, passes check and saves again as the same text.
    template <class T, class Loader, class Map, class Check>
    void ExpectRoundTrip(T *asset, std::uint64_t uid, const std::string &name, const std::string &written,
                         const std::string &golden, Loader load, const Map &map, Check check) {
        SaveAs(*asset, uid, name);
        EXPECT_EQ(Written(written), Expected("static/" + golden));
        // Freed before the golden file is loaded, because that file carries the same uid and an
        // asset whose uid is taken is not entered in the map. The caller's pointer is dead from
        // here on.
        MemoryPool::Delete(asset);

        T *read = Read(golden, load);
        // A fatal failure leaves only this helper, not the test that called it, so callers should
        // put nothing after it that relies on its success.
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(printed_, "");
        EXPECT_EQ(map.at(uid), read);
        check(*read);
        // Runs after check, so a check that removes the file makes this save create it again. As
        // the loaded text may still hold %ROOT%, matching Expected also needs the path to have
        // been made anew from AssetRoot.
        EXPECT_TRUE(read->Save());
        EXPECT_EQ(Written(written), Expected("static/" + golden));
    }

    // Output of the latest Read only; the next one overwrites it.
    std::string printed_;
};

TEST_F(StaticAssetFile, MaterialIsWrittenAsItsGoldenTextAndReadsBackTheSame) {
    VulkanMaterial *material = MemoryPool::New<VulkanMaterial>();
    material->shaderIndex = 2;
    material->metallic = 0.25f;
    material->rimColor = {1.0f, 0.5f, 0.25f, 1.0f};
    material->tintColor = {0.1f, 0.2f, 0.3f, 0.4f};
    ExpectRoundTrip(material, 3000000000000000001ull, "Stone", "Materials/Stone.mtl", "Stone.mtl", VulkanMaterial::Load,
                    AssetManager::MaterialMap, [this](const VulkanMaterial &read) {
                        EXPECT_EQ(read.name_, "Stone");
                        EXPECT_EQ(read.shaderIndex, 2u);
                        EXPECT_FLOAT_EQ(read.metallic, 0.25f);
                        // Never set above, so this shows that a field left at its default also
                        // survives the trip through the text.
                        EXPECT_FLOAT_EQ(read.smoothness, 1.0f);
                        ExpectColor(read.rimColor, 1.0f, 0.5f, 0.25f, 1.0f);
                        ExpectColor(read.tintColor, 0.1f, 0.2f, 0.3f, 0.4f);
                        // Saved again where none is, it writes the file anew.
                        std::filesystem::remove(root_.Path() / "Materials/Stone.mtl");
                    });
}

TEST_F(StaticAssetFile, AnimationIsWrittenAsItsGoldenTextAndReadsBackTheSame) {
    Animation *animation = MemoryPool::New<Animation>();
    EXPECT_EQ(animation->name_, "New Animation");
    animation->playMode = 1;
    animation->meshID = 4;
    animation->startingKeyFrame = 10;
    animation->endingKeyFrame = 40;
    animation->duration = 1.25f;
    ExpectRoundTrip(animation, 3000000000000000002ull, "Walk", "Animations/Walk.ani", "Walk.ani", Animation::Load,
                    AssetManager::AnimationMap, [](const Animation &read) {
                        EXPECT_EQ(read.playMode, 1);
                        EXPECT_EQ(read.meshID, 4u);
                        EXPECT_EQ(read.startingKeyFrame, 10);
                        EXPECT_EQ(read.endingKeyFrame, 40);
                        EXPECT_FLOAT_EQ(read.duration, 1.25f);
                    });
}

TEST_F(StaticAssetFile, SpriteAnimationIsWrittenAsItsGoldenTextAndReadsBackTheSame) {
    SpriteAnimation *animation = MemoryPool::New<SpriteAnimation>();
    EXPECT_EQ(animation->name_, "New Sprite Animation");
    animation->playMode = 3;
    animation->textureID = 17;
    animation->endingKeyFrame = 15;
    animation->duration = 0.5f;
    animation->rows = 4;
    animation->columns = 4;
    ExpectRoundTrip(animation, 3000000000000000003ull, "Loading", "SpriteAnimations/Loading.sani", "Loading.sani",
                    SpriteAnimation::Load, AssetManager::SpriteAnimationMap, [](const SpriteAnimation &read) {
                        EXPECT_EQ(read.playMode, 3);
                        EXPECT_EQ(read.textureID, 17u);
                        EXPECT_EQ(read.rows, 4);
                        EXPECT_EQ(read.columns, 4);
                    });
}

TEST_F(StaticAssetFile, WaypointGraphWritesListSizesBeforeTheirElementsAndReadsBackTheSame) {
    // Done step by step rather than through ExpectRoundTrip, because a graph that was read becomes
    // CurrentWaypointGraph instead of an entry in a uid map.
    WaypointGraph *graph = MemoryPool::New<WaypointGraph>("");
    graph->closeToNodeDist = 0.5f;
    const auto point = [](float x, float y, float z) {
        WaypointNode node;
        node.position = {x, y, z};
        return node;
    };
    // The first two points are 3 apart in x and 4 in z, which gives the edge between them the
    // exact length 5 checked below.
    graph->waypoints = {point(0.0f, 0.0f, 0.0f), point(3.0f, 0.0f, 4.0f), point(-1.5f, 2.0f, 0.0f)};
    graph->waypointEdges = {WaypointEdge{0, 1}, WaypointEdge{1, 2}};
    graph->wallWaypoints = {point(2.0f, 0.0f, -1.0f), point(2.0f, 0.0f, 1.0f)};
    // The wall runs along z at x = 2, from z = -1 to z = 1, so its normal must lie along x and the
    // flip picks the sign.
    WaypointEdge wall{0, 1};
    wall.flip = true;
    graph->wallEdges = {wall};
    SaveAs(*graph, 3000000000000000004ull, "Level1");
    EXPECT_EQ(Written("WaypointGraphs/Level1.wpg"), Expected("static/Level1.wpg"));
    MemoryPool::Delete(graph);

    WaypointGraph *read = Read("Level1.wpg", WaypointGraph::ReadFile);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(CurrentWaypointGraph, read);
    ASSERT_EQ(read->waypoints.size(), 3u);
    ExpectVector(read->waypoints[1].position, 3.0f, 0.0f, 4.0f);
    ASSERT_EQ(read->waypointEdges.size(), 2u);
    EXPECT_EQ(read->waypointEdges[1].nodeA, 1);
    EXPECT_EQ(read->waypointEdges[1].nodeB, 2);
    ASSERT_EQ(read->wallEdges.size(), 1u);
    EXPECT_TRUE(read->wallEdges[0].flip);
    // Built: the edges link both ways at their length; the wall's normal faces the side its flip names.
    ASSERT_EQ(read->waypoints[0].neighbours.size(), 1u);
    // Neighbours point straight at elements of the waypoints vector, so anything that reallocates
    // that vector would leave these links dangling.
    EXPECT_EQ(read->waypoints[0].neighbours[0].node, &read->waypoints[1]);
    // sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_FLOAT_EQ(read->waypoints[0].neighbours[0].cost, 5.0f);
    // Node 1 is the end of edge (0, 1) and the start of edge (1, 2), so it gets one link from
    // each.
    EXPECT_EQ(read->waypoints[1].neighbours.size(), 2u);
    ExpectVector(read->wallEdges[0].normal, -1.0f, 0.0f, 0.0f);

    // The links and normals built after reading must not alter the text: the same golden file is
    // expected again.
    EXPECT_TRUE(read->Save());
    EXPECT_EQ(Written("WaypointGraphs/Level1.wpg"), Expected("static/Level1.wpg"));

    // Reading another graph replaces the current one.
    WaypointGraph *next = Read("NoLists.wpg", WaypointGraph::ReadFile);
    EXPECT_EQ(CurrentWaypointGraph, next);
}

TEST_F(StaticAssetFile, LoadingAScenesGraphNamesItAfterTheScene) {
    // The copy keeps the text of Level1 under another file name, so the name and path expected
    // below can only come from the argument given to Load.
    std::filesystem::copy_file(FixturePath("static/Level1.wpg"), root_.Path() / "WaypointGraphs/Arena.wpg");
    WaypointGraph::Load("Arena");
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    EXPECT_EQ(CurrentWaypointGraph->name_, "Arena");
    EXPECT_EQ(CurrentWaypointGraph->fullPath_, AssetRoot + "WaypointGraphs\\Arena.wpg");
    EXPECT_EQ(CurrentWaypointGraph->waypoints.size(), 3u);

    // A scene without a graph file has none.
    WaypointGraph::Load("NoSuchScene");
    EXPECT_EQ(CurrentWaypointGraph, nullptr);
}

TEST_F(StaticAssetFile, AnAssetWithoutRecordsClosesAtTwoBlanks) {
    // Lives on the stack and is in no map, so nothing has to free it. RebuildPropertyRecords is
    // not called, which leaves the writer with no records to write.
    StaticAsset plain(1, AssetType::StaticAsset, "Plain");
    plain.fullPath_ = AssetRoot + "Plain.txt";
    EXPECT_TRUE(Serializer::WriteStaticAsset(&plain));
    // Compared with the raw fixture rather than Expected, as this text has no root path to fill
    // in.
    EXPECT_EQ(Written("Plain.txt"), Fixture("static/NoRecords.txt"));
}

TEST_F(StaticAssetFile, RenamingAMaterialSavesItAtTheNewPathAndKeepsTheOldFile) {
    VulkanMaterial *material = MemoryPool::New<VulkanMaterial>();
    // A new material has an empty name, so its path is just the folder and the extension until
    // SetName gives it a name.
    EXPECT_EQ(material->fullPath_, AssetRoot + "Materials\\.mtl");
    // SetName saves by itself: no call to Save follows, yet both files are looked for below.
    material->SetName("Stone");
    material->SetName("Marble");
    EXPECT_EQ(material->fullPath_, AssetRoot + "Materials\\Marble.mtl");
    EXPECT_NE(Written("Materials/Stone.mtl"), "");
    // The new name must be in the text as well as in the path, so the records have to be refreshed
    // before the rename saves.
    EXPECT_NE(Written("Materials/Marble.mtl").find("Value : {Marble}"), std::string::npos);
    MemoryPool::Delete(material);
}

// A name that would steer the file out of the materials folder keeps only its file name; a name without one is
// refused and nothing is written.
TEST_F(StaticAssetFile, RenamingAMaterialNeverWritesOutsideTheMaterialsFolder) {
    struct Case {
        const char *name;
        const char *file; // written under Materials/; empty: refused
    };
    // Both kinds of slash count as separators, also when mixed: "Sub/..\Deep" keeps "Deep". A name
    // that ends in a separator, or is only dots, leaves no file name and is refused.
    const Case cases[] = {
        {"..\\..\\Evil", "Evil"},
        {"../../Evil", "Evil"},
        {"Sub/..\\Deep", "Deep"},
        {"..", ""},
        {".", ""},
        {"Stone\\", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VulkanMaterial *material = MemoryPool::New<VulkanMaterial>();
        // Gives the material a valid name and path first, so that a refused name can be shown to
        // leave both as they were. This also writes Before.mtl, which the file count at the end
        // includes.
        material->SetName("Before");
        const std::string before = material->fullPath_;
        testing_support::CaptureOutput();
        material->SetName(c.name);
        const std::string printed = testing_support::TakeCapturedOutput();
        if (*c.file == '\0') {
            EXPECT_EQ(printed, "Invalid material name : " + std::string(c.name) + "\n");
            EXPECT_EQ(material->fullPath_, before);
            EXPECT_EQ(material->name_, "Before");
        } else {
            EXPECT_EQ(printed, "");
            EXPECT_EQ(material->fullPath_, AssetRoot + "Materials\\" + c.file + ".mtl");
            // The name itself is cut down too, not only the path; a name read from a file is
            // treated differently, as the EscapingName case shows.
            EXPECT_EQ(material->name_, c.file);
            EXPECT_NE(Written("Materials/" + std::string(c.file) + ".mtl"), "");
        }
        MemoryPool::Delete(material);
    }
    // Nothing was written beside the folder or above the asset root.
    for (const std::filesystem::path &outside : {root_.Path() / "Evil.mtl", root_.Path().parent_path() / "Evil.mtl",
                                                 root_.Path() / "Materials.mtl", root_.Path() / "Deep.mtl"}) {
        EXPECT_FALSE(std::filesystem::exists(outside)) << outside;
    }
    size_t files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root_.Path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().parent_path(), root_.Path() / "Materials") << entry.path();
            ++files;
        }
    }
    // Seven cases give three files: Before.mtl is rewritten by each case, both Evil rows write the
    // same file, and the four refused names write none.
    EXPECT_EQ(files, 3u) << "Before, Evil and Deep";
}

TEST_F(StaticAssetFile, ReadingCases) {
    // These wrappers give the loaders one signature returning StaticAsset *, so one table can hold
    // them. A check may cast back only to the type its own row's loader makes.
    const auto material = [](std::istream &in) -> StaticAsset * { return VulkanMaterial::Load(in); };
    const auto animation = [](std::istream &in) -> StaticAsset * { return Animation::Load(in); };
    const auto sprite = [](std::istream &in) -> StaticAsset * { return SpriteAnimation::Load(in); };
    const auto graph = [](std::istream &in) -> StaticAsset * { return WaypointGraph::ReadFile(in); };
    struct Case {
        const char *fixture;
        std::function<StaticAsset *(std::istream &)> load;
        std::string printed;
        std::function<void(StaticAsset &)> check; // empty: no asset
    };
    // A file that cannot be opened yields no asset and no message from the loader. Rows that
    // return an asset despite a message show that one bad variable is skipped while the rest are
    // still read.
    const std::vector<Case> cases = {
        {"Missing.ani", animation, "", {}},
        {"StoredPathElsewhere.mtl", material, "",
         [](StaticAsset &a) {
             EXPECT_EQ(a.name_, "Stone");
             EXPECT_EQ(a.fullPath_, AssetRoot + "Materials\\Stone.mtl");
             // Record 0 must hold the path made from AssetRoot and the name, so that a later save
             // writes the new location.
             EXPECT_EQ(std::get<std::string>(a.propertyRecords_[0].value), a.fullPath_);
         }},
        {"EscapingName.mtl", material, "",
         [](StaticAsset &a) {
             // Reading keeps the name exactly as stored; only the path is reduced to the last
             // part, which keeps the file inside Materials.
             EXPECT_EQ(a.name_, "..\\..\\Evil");
             EXPECT_EQ(a.fullPath_, AssetRoot + "Materials\\Evil.mtl");
         }},
        {"Unknown.ani", animation, "Animation variable (Animation/speed) does not exist!\n",
         [](StaticAsset &a) {
             EXPECT_FLOAT_EQ(static_cast<Animation &>(a).duration, 3.0f);
             EXPECT_EQ(a.name_, "Run");
             EXPECT_EQ(a.fullPath_, AssetRoot + "Animations\\Run.ani");
         }},
        {"WrongType.mtl", material, "Material variable (VulkanMaterial/metallic) does not exist!\n",
         [](StaticAsset &a) {
             // The value of the wrong type is not applied and metallic stays at 1.0, while
             // smoothness is still taken from the same file.
             EXPECT_FLOAT_EQ(static_cast<VulkanMaterial &>(a).metallic, 1.0f);
             EXPECT_FLOAT_EQ(static_cast<VulkanMaterial &>(a).smoothness, 0.75f);
         }},
        {"LoneDollar.ani", animation, "Undefined scope type!\n", {}},
        {"Truncated.sani", sprite, "Variable : An error occured!\n",
         [](StaticAsset &a) {
             // Input that ends early still gives an asset: rows was read as 8 before the end, and
             // columns stays at 1.
             EXPECT_EQ(static_cast<SpriteAnimation &>(a).rows, 8);
             EXPECT_EQ(static_cast<SpriteAnimation &>(a).columns, 1) << "the value never read is not set";
         }},
        {"BadTypes.sani", sprite, "Failed to set variable value!\nFailed to get variable type!\n",
         [](StaticAsset &a) {
             EXPECT_EQ(static_cast<SpriteAnimation &>(a).rows, 1);
             EXPECT_EQ(static_cast<SpriteAnimation &>(a).columns, 1);
             // Both faulty variables are reported and left at 1, and reading still gets to this
             // one.
             EXPECT_EQ(static_cast<SpriteAnimation &>(a).endingKeyFrame, 9);
         }},
        {"NegativeCount.wpg", graph, "Undefined scope type!\n", {}},
        {"HugeCount.wpg", graph, "Undefined scope type!\n", {}},
        {"ElementPastSize.wpg", graph, "WaypointGraph variable (WaypointGraph/waypoints[2]) does not exist!\n",
         [](StaticAsset &a) {
             const auto &g = static_cast<WaypointGraph &>(a);
             // With a size of 2 the valid indices are 0 and 1, so element 2 is reported and
             // dropped instead of growing the list.
             ASSERT_EQ(g.waypoints.size(), 2u);
             ExpectVector(g.waypoints[1].position, 1.0f, 2.0f, 3.0f);
         }},
        {"NoLists.wpg", graph, "",
         [](StaticAsset &a) {
             const auto &g = static_cast<WaypointGraph &>(a);
             EXPECT_EQ(g.waypoints.size(), 1u);
             EXPECT_EQ(g.waypointEdges.size(), 1u);
             EXPECT_EQ(g.wallWaypoints.size(), 1u);
             EXPECT_EQ(g.wallEdges.size(), 1u);
             EXPECT_TRUE(g.waypoints[0].neighbours.empty()) << "the default edge (0, 0) links nothing";
         }},
        {"BadEdges.wpg", graph, "",
         [](StaticAsset &a) {
             const auto &g = static_cast<WaypointGraph &>(a);
             // All four edges stay in the list, but nodes 0 and 1 end with one neighbour each: an
             // edge that cannot link is ignored when the graph is built, not removed.
             ASSERT_EQ(g.waypointEdges.size(), 4u);
             ASSERT_EQ(g.waypoints[0].neighbours.size(), 1u);
             EXPECT_FLOAT_EQ(g.waypoints[0].neighbours[0].cost, 2.0f);
             EXPECT_EQ(g.waypoints[1].neighbours.size(), 1u);
             ExpectVector(g.wallEdges[0].normal, 0.0f, 1.0f, 0.0f);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        // Noted before the read because a successful graph read replaces it; the pointer is only
        // compared when the read gives no asset.
        WaypointGraph *currentBefore = CurrentWaypointGraph;
        StaticAsset *asset = Read(c.fixture, c.load);
        EXPECT_EQ(printed_, c.printed);
        if (!c.check) {
            EXPECT_EQ(asset, nullptr);
            EXPECT_EQ(CurrentWaypointGraph, currentBefore) << "a failed read leaves the current graph";
            continue;
        }
        ASSERT_NE(asset, nullptr);
        // An ASSERT inside a check returns from that lambda only, so the loop goes on to the next
        // case.
        c.check(*asset);
    }
}

// Both fixtures carry the same uid. The first asset keeps the map entry, and the second is still
// returned to the caller.
TEST_F(StaticAssetFile, ASecondAssetWithAUidInUseIsNotEntered) {
    VulkanMaterial *first = Read("Stone.mtl", VulkanMaterial::Load);
    VulkanMaterial *second = Read("StoredPathElsewhere.mtl", VulkanMaterial::Load);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AssetManager::MaterialMap.size(), 1u);
    EXPECT_EQ(AssetManager::MaterialMap.at(first->uid_), first);
    // Not in the map, so TearDown would not free it and the pool would report its block as still
    // in use.
    MemoryPool::Delete(second);
}

} // namespace
