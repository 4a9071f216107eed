// Every file reader on damaged input: seeded mutations of valid files (truncations, lost, doubled and swapped
// lines, numbers out of range, braces lost or doubled, bytes flipped). Each case must end with a message at most:
// no crash, no sanitizer report, no escaped exception, and nothing left behind once the result is freed the way
// its owner frees it (no pool block, no registered object, no watched reference).
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/VulkanMaterial.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Properties/AvatarMaskSerializer.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "EngineLib/Properties/MaterialGraphSerializer.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/SceneFileWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSeed = 20240611u;

// Pool blocks handed out and not given back.
std::size_t BlocksInUse() {
    std::size_t count = 0;
    for (const MemoryPool::Page &page : MemoryPool::Pages) {
        for (const MemoryBlock &block : page) {
            count += block.inUse ? 1u : 0u;
        }
    }
    return count;
}

struct Mutation {
    std::string what;
    std::string text;
};

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string Join(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line;
    }
    return text;
}

// Picks at most limit of the candidates, always the same ones for the same seed.
template <class T> std::vector<T> Sample(std::vector<T> all, std::size_t limit, std::mt19937 &rng) {
    if (all.size() <= limit) {
        return all;
    }
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(limit);
    return all;
}

// The mutations of one valid text. Each kind is capped so that a long file does not swamp the run.
std::vector<Mutation> Mutate(const std::string &text, std::uint32_t seed) {
    constexpr std::size_t kPerKind = 60;
    std::mt19937 rng(seed);
    std::vector<Mutation> out;
    const std::vector<std::string> lines = SplitLines(text);
    const std::size_t n = lines.size();
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng); };

    std::vector<std::size_t> every;
    for (std::size_t i = 0; i < n; ++i) {
        every.push_back(i);
    }
    // Truncation at every line boundary, with and without the cut line's end.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string head = Join(std::vector<std::string>(lines.begin(), lines.begin() + i));
        out.push_back({"cut before line " + std::to_string(i), head});
        std::string partial = lines[i];
        while (!partial.empty() && (partial.back() == '\n' || partial.back() == '\r')) {
            partial.pop_back();
        }
        out.push_back({"cut at the end of line " + std::to_string(i), head + partial});
    }
    // Truncation at random byte offsets.
    for (int i = 0; i < 30 && !text.empty(); ++i) {
        const std::size_t at = pick(text.size());
        out.push_back({"cut at byte " + std::to_string(at), text.substr(0, at)});
    }
    for (std::size_t i : Sample(every, kPerKind, rng)) {
        std::vector<std::string> copy = lines;
        copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i));
        out.push_back({"line " + std::to_string(i) + " deleted", Join(copy)});
    }
    for (std::size_t i : Sample(every, kPerKind, rng)) {
        std::vector<std::string> copy = lines;
        copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
        out.push_back({"line " + std::to_string(i) + " doubled", Join(copy)});
    }
    for (std::size_t i : Sample(every, kPerKind, rng)) {
        if (i + 1 < n) {
            std::vector<std::string> copy = lines;
            std::swap(copy[i], copy[i + 1]);
            out.push_back({"lines " + std::to_string(i) + " and the next swapped", Join(copy)});
        }
    }
    for (int k = 0; k < 20 && n > 1; ++k) {
        const std::size_t a = pick(n);
        const std::size_t b = pick(n);
        std::vector<std::string> copy = lines;
        std::swap(copy[a], copy[b]);
        out.push_back({"lines " + std::to_string(a) + " and " + std::to_string(b) + " swapped", Join(copy)});
    }
    // Numbers replaced by huge and negative ones.
    static const char *const kNumbers[] = {"-1",
                                           "-2",
                                           "0",
                                           "2147483647",
                                           "2147483648",
                                           "-2147483649",
                                           "4294967295",
                                           "4294967296",
                                           "9223372036854775807",
                                           "18446744073709551615",
                                           "99999999999999999999999999",
                                           "-99999999999999999999999999",
                                           "1e39",
                                           "nan",
                                           "-0.0000001"};
    std::vector<std::pair<std::size_t, std::size_t>> numbers; // start, length of every run of digits
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            std::size_t end = i;
            while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) {
                ++end;
            }
            numbers.emplace_back(i, end - i);
            i = end;
        } else {
            ++i;
        }
    }
    for (const auto &[at, length] : Sample(numbers, 2 * kPerKind, rng)) {
        const char *number = kNumbers[pick(std::size(kNumbers))];
        std::string copy = text;
        copy.replace(at, length, number);
        out.push_back({"number at byte " + std::to_string(at) + " made " + number, copy});
    }
    // Braces removed or doubled.
    std::vector<std::size_t> braces;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' || text[i] == '}') {
            braces.push_back(i);
        }
    }
    for (std::size_t at : Sample(braces, kPerKind, rng)) {
        std::string removed = text;
        removed.erase(at, 1);
        out.push_back({"brace at byte " + std::to_string(at) + " removed", removed});
        std::string doubled = text;
        doubled.insert(at, 1, text[at]);
        out.push_back({"brace at byte " + std::to_string(at) + " doubled", doubled});
    }
    // Random bytes flipped, some to the characters the grammar cares about.
    static const char kSpecial[] = {'\0', '\n', '\r', '{', '}', '$', ':', ' ', ',', '[', ']', '-', '/', '\xff'};
    for (int k = 0; k < 2 * static_cast<int>(kPerKind) && !text.empty(); ++k) {
        std::string copy = text;
        const int flips = 1 + static_cast<int>(pick(3));
        std::string what = "bytes flipped:";
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = pick(copy.size());
            const char byte = pick(2) == 0 ? kSpecial[pick(sizeof(kSpecial))] : static_cast<char>(pick(256));
            copy[at] = byte;
            what += " " + std::to_string(at) + "=" + std::to_string(static_cast<unsigned char>(byte));
        }
        out.push_back({what, copy});
    }
    return out;
}

