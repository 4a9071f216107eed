// Damaged files of every kind the game reads at start-up or with a scene, each beside a sound file of its kind, read
// the way the game reads them: the exact lines the terminal gets (the format's own message, then one line naming the
// file and the line), what the game goes on with, and every file of the asset folder left byte for byte as it was.
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Properties/PropertyTable.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::ReadFileBytes;

// The test run has to set LUMENWICK_SOURCE_DIR before this is called, because the pointer from
// getenv goes straight into a path without a null check. The callers append bad lines to these
// texts or cut them short in memory, so the source tree itself is only read.
std::string SourceFile(const std::string &relative) {
    return ReadFileBytes(fs::path(std::getenv("LUMENWICK_SOURCE_DIR")) / relative);
}

// Reads from the staged build's "Assets" folder, so LUMENWICK_STAGE has to be set in the same way.
std::string StagedFile(const std::string &relative) {
    return ReadFileBytes(fs::path(std::getenv("LUMENWICK_STAGE")) / "Assets" / relative);
}

// A checksum of each file below the folder (FNV-1a, 64 bits).
std::map<std::string, std::uint64_t> Checksums(const fs::path &folder) {
    // The key is the path relative to the folder, so comparing two of these maps finds a file that
    // was added, removed or renamed as well as one whose bytes changed.
    std::map<std::string, std::uint64_t> sums;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        // Folders have no bytes to sum, so a new empty folder leaves the map as it was.
        if (!entry.is_regular_file()) {
            continue;
        }
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : ReadFileBytes(entry.path())) {
            // FNV-1a takes the xor before the multiplication. The cast matters where char is
            // signed: a byte such as 0xFF would otherwise widen to -1 and flip all the upper bits
            // of the hash.
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        sums[fs::relative(entry.path(), folder).generic_string()] = hash;
    }
    return sums;
}

// The 1-based number of the line holding the snippet (the n-th such line with nth).
std::size_t LineOf(const std::string &text, const std::string &snippet, int nth = 1) {
    // npos doubles as "not searched yet": the first round starts at 0 and later rounds one
    // character past the last hit. Occurrences are counted, so two on the same line count as two.
    std::size_t at = std::string::npos;
    for (int i = 0; i < nth; ++i) {
        at = text.find(snippet, at == std::string::npos ? 0 : at + 1);
    }
    EXPECT_NE(at, std::string::npos) << snippet;
    std::size_t line = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}

std::size_t LineCount(const std::string &text) {
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    // A last line without a newline still counts: "a\nb" and "a\nb\n" both give 2, and an empty
    // text gives 0. For a text that was cut short this is the number of its last line, where the
    // readers are expected to report the end of the file.
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The text up to and with the line holding the snippet (its nth occurrence).
std::string CutAfterLineOf(const std::string &text, const std::string &snippet, int nth = 1) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < nth; ++i) {
        at = text.find(snippet, at == std::string::npos ? 0 : at + 1);
    }
    // The + 1 keeps the newline of the line itself, so the cut falls between two lines and never
    // inside one. When there is no newline to find, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find('\n', at) + 1);
}

std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence is changed. Nested calls therefore depend on which match comes
    // first in the text, and on the inner call not producing what the outer one looks for.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The first bytes of a program: no text file holds them.
std::string Binary() {
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and the E of "ELF" is one.
    std::string bytes = "\x7f"
                        "ELF\x02\x01\x01";
    // 37 is odd, so 256 steps in a row give each byte value once: 11, 48, 85 and so on. 3000 steps
    // go through the whole range more than eleven times.
    for (int i = 0; i < 3000; ++i) {
        bytes.push_back(static_cast<char>((i * 37 + 11) % 256 == '\n' ? 0 : (i * 37 + 11) % 256));
    }
    for (char &c : bytes) {
        c = c == '$' || c == '}' || c == '\n' ? '\0' : c;
    }
    return bytes;
}