// Runs every mutation of every input through the case, with the reader's output captured. The case frees what it
// made; afterwards the pool, the registry and the watch map must be as they were before it.
template <class Case>
std::size_t RunMutations(const std::vector<std::pair<std::string, std::string>> &inputs, Case run) {
    // A crash ends the process before a failure can show the text: with this set, each case is named on the error
    // channel before it runs, and the text of the last one named is the one that crashed.
    const bool trace = std::getenv("LUMENWICK_MALFORMED_TRACE") != nullptr;
    std::size_t total = 0;
    std::uint32_t seed = kSeed;
    for (const auto &[name, text] : inputs) {
        EXPECT_FALSE(text.empty()) << name;
        for (const Mutation &mutation : Mutate(text, seed++)) {
            const std::size_t blocks = BlocksInUse();
            const std::size_t objects = ObjectRegistry::Count();
            const std::size_t watched = ObjectRefWatchMap::TotalCount();
            std::string escaped;
            if (trace) {
                std::cerr << name << ", " << mutation.what << "\n--- text ---\n" << mutation.text << "\n--- end ---\n";
            }
            testing_support::CaptureOutput();
            try {
                run(mutation.text);
            } catch (const std::exception &error) {
                escaped = error.what();
            } catch (...) {
                escaped = "an exception that is no std::exception";
            }
            testing_support::TakeCapturedOutput();
            const bool clean = escaped.empty() && BlocksInUse() == blocks && ObjectRegistry::Count() == objects &&
                               ObjectRefWatchMap::TotalCount() == watched;
            EXPECT_TRUE(clean) << name << ", " << mutation.what << ": escaped \"" << escaped << "\", pool blocks "
                               << blocks << " -> " << BlocksInUse() << ", objects " << objects << " -> "
                               << ObjectRegistry::Count() << ", watched " << watched << " -> "
                               << ObjectRefWatchMap::TotalCount() << "\n--- text ---\n"
                               << mutation.text << "\n--- end ---";
            if (!clean) {
                return total; // one reproducible case is enough; the rest would fail alike
            }
            ++total;
        }
    }
    if (trace) {
        std::cerr << "cases run: " << total << "\n";
    }
    return total;
}