// Nearly everything the tests load goes into static registries that outlive a test, so the
// fixture's main work is to empty them again. The first test also runs TearDown and SetUp by hand
// between its cases, so the pair has to work any number of times on one fixture object.
class DamagedFiles : public testing_support::AssetFiles {
protected:
    void SetUp() override {
        AssetFiles::SetUp();
        for (const char *folder : {"Prefabs", "Meshes", "Scenes"}) {
            fs::create_directories(root_.Path() / folder);
        }
        // Comes last in SetUp, so that what the list holds afterwards was noted by the test's own
        // loading.
        ErrorLog::ForgetDamagedFiles();
    }
    void TearDown() override {
        // The lists are static: a path left here would still be listed for the next test, or for
        // the next case of the same one.
        for (auto *list :
             {&RawFolderLoader::AnimationFiles, &RawFolderLoader::SpriteAnimationFiles,
              &RawFolderLoader::AvatarMaskFiles, &RawFolderLoader::BehaviourTreeFiles, &RawFolderLoader::PrefabFiles}) {
            list->clear();
        }
        // The pointer is read before the erase, which invalidates the iterator, and the entry is
        // gone before the prefab is deleted, so the map never holds a pointer to a deleted prefab.
        // Each round starts again from begin().
        while (!AssetManager::PrefabMap.empty()) {
            Prefab *prefab = AssetManager::PrefabMap.begin()->second;
            AssetManager::PrefabMap.erase(AssetManager::PrefabMap.begin());
            MemoryPool::Delete(prefab);
        }
        Prefab::UnreadFiles().clear();
        // As the game unloads: the waypoint graph takes its label objects with it before the asset manager
        // destroys the objects left.
        MemoryPool::Delete(CurrentWaypointGraph);
        // The global would otherwise keep pointing at the deleted graph, and the next TearDown
        // would delete it a second time.
        CurrentWaypointGraph = nullptr;
        AssetManager::UnloadAllAssets();
        // Puts an unloaded mesh back in the slot and marks the registry as not ready, so that a
        // later test does not check its clips against this test's frames.
        MeshSlots[kMeshSlot] = VulkanMesh();
        MeshRegistryReady = false;
        CollisionManager::Reset();
        PhysicsVariables::Reset();
        SoundSystem::Reset();
        GraphicsSettings::Apply(GraphicsSettings{});
        ErrorLog::ForgetDamagedFiles();
        // The base class goes last, the reverse of SetUp, where it goes first.
        AssetFiles::TearDown();
    }

    // Writes the file below the asset folder; its OS path.
    std::string Put(const std::string &relative, const std::string &bytes) {
        // Returns the path with forward slashes. That is the form the asset and waypoint graph
        // messages are expected to print, although the game was given the engine path with
        // backslashes.
        return root_.Write(relative, bytes).generic_string();
    }
    // The engine path of a file below the asset folder, as the folder walk lists it.
    std::string EnginePath(const std::string &relative) const {
        std::string path = AssetRoot + relative;
        for (char &c : path) {
            // Works on the whole path, so slashes that come from AssetRoot are turned too.
            c = c == '/' ? '\\' : c;
        }
        return path;
    }

    // The clips' text and the slot that is filled must agree: the test writes this number into the
    // clip as its mesh and loads the figure into MeshSlots at the same index.
    static constexpr std::uint32_t kMeshSlot = 6;
};

// One damaged file: where it goes, what it holds, how the game reads it, the lines printed ({F} stands for the
// file's path) and what the game goes on with.
struct Case {
    // Besides naming the case in a failure, this text selects the extra checks at the end of the
    // loop, which compare it with literal strings. Rewording it here without changing it there
    // drops those checks without any failure.
    const char *what;
    // Relative to the asset folder. The part before the first slash decides which of the file
    // lists the damaged file joins.
    std::string file;
    // Called when the case runs, not when the table is built. Binary fits here as a plain
    // function.
    std::function<std::string()> bytes;
    // Called after the mesh has been loaded, because some expected lines hold its frame count,
    // which is still 0 while the table is built. The argument is the damaged text, from which the
    // line numbers are worked out.
    std::function<std::vector<std::string>(const std::string &text)> lines;
};

// Each case writes one sound file of every kind, adds one damaged file to the list of its kind,
// and loads everything through AssetManager::LoadAllAssets. The printed lines are compared as a
// whole, so a sound file that prints anything fails the case as well.
TEST_F(DamagedFiles, EachKindNamesItsDamageWithFileAndLineAndTheGameGoesOnWithTheRest) {
    // The sound clip plays frames 10 to 25 of the mesh in the slot; the damaged ones are made of it under a uid
    // of their own.
    const std::string walk =
        Replaced(Replaced(Expected("static/Walk.ani"), "Value : {4}", "Value : {" + std::to_string(kMeshSlot) + "}"),
                 "Value : {40}", "Value : {25}");
    // The uid sets the damaged clip apart from Walk. The cases that look their clip up afterwards
    // also replace the name {Walk}, since FindAnimation goes by name.
    const std::string clip = Replaced(walk, "{3000000000000000002}", "{3000000000000000099}");
    const std::string sprite = Expected("static/Loading.sani");
    const std::string mask = Fixture("ask/Arm.ask");
    const std::string tree = Fixture("bht/Patrol.bht");
    const std::string graph = Expected("static/Level1.wpg");
    const std::string trail = SourceFile("Assets/Prefabs/Dash Trail.pfb");
    const std::string puppet = SourceFile("Assets/Prefabs/Puppet.pfb");
    const std::string figure = StagedFile("Meshes/TestFigure.boi");
    ASSERT_FALSE(trail.empty());
    ASSERT_FALSE(puppet.empty());
    ASSERT_FALSE(figure.empty());
    const std::string huge(5000, 'X');
    int frames = 0; // the baked frames of the clips' mesh, once it is loaded

    const std::vector<Case> assetCases = {
        {"an empty clip", "Animations/Bad.ani", [] { return std::string(); },
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F}: it holds no animation: nothing is loaded from it"};
         }},
        {"a binary clip", "Animations/Bad.ani", Binary,
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F}: it holds no animation: nothing is loaded from it"};
         }},
        {"a clip cut inside a record", "Animations/Bad.ani", [&] { return CutAfterLineOf(clip, "Type : {2}"); },
         [](const std::string &text) {
             // The cut leaves the "Type" line as the last one, so LineCount gives its number and
             // the message names "Value" as the line that is missing.
             return std::vector<std::string>{"Variable : An error occured!",
                                             "  at {F} line " + std::to_string(LineCount(text)) +
                                                 ", Variable \"Animation/duration\": the file ends inside the record, "
                                                 "before its \"Value\" line: it "
                                                 "is cut short, and the record is skipped"};
         }},
        {"a clip cut between records", "Animations/Bad.ani", [&] { return CutAfterLineOf(clip, "      }", 2); },
         [](const std::string &text) {
             // The cut comes right after a closing brace, so no Variable is left half read. The 1
             // record still open at the end is the StaticAsset around them.
             return std::vector<std::string>{"Warning: {F} line " + std::to_string(LineCount(text)) +
                                             ", StaticAsset: the file ends inside 1 record (it is cut short): the "
                                             "animation keeps the values read before"};
         }},
        {"a clip's mesh out of range", "Animations/Bad.ani",
         [&] {
             return Replaced(Replaced(clip, "Value : {" + std::to_string(kMeshSlot) + "}", "Value : {99999}"), "{Walk}",
                             "{Far}");
         },
         [](const std::string &text) {
             return std::vector<std::string>{
                 "Warning: {F} line " + std::to_string(LineOf(text, "{99999}")) +
                     ", Variable \"Animation/meshID\": mesh slot 99999 holds no mesh: the clip plays no pose",
             };
         }},
        {"a clip's frames out of range", "Animations/Bad.ani",
         [&] {
             // The two ends of the int range, so a check that subtracts or adds before it compares
             // would overflow. The start is expected to become frame 0 and the end the last frame
             // the mesh has.
             const std::string text = Replaced(clip, "Value : {10}", "Value : {-2147483648}");
             return Replaced(Replaced(text, "Value : {25}", "Value : {2147483647}"), "{Walk}", "{Wide}");
         },
         [&frames](const std::string &text) {
             // The middle of both messages. With 40 frames the second one would read
             // "endingKeyFrame 2147483647 is outside the 40 frames of the mesh in slot 6: read as
             // 39".
             const std::string mesh = " frames of the mesh in slot " + std::to_string(kMeshSlot) + ": read as ";
             return std::vector<std::string>{
                 "Warning: {F} line " + std::to_string(LineOf(text, "{-2147483648}")) +
                     ", Variable \"Animation/startingKeyFrame\": startingKeyFrame -2147483648 is outside the " +
                     std::to_string(frames) + mesh + "0",
                 "Warning: {F} line " + std::to_string(LineOf(text, "{2147483647}")) +
                     ", Variable \"Animation/endingKeyFrame\": endingKeyFrame 2147483647 is outside the " +
                     std::to_string(frames) + mesh + std::to_string(frames - 1),
             };
         }},
        {"an empty sprite clip", "SpriteAnimations/Bad.sani", [] { return std::string(); },
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F}: it holds no sprite animation: nothing is loaded from it"};
         }},
        {"an empty mask", "AvatarMasks/Bad.ask", [] { return std::string(); },
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F}: it holds no avatar mask: nothing is loaded from it"};
         }},
        {"a binary mask", "AvatarMasks/Bad.ask", Binary,
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F}: it holds no avatar mask: nothing is loaded from it"};
         }},
        {"a mask of 100,000 values", "AvatarMasks/Bad.ask",
         [&] {
             // The first value stands without a comma and the loop adds 99,999 more, which makes
             // 100,000 values on one line of 299,998 characters.
             std::string values = "1";
             for (int i = 1; i < 100000; ++i) {
                 values += ", 1";
             }
             return Replaced(Replaced(mask, "{1, 0, 1}", "{" + values + "}"), "Arm", "Many");
         },
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F} line 5: \"Mask Values\" holds 100000 entries, more than the "
                                             "4096 bones a mesh may have: the first 4096 are kept"};
         }},
        {"a mask cut short", "AvatarMasks/Bad.ask",
         [&] { return Replaced(CutAfterLineOf(mask, "Mask Reference"), "Arm", "Cut"); },
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F} line 4: the file ends before its \"Mask Values\" line (it "
                                             "is cut short): the mask keeps what was read before"};
         }},
        {"a tree cut inside a node", "BehaviourTrees/Bad.bht",
         [&] { return Replaced(CutAfterLineOf(tree, "Name : {Shoot}"), "Patrol", "Cut"); },
         [](const std::string &text) {
             // Nodes are numbered from 0, so a cut inside node 2 leaves three of them: 0, 1 and
             // the part of 2 that was read.
             return std::vector<std::string>{"Warning: {F} line " + std::to_string(LineCount(text)) +
                                             ": the file ends inside the record of node 2 (it is cut short): the tree "
                                             "keeps the 3 nodes read"};
         }},
        {"a binary tree", "BehaviourTrees/Bad.bht", Binary,
         [](const std::string &) {
             return std::vector<std::string>{"Error while deserializing behaviour tree! :)",
                                             "  at {F} line 1: it holds no tree: nothing is loaded from it"};
         }},
        {"a tree with a type no node has", "BehaviourTrees/Bad.bht",
         [&] { return Replaced(Replaced(tree, "{C_Selector}", "{C_Chooser}"), "Patrol", "Bad"); },
         [](const std::string &text) {
             // One bad type gives two pairs of lines: the node's message with the line of the
             // type, then the tree's message with the line after it. The order is part of the
             // check.
             const std::size_t line = LineOf(text, "C_Chooser");
             return std::vector<std::string>{"Error! Node type is none!",
                                             "  at {F} line " + std::to_string(line) +
                                                 ": the node's type \"C_Chooser\" cannot be made",
                                             "Error while deserializing behaviour tree! :)",
                                             "  at {F} line " + std::to_string(line + 1) + ": the tree is not loaded"};
         }},
        {"an empty particle prefab", "Prefabs/Bad.pfb", [] { return std::string(); },
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F}: it holds no prefab: nothing is loaded from it"};
         }},
        {"a binary particle prefab", "Prefabs/Bad.pfb", Binary,
         [](const std::string &) {
             return std::vector<std::string>{"Warning: {F}: it holds no prefab: nothing is loaded from it"};
         }},
        {"a particle prefab cut inside a record", "Prefabs/Bad.pfb",
         [&] { return CutAfterLineOf(trail, "Name : {ParticleSystem/startDelay}"); },
         [](const std::string &text) {
             // The lines of a record run Name, Type, Value. This cut comes one line earlier than
             // the one in the clip case, so the line reported missing is "Type" instead of
             // "Value".
             return std::vector<std::string>{
                 "Variable : An error occured!",
                 "  at {F} line " + std::to_string(LineCount(text)) +
                     ", Variable \"ParticleSystem/startDelay\": the file ends inside the record, before its \"Type\" "
                     "line: it is cut short, and the record is skipped"};
         }},
        {"a character prefab cut in its header", "Prefabs/Bad.pfb",
         [&] { return CutAfterLineOf(puppet, "Name : {Puppet}"); },
         [](const std::string &text) {
             // The header gives the name before the UID. Without the UID the whole prefab is
             // refused, whereas a cut inside a later record only loses that record.
             return std::vector<std::string>{
                 "Scene : An error occured!",
                 "  at {F} line " + std::to_string(LineCount(text)) +
                     ", Prefab: the file ends inside the Prefab record, before its \"UID\" line (it is cut short): the "
                     "prefab is not loaded"};
         }},
    };

    for (const Case &c : assetCases) {
        SCOPED_TRACE(c.what);
        // The sound files of every kind, and the damaged one beside them.
        Put("Animations/Walk.ani", walk);
        Put("SpriteAnimations/Loading.sani", sprite);
        Put("AvatarMasks/Arm.ask", mask);
        Put("BehaviourTrees/Patrol.bht", tree);
        Put("Prefabs/Dash Trail.pfb", trail);
        Put("Meshes/TestFigure.boi", figure);
        // Kept in a variable because the expected lines are worked out from exactly the text that
        // was written.
        const std::string text = c.bytes();
        const std::string path = Put(c.file, text);
        // The lists are set by hand instead of by the folder walk, so each starts with its sound
        // file alone and the loading order is fixed.
        RawFolderLoader::AnimationFiles = {EnginePath("Animations/Walk.ani")};
        RawFolderLoader::SpriteAnimationFiles = {EnginePath("SpriteAnimations/Loading.sani")};
        RawFolderLoader::AvatarMaskFiles = {EnginePath("AvatarMasks/Arm.ask")};
        RawFolderLoader::BehaviourTreeFiles = {EnginePath("BehaviourTrees/Patrol.bht")};
        RawFolderLoader::PrefabFiles = {EnginePath("Prefabs/Dash Trail.pfb")};
        for (auto *list :
             {&RawFolderLoader::AnimationFiles, &RawFolderLoader::SpriteAnimationFiles,
              &RawFolderLoader::AvatarMaskFiles, &RawFolderLoader::BehaviourTreeFiles, &RawFolderLoader::PrefabFiles}) {
            // The backslash on both sides makes the whole folder name match: "\Animations\" is not
            // found in a path with "\SpriteAnimations\", which a search for "Animations\" would
            // hit. The first entry of each list is its sound file, so it shows which folder the
            // list is for.
            const std::string folder = "\\" + c.file.substr(0, c.file.find('/')) + "\\";
            if (!list->empty() && list->front().find(folder) != std::string::npos) {
                list->push_back(EnginePath(c.file));
            }
        }
        // The clips' mesh, as the renderer has it loaded when the game state loads its assets.
        MeshSlots[kMeshSlot].fullPath_ = EnginePath("Meshes/TestFigure.boi");
        // Has to come before LoadAllAssets, because a clip's mesh slot and frames are checked
        // while the clip is read. It also stays outside the capture, so nothing it prints reaches
        // the comparison.
        ASSERT_TRUE(MeshSlots[kMeshSlot].Load());
        MeshRegistryReady = true;
        frames = static_cast<int>(MeshSlots[kMeshSlot].animationFrames.size());
        // With a single frame the first and the last would both be 0, and the out-of-range case
        // could not tell its two ends apart.
        ASSERT_GT(frames, 1);
        // Taken after the last file is written and before anything is loaded, so any difference
        // found later comes from the loading.
        const auto before = Checksums(root_.Path());

        testing_support::CaptureOutput();
        AssetManager::LoadAllAssets();
        const std::vector<std::string> printed = Lines(testing_support::TakeCapturedOutput());

        std::vector<std::string> expected;
        for (std::string line : c.lines(text)) {
            // The search goes on from the start of the path just put in, so the path must not
            // contain "{F}" itself.
            for (std::size_t at = line.find("{F}"); at != std::string::npos; at = line.find("{F}", at)) {
                line.replace(at, 3, path);
            }
            expected.push_back(line);
        }
        // Compares the order and the number of lines too: a message printed twice or one too many
        // fails here.
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(Checksums(root_.Path()), before) << "no file of the asset folder changes";
        // The game goes on with everything that was sound.
        EXPECT_NE(AssetManager::FindAnimation("Walk"), nullptr);
        EXPECT_NE(AssetManager::FindSpriteAnimation("Loading"), nullptr);
        EXPECT_NE(AssetManager::AvatarMaskMap.count(3000000000000000010ull), 0u);
        EXPECT_NE(AssetManager::FindBehaviourTree("Patrol"), nullptr);
        EXPECT_NE(AssetManager::FindPrefab("Dash Trail"), nullptr);
        // Holds for every case in the table, whether the damaged file was refused or loaded in
        // part.
        EXPECT_FALSE(ErrorLog::DamagedFiles().empty()) << "the damage is noted for a later critical report";

        // Out-of-range frames are read as the nearest frame the mesh has.
        if (std::string(c.what) == "a clip's frames out of range") {
            const Animation *clip = AssetManager::FindAnimation("Wide");
            ASSERT_NE(clip, nullptr);
            // -2147483648 becomes 0 and 2147483647 becomes the last index, one less than the
            // number of frames.
            EXPECT_EQ(clip->startingKeyFrame, 0);
            EXPECT_EQ(clip->endingKeyFrame, frames - 1);
        }
        if (std::string(c.what) == "a clip's mesh out of range") {
            EXPECT_NE(AssetManager::FindAnimation("Far"), nullptr) << "the clip loads, and plays no pose";
        }
        if (std::string(c.what) == "a mask of 100,000 values") {
            for (const auto &[uid, each] : AssetManager::AvatarMaskMap) {
                if (each->GetName() == "Many") {
                    EXPECT_EQ(each->values_.size(), AvatarMask::kMaxEntries);
                }
            }
        }
        Prefab::UnreadFiles().clear();
        // Runs the fixture's cycle by hand so that the next case starts with empty registries. The
        // last case does it too, and gtest then calls TearDown once more on the fresh set-up.
        TearDown();
        SetUp();
    }
}

} // namespace