std::string FixtureText(const std::string &relative) {
    return testing_support::ReadFileBytes(testing_support::FixturePath(relative));
}

// Destroys the standalone objects that a prefab file named by uid and that outlived their prefab: the objects
// outside the template tree, which the existing tests destroy the same way.
void DestroyLooseObjects(const std::string &text) {
    for (std::string line : SplitLines(text)) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        Serializer::TrimLeadingSpaces(line);
        GameObject *object = ObjectRegistry::FindByUid(Serializer::ParseUInt64(Serializer::GetLineValue(line)));
        if (object && ObjectRegistry::MapOf(object) == ObjectRegistry::Map::Standalone) {
            GameObject::Destroy(object);
        }
    }
}

class MalformedSceneFile : public testing_support::SceneWorld {};

TEST_F(MalformedSceneFile, ScenesReadFromDamagedFilesLeaveNothingBehind) {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const char *name : {"Nested.scn", "PrefabInstance.scn", "TwoOfOneType.scn", "read/Variables.scn",
                             "read/ShortKeyLines.scn", "read/RemoveThenVariables.scn", "read/MissingPrefab.scn"}) {
        inputs.emplace_back(name, FixtureText(std::string("scenes/") + name));
    }
    // Each case has the crate prefab that the instances name; ending a scene clears the whole watch map, so the
    // prefab is read and freed with each case.
    const std::string crate = FixtureText("prefabs/Crate.pfb");
    const std::size_t cases = RunMutations(inputs, [&crate](const std::string &text) {
        std::istringstream prefab(crate);
        ASSERT_NE(Serializer::ReadPrefab(prefab), nullptr);
        std::istringstream in(text);
        Scene *scene = Serializer::ReadScene(in);
        MemoryPool::Delete(scene);
        SceneManager::CurrentScene = nullptr;
        DestroyPrefabs();
        DestroyLooseObjects(crate);
    });
    EXPECT_GT(cases, 1000u);
}

TEST_F(MalformedSceneFile, PrefabsReadFromDamagedFilesLeaveNothingBehind) {
    const std::size_t cases =
        RunMutations({{"Crate.pfb", FixtureText("prefabs/Crate.pfb")}}, [](const std::string &text) {
            std::istringstream in(text);
            Serializer::ReadPrefab(in);
            DestroyPrefabs();
            DestroyLooseObjects(text);
        });
    EXPECT_GT(cases, 300u);
}

// Occurrences of a text in another.
std::size_t CountOf(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Prefab files whose objects name the prefab being read as their own prefab, one clean and one damaged around it.
// Each is read and freed the way the asset manager frees prefabs: every such object is refused with one message
// naming the prefab, the prefab never lists a destroyed instance, and nothing is left behind.
TEST_F(MalformedSceneFile, PrefabNamingItselfIsRefusedAndLeavesNothingBehind) {
    struct Case {
        const char *file;
        std::size_t refusals; // object records that name the prefab and reach the object reader
        char corrupted;       // whether a refused object marked the read as corrupted
    };
    // The damaged file names the prefab in three object records further on, but its first object lacks the awaited
    // "Parent" line and its component record has no name: the read ends there, before any of them is reached. It
    // must still leave nothing behind.
    const Case cases[] = {{"prefabs/read/SelfInstance.pfb", 1, 1}, {"prefabs/read/DamagedSelfInstances.pfb", 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = FixtureText(c.file);
        ASSERT_FALSE(text.empty());
        const std::size_t blocks = BlocksInUse();
        const std::size_t objects = ObjectRegistry::Count();
        const std::size_t watched = ObjectRefWatchMap::TotalCount();
        SceneManager::HasCorruptedObjects = 0;
        testing_support::CaptureOutput();
        std::istringstream in(text);
        Prefab *prefab = Serializer::ReadPrefab(in);
        std::string name;
        if (prefab) {
            name = prefab->GetName();
            EXPECT_TRUE(prefab->instances_.empty());
            EXPECT_FALSE(prefab->HoldsInstanceOf(prefab));
        }
        DestroyPrefabs();
        DestroyLooseObjects(text);
        const std::string output = testing_support::TakeCapturedOutput();
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(CountOf(output, "Prefab cannot hold an instance of itself : " + name + " (900002)\n"), c.refusals)
            << output;
        EXPECT_EQ(SceneManager::HasCorruptedObjects, c.corrupted);
        EXPECT_EQ(BlocksInUse(), blocks);
        EXPECT_EQ(ObjectRegistry::Count(), objects);
        EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watched);
    }
}

// A scene instance of a prefab whose file names itself: the prefab holds the refused object as a corrupted plain
// one, the instance copies it, and the scene frees everything.
TEST_F(MalformedSceneFile, SceneInstanceOfPrefabNamingItselfLeavesNothingBehind) {
    const std::size_t blocks = BlocksInUse();
    const std::size_t objects = ObjectRegistry::Count();
    testing_support::CaptureOutput();
    std::istringstream prefabText(FixtureText("prefabs/read/SelfInstance.pfb"));
    Prefab *prefab = Serializer::ReadPrefab(prefabText);
    std::istringstream sceneText("$0Scene{\n  Name : {Loop}\n  $1GameObject{\n    Name : {Copy}\n"
                                 "    Prefab : {900002}\n    Tag : {NoCollision}\n    UID : {3001}\n"
                                 "    isActive : {1}\n    isActiveSelf : {1}\n    Parent : {0}\n"
                                 "    Local Position : {0.000000, 0.000000, 0.000000}\n"
                                 "    Local Rotation : {0.000000, 0.000000, 0.000000}\n"
                                 "    Local Scale : {1.000000, 1.000000, 1.000000}\n  }\n}\n");
    Scene *scene = Serializer::ReadScene(sceneText);
    const std::string output = testing_support::TakeCapturedOutput();
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(CountOf(output, "Prefab cannot hold an instance of itself"), 1u) << output;
    GameObject *copy = ObjectRegistry::FindByUid(3001);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->prefab_.Get(), prefab);
    EXPECT_EQ(prefab->instances_, (std::vector<GameObject *>{copy}));
    MemoryPool::Delete(scene);
    SceneManager::CurrentScene = nullptr;
    EXPECT_TRUE(prefab->instances_.empty());
    DestroyPrefabs();
    DestroyLooseObjects(FixtureText("prefabs/read/SelfInstance.pfb"));
    EXPECT_EQ(BlocksInUse(), blocks);
    EXPECT_EQ(ObjectRegistry::Count(), objects);
}

// The generic loop with a handler that reads every Variable record, as the asset readers do, over files of
// Variables.
class VariableCollector : public Serializer::RecordHandler {
public:
    void OnHeader(Serializer::ScopeType type, const std::string &, std::istream &in) override {
        if (type == Serializer::ScopeType::Variable) {
            bool complete = false;
            read.push_back(Serializer::ReadVariable(in, complete));
        }
    }
    void OnKeyLine(Serializer::ScopeType, const std::string &line) override { keyLines.push_back(line); }

    std::vector<PropertyRecord> read;
    std::vector<std::string> keyLines;
};

class MalformedAssetFile : public testing_support::AssetFiles {};

TEST_F(MalformedAssetFile, GenericRecordsAndVariablesReadFromDamagedFiles) {
    std::vector<std::pair<std::string, std::string>> inputs = {
        {"Stone.mtl", Expected("static/Stone.mtl")},
        {"Walk.ani", Expected("static/Walk.ani")},
        {"Variables.scn", FixtureText("scenes/read/Variables.scn")},
    };
    const std::size_t cases = RunMutations(inputs, [](const std::string &text) {
        for (const bool version : {false, true}) {
            std::istringstream in(text);
            VariableCollector collector;
            Serializer::ReadRecords(in, collector, Serializer::ReadRules{version, version});
        }
    });
    EXPECT_GT(cases, 600u);
}