namespace {

// The lines with {F} replaced by the file.
std::vector<std::string> WithFile(std::vector<std::string> lines, const std::string &file) {
    // The vector is a copy, so the caller's table keeps its {F} marks.
    for (std::string &line : lines) {
        for (std::size_t at = line.find("{F}"); at != std::string::npos; at = line.find("{F}", at)) {
            line.replace(at, 3, file);
        }
    }
    return lines;
}

// Covers the two kinds that are not loaded through AssetManager::LoadAllAssets: a waypoint graph
// is loaded by its bare name, and a mesh through its own Load. After or beside each damaged file a
// sound one is loaded, to show that the failure leaves nothing behind that stops it.
TEST_F(DamagedFiles, AWaypointGraphAndAMeshNameTheirDamageAndTheSoundOnesStillLoad) {
    const std::string graph = Expected("static/Level1.wpg");
    const std::string figure = StagedFile("Meshes/TestFigure.boi");
    struct GraphCase {
        const char *what;
        std::string text;
        bool loads; // a graph is made of what was read
        std::vector<std::string> lines;
    };
    // Changes the first such value in the file, the size of the waypoint list. Two billion still
    // fits an int, so it is the limit on container sizes that has to refuse it, before space for
    // so many entries is asked for.
    const std::string huge = Replaced(graph, "Value : {3}", "Value : {2000000000}");
    // Ends the file after the list's "Type" line. Unlike the impossible size, this only skips the
    // record, so a graph is still made from the rest.
    const std::string cut = CutAfterLineOf(graph, "Type : {0}");
    const std::vector<GraphCase> graphs = {
        {"a list size no list may hold",
         huge,
         false,
         {"Undefined scope type!",
          "  at {F} line " + std::to_string(LineOf(huge, "{2000000000}")) +
              ", Variable \"WaypointGraph/waypoints[]\": the record could not be read (the list size 2000000000 is "
              "outside 0 to " +
              std::to_string(property::kMaxContainerCount) + "): the waypoint graph is not loaded"}},
        {"a graph cut inside a record",
         cut,
         true,
         {"Variable : An error occured!",
          "  at {F} line " + std::to_string(LineCount(cut)) +
              ", Variable \"WaypointGraph/waypoints[]\": the file ends inside the record, before its \"Value\" line: "
              "it is cut short, and the record is skipped"}},
        {"an empty graph", "", false, {"Warning: {F}: it holds no waypoint graph: nothing is loaded from it"}},
    };
    Put("WaypointGraphs/Level1.wpg", graph);
    for (const GraphCase &c : graphs) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same Bad.wpg, while Level1.wpg is written once before the loop
        // and stays sound.
        const std::string path = Put("WaypointGraphs/Bad.wpg", c.text);
        const auto before = Checksums(root_.Path());
        testing_support::CaptureOutput();
        WaypointGraph::Load("Bad");
        std::vector<std::string> lines = WithFile(c.lines, path);
        if (c.loads) {
            // Without a renderer a graph's labels are not drawn, and it says so.
            lines.push_back("WaypointGraph: 2 node labels not shown (no font-renderer slot)");
        }
        EXPECT_EQ(Lines(testing_support::TakeCapturedOutput()), lines);
        // From the second round on, Level1 is still the current graph when Bad is loaded. A load
        // that fails must therefore also remove the graph before it, or this check finds Level1
        // and fails.
        EXPECT_EQ(CurrentWaypointGraph != nullptr, c.loads);
        EXPECT_EQ(Checksums(root_.Path()), before) << "no file of the asset folder changes";
        // The next scene's graph loads as ever.
        testing_support::CaptureOutput();
        WaypointGraph::Load("Level1");
        // The capture was started anew, so this holds the output of Level1 alone: five labels, and
        // no word about the damaged graph before it.
        EXPECT_EQ(testing_support::TakeCapturedOutput(),
                  "WaypointGraph: 5 node labels not shown (no font-renderer slot)\n");
        EXPECT_NE(CurrentWaypointGraph, nullptr);
    }