TEST_F(MalformedAssetFile, ValueTextsOfEveryTypeParseFromDamagedTexts) {
    // The value texts of files of every kind, each parsed as every alternative.
    std::string values;
    for (const std::string &text :
         {Expected("static/Stone.mtl"), Expected("static/Level1.wpg"), Expected("static/Loading.sani"),
          FixtureText("scenes/Nested.scn"), Fixture("mgr/Rock.mgr"), Fixture("ask/Arm.ask")}) {
        for (const std::string &line : SplitLines(text)) {
            const std::size_t open = line.find('{');
            if (open != std::string::npos && open + 1 < line.size() && line[open + 1] != '\r' &&
                line[open + 1] != '\n') {
                values += line.substr(open + 1);
            }
        }
    }
    const std::size_t cases = RunMutations({{"value texts", values}}, [](const std::string &text) {
        for (std::string line : SplitLines(text)) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == '}')) {
                line.pop_back();
            }
            for (std::size_t index = 0; index <= 41; ++index) {
                property::value value;
                Serializer::ParseValue(index, line, value);
            }
        }
    });
    EXPECT_GT(cases, 300u);
}

// Frees what the asset maps and the current waypoint graph hold, as the asset manager does, and an asset that a
// loader returned but did not enter.
template <class T, class Map> void FreeAssets(T *returned, Map &map) {
    bool entered = false;
    for (auto &[uid, asset] : map) {
        entered = entered || asset == returned;
        MemoryPool::Delete(asset);
    }
    map.clear();
    if (!entered) {
        MemoryPool::Delete(returned);
    }
}

TEST_F(MalformedAssetFile, StaticAssetsReadFromDamagedFilesLeaveNothingBehind) {
    std::size_t cases = RunMutations({{"Stone.mtl", Expected("static/Stone.mtl")}}, [](const std::string &text) {
        std::istringstream in(text);
        FreeAssets(VulkanMaterial::Load(in), AssetManager::MaterialMap);
    });
    cases += RunMutations({{"Walk.ani", Expected("static/Walk.ani")}}, [](const std::string &text) {
        std::istringstream in(text);
        FreeAssets(Animation::Load(in), AssetManager::AnimationMap);
    });
    cases += RunMutations({{"Loading.sani", Expected("static/Loading.sani")}}, [](const std::string &text) {
        std::istringstream in(text);
        FreeAssets(SpriteAnimation::Load(in), AssetManager::SpriteAnimationMap);
    });
    cases += RunMutations({{"Level1.wpg", Expected("static/Level1.wpg")}}, [](const std::string &text) {
        std::istringstream in(text);
        WaypointGraph *graph = WaypointGraph::ReadFile(in);
        EXPECT_TRUE(graph == nullptr || graph == CurrentWaypointGraph);
        MemoryPool::Delete(CurrentWaypointGraph);
        CurrentWaypointGraph = nullptr;
    });
    EXPECT_GT(cases, 1000u);
}

TEST_F(MalformedAssetFile, BehaviourTreesReadFromDamagedFilesLeaveNothingBehind) {
    BehaviourTree::BuildPrototypeTable();
    const std::size_t cases = RunMutations({{"Patrol.bht", Fixture("bht/Patrol.bht")}}, [](const std::string &text) {
        std::istringstream in(text);
        FreeAssets(Serializer::ReadBehaviourTree(in), AssetManager::BehaviourTreeMap);
    });
    EXPECT_GT(cases, 300u);
}

TEST_F(MalformedAssetFile, AvatarMasksAndMaterialGraphsReadFromDamagedFilesLeaveNothingBehind) {
    std::size_t cases = RunMutations({{"Arm.ask", Fixture("ask/Arm.ask")}}, [](const std::string &text) {
        std::istringstream in(text);
        FreeAssets(Serializer::ReadAvatarMask(in), AssetManager::AvatarMaskMap);
    });
    cases += RunMutations({{"Rock.mgr", Fixture("mgr/Rock.mgr")}}, [](const std::string &text) {
        std::istringstream in(text);
        FreeAssets(Serializer::ReadMaterialGraph(in), AssetManager::MaterialGraphMap);
    });
    EXPECT_GT(cases, 400u);
}

} // namespace