    struct MeshCase {
        const char *what;
        std::string bytes;
        // Only the middle of the printed line; the check adds the mesh's path before it and "it is
        // not drawn" after it.
        std::string problem;
    };
    // The cut mesh ends three bytes past the middle of the figure file. That offset has to fall
    // inside a line, so another figure file may need another one.
    const std::vector<MeshCase> meshes = {
        {"a binary mesh", Binary(), "it is not a mesh file: it holds bytes that no text file has"},
        {"a mesh cut inside a line", figure.substr(0, figure.size() / 2 + 3),
         "the file ends inside a line: it is cut short"},
        {"a mesh of words", "this is\nno mesh\n", "the file holds no vertex"},
    };
    Put("Meshes/TestFigure.boi", figure);
    for (const MeshCase &c : meshes) {
        SCOPED_TRACE(c.what);
        Put("Meshes/Bad.boi", c.bytes);
        const auto before = Checksums(root_.Path());
        // Local meshes, not registry slots, so nothing has to be put back after the loop.
        VulkanMesh bad;
        bad.fullPath_ = EnginePath("Meshes/Bad.boi");
        VulkanMesh good;
        good.fullPath_ = EnginePath("Meshes/TestFigure.boi");
        testing_support::CaptureOutput();
        EXPECT_FALSE(bad.Load());
        EXPECT_TRUE(good.Load());
        // One capture covers both loads, so the single expected line also shows that the sound
        // mesh prints nothing. Mesh messages name the engine path with its backslashes, unlike the
        // asset messages, which name the OS path.
        EXPECT_EQ(Lines(testing_support::TakeCapturedOutput()),
                  std::vector<std::string>{"Mesh " + bad.fullPath_ + ": " + c.problem + "; it is not drawn"});
        EXPECT_TRUE(bad.vertices.empty()) << "nothing of a refused mesh is drawn";
        EXPECT_FALSE(good.vertices.empty());
        EXPECT_EQ(Checksums(root_.Path()), before) << "no file of the asset folder changes";
    }
}

// Each file is the game's own with bad lines added at the end, so the good settings come first and
// their values can be checked afterwards. The files are read in one capture, which makes the order
// of the calls part of what is compared.
TEST_F(DamagedFiles, TheFourConfigurationFilesNameEachBadLineAndReadTheRest) {
    const std::string physics = SourceFile("Assets/PhysicsVariables.cfg") + "garbage\r\n\r\n";
    // One digit and 5000 letters make the 5001 characters the message reports; the line ending is
    // not counted.
    const std::string layerRow = "1" + std::string(5000, 'X');
    // A row that starts with 1 declares a layer, and a row that starts with 2 names a layer to
    // test against. The overlong row comes before the other two, so they also show that reading
    // goes on after it.
    const std::string matrix = SourceFile("Assets/CollisionMatrix.cfg") + layerRow + "\r\n1Player\r\n2NoSuchLayer\r\n";
    // The line break in front keeps the first added line apart from the file's last one, should
    // that have no line ending.
    const std::string sound = SourceFile("Assets/GlobalSoundProperties.cfg") + "\r\n1NoSuchOccluder\r\nzzz\r\n";
    // "nan" is accepted by the usual number parsers and compares false with both bounds, so a
    // check for below 0 or above 100 alone would let it through.
    const std::string graphics = SourceFile("Assets/GraphicsSettings.cfg") + "Fog Density: nan\r\n";
    ASSERT_NE(physics.size(), 0u);
    const std::string physicsFile = Put("PhysicsVariables.cfg", physics);
    const std::string matrixFile = Put("CollisionMatrix.cfg", matrix);
    const std::string soundFile = Put("GlobalSoundProperties.cfg", sound);
    const std::string graphicsFile = Put("GraphicsSettings.cfg", graphics);
    const auto before = Checksums(root_.Path());

    // The start-up order: the graphics settings with the renderer, then the physics variables, the collision
    // matrix and the sound properties.
    testing_support::CaptureOutput();
    GraphicsSettings::Load(EnginePath("GraphicsSettings.cfg"));
    PhysicsVariables::Load();
    // Comes before the sound properties because their occlusion layers are looked up among the
    // layers the matrix declares.
    CollisionManager::LoadCollisionMatrix();
    SoundSystem::LoadGlobalProperties();
    // A frame of the first scene: its objects are on their layers, and the puppet's ground probe has asked for the
    // layers it looks for.
    GameObject *floor = MemoryPool::New<GameObject>("Floor", Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
    floor->SetTag("Floor");
    GameObject *wall = MemoryPool::New<GameObject>("Wall", Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
    wall->SetTag("Obstacle");
    for (const char *layer : {"None", "Floor", "Obstacle", "FloorProp"}) {
        // Asking for a tag's id counts as the game asking for that layer, so the matrix's rows for
        // these names are not reported as unknown. NoSuchLayer is left out on purpose and stays
        // the only one.
        TagRegistry::GetTagId(layer);
    }
    CollisionManager::ReportUnknownLayers();
    // The second call must print nothing: the expected list holds the unknown layer once, as a
    // report repeated every frame would flood the terminal.
    CollisionManager::ReportUnknownLayers();
    const std::vector<std::string> printed = Lines(testing_support::TakeCapturedOutput());
    GameObject::Destroy(floor);
    GameObject::Destroy(wall);

    // In the order of the calls: graphics, physics, the matrix's overlong row, the two sound
    // lines, and last the unknown layer. That one belongs to the matrix file too, but is only
    // known once objects and tag requests exist. The overlong row is quoted by its first 60
    // characters.
    const std::vector<std::string> expected = {
        graphicsFile + " line " + std::to_string(LineOf(graphics, "Fog Density: nan")) +
            ": Fog Density (\"Fog Density: nan\") is not a finite number from 0 to 100: Fog Density keeps its default",
        physicsFile + " line 5 (\"garbage\") is none of the four settings: it is ignored",
        matrixFile + " line " + std::to_string(LineOf(matrix, layerRow)) + " (\"" + layerRow.substr(0, 60) +
            "\") is 5001 characters long, longer than a layer line may be (128 characters of name): the line is "
            "ignored",
        soundFile + " line " + std::to_string(LineOf(sound, "1NoSuchOccluder")) +
            " (\"1NoSuchOccluder\"): OcclusionLayerMask: the collision matrix names no layer \"NoSuchOccluder\": the "
            "line is kept, and occludes nothing",
        soundFile + " line " + std::to_string(LineOf(sound, "zzz")) +
            " (\"zzz\") begins with no setting's code: it is ignored",
        matrixFile + " line " + std::to_string(LineOf(matrix, "2NoSuchLayer")) +
            " (\"2NoSuchLayer\") names the layer \"NoSuchLayer\", which no layer line declares, no object is on and "
            "the "
            "game never asks for: the line is kept, and tests nothing",
    };
    EXPECT_EQ(printed, expected);
    // The rest is read as ever.
    EXPECT_FLOAT_EQ(PhysicsVariables::Gravity, 2.5f);
    // The key needs the name and the registry's id for it, so the id is looked up instead of
    // written out as a number.
    EXPECT_NE(CollisionManager::CollisionMatrix.count(Tag{"Player", TagRegistry::GetTagId("Player")}), 0u);
    EXPECT_FLOAT_EQ(SoundSystem::MinDistance3D, 2.0f);
    EXPECT_EQ(Checksums(root_.Path()), before) << "a configuration file that exists is never written";
}

} // namespace
