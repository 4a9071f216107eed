/*
 * Pins down the text form of scenes, prefabs and assets from both sides: the writer's exact
 * output, then what the reader makes of good and broken text. Writing goes through state shared by
 * the Serializer calls: an output buffer, a current record type and a running depth. BeginFile or
 * SetScope places the depth, OpenScope and CloseScope move it, and WriteFile empties the buffer
 * into a file. Reading goes through ReadRecords, which keeps a stack of open records and hands
 * headers, ends and key lines to a handler. As this state outlives a test, tests that fill the
 * buffer without writing a file clear it themselves.
 */
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PropertyTestSubject.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Serializer::ScopeType;
using testing_support::TempDir;

// Builds a record as a reader would return it, with a null info pointer and, unless the caller
// says otherwise, no flags. Path and value are taken by value and moved in, so literals and
// temporaries can be passed directly.
PropertyRecord Record(std::string path, property::value value, property::flags::type flags = property::flags::kNone) {
    return PropertyRecord{std::move(path), std::move(value), nullptr, flags};
}

// Ties each record name to its type, depth and header, since the three come from separate lookups
// that must agree. For UpdateComponent the depth 2 becomes the digit in "$2UpdateComponent".
TEST(SerializerScopes, RecordTypesHaveTheirFixedDepthsAndNames) {
    struct Case {
        const char *name;
        ScopeType type;
        std::uint64_t depth;
        const char *header;
    };
    const std::vector<Case> cases = {
        {"Scene", ScopeType::Scene, 0, "$0Scene"},
        {"GameObject", ScopeType::GameObject, 1, "$1GameObject"},
        {"Component", ScopeType::Component, 2, "$2Component"},
        {"Variable", ScopeType::Variable, 3, "$3Variable"},
        {"Prefab", ScopeType::Prefab, 0, "$0Prefab"},
        {"BehaviourTree", ScopeType::BehaviourTree, 0, "$0BehaviourTree"},
        {"BehaviourNode", ScopeType::BehaviourNode, 1, "$1BehaviourNode"},
        {"VulkanMaterial", ScopeType::VulkanMaterial, 1, "$1VulkanMaterial"},
        {"StaticAsset", ScopeType::StaticAsset, 1, "$1StaticAsset"},
        {"RemoveComponent", ScopeType::RemoveComponent, 2, "$2RemoveComponent"},
        {"UpdateComponent", ScopeType::UpdateComponent, 2, "$2UpdateComponent"},
        {"UpdateGameObject", ScopeType::UpdateGameObject, 1, "$1UpdateGameObject"},
        {"PrefabInstance", ScopeType::PrefabInstance, 2, "$2PrefabInstance"},
        {"PrefabMeta", ScopeType::PrefabMeta, 0, "$0PrefabMeta"},
        {"RemoveGameObject", ScopeType::RemoveGameObject, 1, "$1RemoveGameObject"},
        {"RootGameObject", ScopeType::RootGameObject, 1, "$1RootGameObject"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup takes the bare name, without the "$" and digit that ScopeHeader puts in
        // front. ScopeHeader in turn leaves out the "{", which OpenScope adds when it writes the
        // line.
        EXPECT_EQ(Serializer::FindScopeType(c.name), c.type);
        EXPECT_EQ(Serializer::ScopeDepth(c.type), c.depth);
        EXPECT_EQ(Serializer::ScopeHeader(c.type), c.header);
    }
    // The table above has 16 rows, so a type added to either lookup table fails here until the
    // counts are raised, which is the moment to give it a row as well.
    EXPECT_EQ(Serializer::ScopeNames().size(), 16u);
    EXPECT_EQ(Serializer::ScopeDepths().size(), 16u);
    // The three record types whose readers look for their keys directly are in neither table.
    for (const ScopeType type : {ScopeType::MaterialGraph, ScopeType::MaterialNode, ScopeType::AvatarMask}) {
        // ScopeName still knows these types, but the way back from name to type gives None, so a
        // generic reading loop cannot recognise them by their header.
        EXPECT_EQ(Serializer::FindScopeType(Serializer::ScopeName(type)), ScopeType::None);
        // Depth 0 is also the answer for a type without an entry, so a 0 alone does not tell a
        // root record such as Scene from an unlisted one.
        EXPECT_EQ(Serializer::ScopeDepth(type), 0u);
    }
    EXPECT_EQ(Serializer::ScopeHeader(ScopeType::MaterialGraph), "$0MaterialGraph");
    // Names are matched with their case: "Variable" is found, "variable" is not.
    EXPECT_EQ(Serializer::FindScopeType("variable"), ScopeType::None);
    EXPECT_EQ(Serializer::ScopeNames().size(), 16u); // lookups of absent names add nothing
}

TEST(SerializerWriter, VariableRecordText) {
    // A Variable has depth 3 and each level is two blanks, so the braces stand six blanks in and
    // the keys eight. The Type number is the index of the alternative held by the value, here 5
    // for a Vector3D.
    const std::string text = Serializer::WriteVariable(Record("TestSubject/vector3", Vector3D{1.0f, 2.5f, -3.0f}));
    EXPECT_EQ(text, "      $3Variable{\n"
                    "        Name : {TestSubject/vector3}\n"
                    "        Type : {5}\n"
                    "        Value : {1.000000, 2.500000, -3.000000}\n"
                    "      }\n");
    // Writing a record moves the shared scope to Variable and leaves it there after the text is
    // returned. The next CloseScope therefore counts down from 3, whatever the depth was before
    // the call.
    EXPECT_EQ(Serializer::CurrentScopeType(), ScopeType::Variable);
    EXPECT_EQ(Serializer::CurrentDepth(), 3u);
}

TEST(SerializerWriter, RecordsNotListedWriteNothingAndTheOutputIsLeftAlone) {
    Serializer::BeginFile(ScopeType::Scene);
    Serializer::Append("kept\n");
    // A record carrying the kNotListed flag gives empty text, so a caller can append the result
    // without testing the flag first.
    EXPECT_EQ(Serializer::WriteVariable(
                  Record("TestSubject/unlisted", 3, property::flags::kNone | property::flags::kNotListed)),
              "");
    EXPECT_NE(Serializer::WriteVariable(Record("TestSubject/intValue", 3)), "");
    // WriteVariable returns its text and does not put it into the buffer; a caller that wants it
    // in the file has to pass it to Append.
    EXPECT_EQ(Serializer::Output(), "kept\n");
    Serializer::Output().clear();
}

TEST(SerializerWriter, EveryRecordOfAnObjectIsWrittenWithItsPathTypeAndValue) {
    testing_support::TestSubject subject;
    subject.intValue = -5;
    subject.shot = CameraShot{"Wide", {}};
    std::vector<PropertyRecord> records;
    // Takes the records from the object's own property listing, so a property added to the test
    // subject is covered here without a change to the test.
    subject.ForEachProperty(PropertyRecord::Collector(records));
    ASSERT_FALSE(records.empty());
    for (const PropertyRecord &record : records) {
        const std::string text = Serializer::WriteVariable(record);
        std::istringstream in(text);
        std::string header;
        // The header has to be taken off the stream first, because ReadVariable starts with the
        // lines below it. The reading loop does the same before it calls a handler.
        ASSERT_TRUE(std::getline(in, header));
        EXPECT_EQ(header, "      $3Variable{");
        // ReadVariable reports trouble by printing and not by its return value, so empty captured
        // output is the check that the whole record was read.
        testing_support::CaptureOutput();
        const PropertyRecord read = Serializer::ReadVariable(in);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << record.path;
        EXPECT_EQ(read.path, record.path);
        EXPECT_EQ(read.value.index(), record.value.index()) << record.path;
        // An object pointer (7) is written as a uid and reads back only while a live object has
        // that uid, and a tag (11) gets its id from the tag registry on reading. For these two the
        // index and the path are compared, not the value.
        if (record.value.index() != 7 && record.value.index() != 11) {
            EXPECT_TRUE(read.value == record.value) << record.path;
        }
        // Neither info nor flags are part of the text, so a record that was read has none, even
        // where the written one did.
        EXPECT_EQ(read.info, nullptr);
        EXPECT_EQ(read.flags, 0u);
    }
}

// The lines of a scene-like file and of a static-asset file as the writers indent them: the digit of a header is
// its record type's fixed depth, the blanks follow the running depth.
std::string WriteNestedScopes() {
    // Starts at the depth of Scene, which is 0. OpenScope writes its header at the running depth
    // and then adds one; CloseScope takes one off and then writes its "}". Keys therefore stand
    // one level deeper than the braces around them.
    Serializer::BeginFile(ScopeType::Scene);
    Serializer::OpenScope(Serializer::ScopeHeader(ScopeType::Scene));
    Serializer::WriteKey<std::string>("Name", "Level 1");
    // SetScope puts the running depth at the fixed depth of the type, here 1. The open Scene has
    // already brought it to 1, so the header gets two blanks either way.
    Serializer::SetScope(ScopeType::GameObject);
    Serializer::OpenScope(Serializer::ScopeHeader(ScopeType::GameObject));
    // The number is 2^62 + 97. A writer or reader that passed it through a double would lose the
    // last digits, as doubles of that size lie hundreds apart.
    Serializer::WriteKey<std::uint64_t>("UID", 4611686018427388001ull);
    Serializer::WriteKey<bool>("isActive", true);
    Serializer::WriteKey<int>("Parent", -1);
    Serializer::WriteKey<Vector3D>("Local Position", Vector3D{1.0f, 2.0f, 3.0f});
    Serializer::SetScope(ScopeType::PrefabInstance);
    Serializer::OpenScope(Serializer::ScopeHeader(ScopeType::PrefabInstance));
    Serializer::WriteKey<Serializer::UidPair>("Instance", {5, 6});
    Serializer::CloseScope();
    Serializer::SetScope(ScopeType::Component);
    Serializer::OpenScope(Serializer::ScopeHeader(ScopeType::Component));
    Serializer::WriteKeyValue("Name", "class SoundPlayer");
    // WriteVariable leaves the running depth at 3, which is also the depth inside an open
    // Component. The CloseScope below goes down to 2 and writes its brace four blanks in, level
    // with the Component header.
    Serializer::Append(Serializer::WriteVariable(Record("SoundPlayer/baseVolume", 0.5f)));
    Serializer::CloseScope();
    Serializer::CloseScope();
    // A behaviour-node-like record nested without SetScope goes on from the running depth.
    Serializer::OpenScope(Serializer::ScopeHeader(ScopeType::BehaviourNode));
    Serializer::WriteKey<Vector2D>("Position", Vector2D{0.5f, -1.0f});
    // The depth is 2 here, so this header gets four blanks although its digit stays 1. Blanks and
    // digit agree only while records sit at their fixed depth.
    Serializer::OpenScope(Serializer::ScopeHeader(ScopeType::BehaviourNode));
    Serializer::CloseScope();
    Serializer::CloseScope();
    Serializer::CloseScope();
    // The text stays in the buffer after this return, and WriteFile needs it there; the callers
    // below ignore the returned string.
    return Serializer::Output();
}

TEST(SerializerWriter, NestedScopesAreIndentedByTheRunningDepthAndWrittenWithCrLf) {
    // The buffer separates lines with "\n" alone, while the file holds "\r\n". The comparison is
    // made on the raw bytes of the file, since reading it back as text could hide the difference.
    const std::string expected = "$0Scene{\r\n"
                                 "  Name : {Level 1}\r\n"
                                 "  $1GameObject{\r\n"
                                 "    UID : {4611686018427388001}\r\n"
                                 "    isActive : {1}\r\n"
                                 "    Parent : {-1}\r\n"
                                 "    Local Position : {1.000000, 2.000000, 3.000000}\r\n"
                                 "    $2PrefabInstance{\r\n"
                                 "      Instance : {5, 6}\r\n"
                                 "    }\r\n"
                                 "    $2Component{\r\n"
                                 "      Name : {class SoundPlayer}\r\n"
                                 "      $3Variable{\r\n"
                                 "        Name : {SoundPlayer/baseVolume}\r\n"
                                 "        Type : {2}\r\n"
                                 "        Value : {0.500000}\r\n"
                                 "      }\r\n"
                                 "    }\r\n"
                                 "  }\r\n"
                                 "  $1BehaviourNode{\r\n"
                                 "    Position : {0.500000, -1.000000}\r\n"
                                 "    $1BehaviourNode{\r\n"
                                 "    }\r\n"
                                 "  }\r\n"
                                 "}\r\n";
    TempDir dir;
    WriteNestedScopes();
    const std::string path = (dir.Path() / "Nested.scn").string();
    ASSERT_TRUE(Serializer::WriteFile(path));
    EXPECT_EQ(testing_support::ReadFileBytes(path), expected);
    // A successful write empties the buffer, so the next file does not begin with the text of this
    // one.
    EXPECT_EQ(Serializer::Output(), "");
    // A second file written the same way is byte for byte the same: nothing carries over.
    WriteNestedScopes();
    ASSERT_TRUE(Serializer::WriteFile(path));
    EXPECT_EQ(testing_support::ReadFileBytes(path), expected);
}

TEST(SerializerWriter, StaticAssetLayoutClosesFourBlanksIn) {
    // VulkanMaterial has depth 1, and BeginFile takes the starting depth from it. That is where
    // the two blanks before the StaticAsset header come from, as no SetScope is called for
    // StaticAsset itself.
    Serializer::BeginFile(ScopeType::VulkanMaterial);
    Serializer::OpenScope(Serializer::ScopeHeader(ScopeType::StaticAsset));
    Serializer::Append(Serializer::WriteVariable(Record("Animation/StaticAsset/name_", std::string("Walk"))));
    // The record written before left the depth at 3, so this brace is written at depth 2, four
    // blanks in, while its header stands at two. Files of this kind have that uneven layout, and
    // the expected text fixes it.
    Serializer::CloseScope();
    EXPECT_EQ(Serializer::Output(), "  $1StaticAsset{\n"
                                    "      $3Variable{\n"
                                    "        Name : {Animation/StaticAsset/name_}\n"
                                    "        Type : {3}\n"
                                    "        Value : {Walk}\n"
                                    "      }\n"
                                    "    }\n");
    Serializer::Output().clear();
    // The depth never goes below zero.
    Serializer::SetScope(ScopeType::Scene);
    // With the depth already 0, CloseScope still writes its brace and stays at 0. Counting an
    // unsigned depth down past zero would wrap to a huge number of blanks.
    Serializer::CloseScope();
    EXPECT_EQ(Serializer::Output(), "}\n");
    Serializer::Output().clear();
}

TEST(SerializerWriter, AFileThatCannotBeWrittenIsReportedWithItsPath) {
    TempDir dir;
    // The folder in the path does not exist and WriteFile does not create it, so opening the file
    // fails.
    const std::string path = (dir.Path() / "missing folder" / "Level.scn").string();
    Serializer::BeginFile(ScopeType::Scene);
    Serializer::Append("$0Scene{\n}\n");
    testing_support::CaptureOutput();
    EXPECT_FALSE(Serializer::WriteFile(path));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Failed to write file : " + path + "\n");
    // The buffer is emptied on failure too. The text is lost, but it cannot end up at the front of
    // the next file; a caller that wants to try again must write the records anew.
    EXPECT_EQ(Serializer::Output(), "");
    // A folder in place of the file.
    testing_support::CaptureOutput();
    EXPECT_FALSE(Serializer::WriteFile(dir.Path().string()));
    EXPECT_NE(testing_support::TakeCapturedOutput().find(dir.Path().string()), std::string::npos);
}

TEST(SerializerReader, KeyAndValueOfALine) {
    struct Case {
        std::string line;
        std::string key;
        std::string value;
    };
    // The value is what follows the first "{", less the last character of the line, whatever that
    // character is. In "Name : {a}}" the text after the brace is "a}}" and the cut leaves "a}".
    // Counting from the ends keeps braces inside a value without any escaping.
    const std::vector<Case> cases = {
        {"Name : {Player}", "Name", "Player"},
        {"Name : {a}}", "Name", "a}"},               // a value that ends in "}" keeps it
        {"Name : {{nested}}", "Name", "{nested}"},   // from the first "{"
        {"Value : {1, 2 : 3}", "Value", "1, 2 : 3"}, // the key ends at the first " : "
        {"Name : Player}", "Name", "Name : Player"}, // no "{": the line but its last character
        {"Name : {", "Name", ""},                    // "{" as the last character
        {"Name : {}", "Name", ""},
        {"NoSeparator{x}", "NoSeparator{x}", "x"}, // no " : ": the key is the whole line
        {"}", "}", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Serializer::GetLineKey(c.line), c.key);
        EXPECT_EQ(Serializer::GetLineValue(c.line), c.value);
    }
}

TEST(SerializerReader, OnlyLeadingBlanksAreTrimmed) {
    struct Case {
        std::string line;
        std::string trimmed;
    };
    // Trimming stops at the first character that is not a blank, and a tab counts as one: "  \t x"
    // loses two blanks and keeps the tab and the blank behind it.
    const std::vector<Case> cases = {
        {"    Name : {x}  ", "Name : {x}  "}, {"\tName", "\tName"}, {"  \t x", "\t x"}, {"   ", ""}, {"", ""}};
    for (const Case &c : cases) {
        // Trimming changes the string in place, so it works on a copy and leaves the case as it
        // is.
        std::string line = c.line;
        Serializer::TrimLeadingSpaces(line);
        EXPECT_EQ(line, c.trimmed);
    }
}

// One input for ReadVariable with all it leaves behind: the record, the printed message and the
// position in the stream. The position matters because the caller goes on reading from there.
struct ReadVariableCase {
    const char *name;
    std::string text;
    std::string path;
    property::value value;
    std::string printed;
    std::string rest; // what the caller's loop reads next
};

TEST(SerializerReader, ReadVariableResultsAndMessages) {
    // ReadVariable waits for Name, Type and Value in that order and never takes the closing "}",
    // which is left for the loop. Type -1 stops it before the value, so "Value : {9}" is still in
    // the stream. Types 41 and -2 fail only after the value line has been taken, so "}" comes
    // next. In each failing row the value is the int 0, while a path already read is kept.
    const std::vector<ReadVariableCase> cases = {
        {"a whole record",
         "        Name : {TestSubject/floatValue}\n        Type : {2}\n        Value : {1.250000}\n"
         "      }\n",
         "TestSubject/floatValue", property::value(1.25f), "", "      }"},
        {"lines without the awaited key are skipped",
         "Name : {A/b}\nnoise\n\nType : {0}\nstill noise\nValue : {9}\n}\n", "A/b", property::value(9), "", "}"},
        {"type -1", "Name : {A/b}\nType : {-1}\nValue : {9}\n}\n", "A/b", property::value(0),
         "Failed to get variable type!\n", "Value : {9}"},
        {"type 41", "Name : {A/b}\nType : {41}\nValue : {9}\n}\n", "A/b", property::value(0),
         "Failed to set variable value!\n", "}"},
        {"type -2", "Name : {A/b}\nType : {-2}\nValue : {9}\n}\n", "A/b", property::value(0),
         "Failed to set variable value!\n", "}"},
        {"a type that is no number is type 0", "Name : {A/b}\nType : {int}\nValue : {9}\n}\n", "A/b",
         property::value(9), "", "}"},
        {"a bad object uid", "Name : {A/b}\nType : {7}\nValue : {x}\n", "A/b", property::value(0),
         "Failed to set variable value!\n", ""},
        {"the stream ends before the value", "Name : {A/b}\nType : {2}\n", "A/b", property::value(0),
         "Variable : An error occured!\n", ""},
        {"an empty stream", "", "", property::value(0), "Variable : An error occured!\n", ""},
    };
    for (const ReadVariableCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        testing_support::CaptureOutput();
        const PropertyRecord record = Serializer::ReadVariable(in);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), c.printed);
        EXPECT_EQ(record.path, c.path);
        EXPECT_TRUE(record.value == c.value);
        EXPECT_EQ(record.info, nullptr);
        EXPECT_EQ(record.flags, 0u);
        std::string next;
        // At the end of the stream getline leaves the string empty, so an empty rest in a case
        // stands for a stream that is used up.
        std::getline(in, next);
        EXPECT_EQ(next, c.rest);
    }
}

TEST(SerializerReader, SetRecordFromLineFindsTheRecordByExactPath) {
    // The first path begins with the whole of the second, and the second appears again at the end.
    // A search by prefix would stop at the first record, and a search from the back would find the
    // last.
    std::vector<PropertyRecord> records = {
        Record("Light/intensityScale", 1.0f),      Record("Light/intensity", 1.0f),
        Record("Light/name", std::string("lamp")), Record("Light/target", static_cast<GameObject *>(nullptr)),
        Record("Light/intensity", 2.0f),
    };
    testing_support::CaptureOutput();
    // The line is indented as in a file; the blanks must not become part of the key. The returned
    // pointer leads into the vector, so it holds only while the vector is not resized.
    PropertyRecord *set = Serializer::SetRecordFromLine("      Light/intensity : {0.750000}", records);
    ASSERT_EQ(set, &records[1]); // the first record of exactly that path
    EXPECT_TRUE(records[1].value == property::value(0.75f));
    EXPECT_TRUE(records[0].value == property::value(1.0f));
    EXPECT_TRUE(records[4].value == property::value(2.0f));

    // Nested braces follow the same cut as other lines: "a {b}}}" after the first "{" loses its
    // last character and becomes "a {b}}".
    EXPECT_EQ(Serializer::SetRecordFromLine("Light/name : {a {b}}}", records), &records[2]);
    EXPECT_TRUE(records[2].value == property::value(std::string("a {b}}")));

    EXPECT_EQ(Serializer::SetRecordFromLine("Light/intens : {5}", records), nullptr);
    // Without the blank before the colon there is no " : ", so the whole line is the key and no
    // path equals it. An unknown key gives null and prints nothing, which leaves reporting to the
    // caller.
    EXPECT_EQ(Serializer::SetRecordFromLine("Light/intensity: {5}", records), nullptr);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");

    // The line is parsed as the alternative the record holds; a failure is reported and the record returned.
    testing_support::CaptureOutput();
    // The record holds an object pointer, so the text must be a uid and "none" is not one. The
    // non-null result says only that the path was found, not that the value was set.
    EXPECT_EQ(Serializer::SetRecordFromLine("Light/target : {none}", records), &records[3]);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Failed to set variable value!\n");
    EXPECT_EQ(records[3].value.index(), 7u);
}

// Records every call of the reading loop; reads a Variable's lines on its header.
class TraceHandler : public Serializer::RecordHandler {
public:
    // The handler gets the stream itself and may take lines from it. Those lines then never reach
    // OnKeyLine, and the loop goes on with whatever is left.
    void OnHeader(ScopeType type, const std::string &line, std::istream &in) override {
        trace.push_back("header " + std::to_string(static_cast<int>(type)) + " " + line);
        // ReadVariable stops in front of the "}", so the loop still sees the end of the record and
        // reports it. Taking that line here as well would leave the Variable open on the stack.
        if (type == ScopeType::Variable) {
            variables.push_back(Serializer::ReadVariable(in));
        }
        // Lets a test check that an exception from a handler stays inside the loop. The trace
        // entry is made before the throw, so the header is still seen.
        if (line == "$0Throw{") {
            throw std::runtime_error("record failed");
        }
    }
    void OnScopeEnd(ScopeType type) override { trace.push_back("end " + std::to_string(static_cast<int>(type))); }
    // The type is that of the innermost open record, or 0 when none is open.
    void OnKeyLine(ScopeType top, const std::string &line) override {
        trace.push_back("key " + std::to_string(static_cast<int>(top)) + " " + line);
    }

    std::vector<std::string> trace;
    std::vector<PropertyRecord> variables;
};

// What one run of the loop leaves behind. It is filled by position in braces, so the order of the
// fields must match the places that build it.
struct ReadResultOf {
    Serializer::ReadResult result;
    std::vector<std::string> trace;
    std::vector<PropertyRecord> variables;
    std::string printed;
    std::size_t openAtEnd;
};

ReadResultOf ReadText(const std::string &text, const Serializer::ReadRules &rules = {}) {
    std::istringstream in(text);
    TraceHandler handler;
    testing_support::CaptureOutput();
    const Serializer::ReadResult result = Serializer::ReadRecords(in, handler, rules);
    // The members of a braced list are evaluated from left to right and after ReadRecords has
    // returned, so the captured text and the stack size are both those of the finished run.
    return {result, handler.trace, handler.variables, testing_support::TakeCapturedOutput(),
            Serializer::ScopeStack().size()};
}

TEST(SerializerReader, GenericLoopHandsOnHeadersEndsAndKeyLines) {
    // Blank lines cause no call, and the last "}" counts although no line break follows it. An
    // unknown record is pushed as type 0, so its "}" closes it and not the Scene around it.
    const ReadResultOf read = ReadText("$0Scene{\n"
                                       "  Name : {Level}\n"
                                       "  $9Variable{\n" // the digit is not read
                                       "    Name : {A/b}\n"
                                       "    Type : {0}\n"
                                       "    Value : {4}\n"
                                       "  }\n"
                                       "  $1Unknown{\n"
                                       "    Key : {x}\n"
                                       "  }\n"
                                       "\n"
                                       "   \n"
                                       "}");
    EXPECT_EQ(read.result, Serializer::ReadResult::EndOfText);
    EXPECT_EQ(read.printed, "");
    // The lines arrive without their leading blanks. The Name, Type and Value lines of the
    // Variable are not in the trace, because the handler read them from the stream itself.
    const std::vector<std::string> expected = {
        "header 1 $0Scene{",
        "key 1 Name : {Level}",
        "header 4 $9Variable{",
        "end 4",
        "header 0 $1Unknown{",
        "key 0 Key : {x}",
        "end 0",
        "end 1",
    };
    EXPECT_EQ(read.trace, expected);
    ASSERT_EQ(read.variables.size(), 1u);
    EXPECT_EQ(read.variables[0].path, "A/b");
    EXPECT_TRUE(read.variables[0].value == property::value(4));
    EXPECT_EQ(read.openAtEnd, 0u);
}

TEST(SerializerReader, UnmatchedEndsVersionLinesAndFailedHeaders) {
    // The first "}" comes before any record and the last one after the Scene is closed, which
    // gives two messages. Neither stops the loop: the Scene between them is read as usual.
    const ReadResultOf unmatched = ReadText("}\n$0Scene{\n}\n}\n");
    EXPECT_EQ(unmatched.printed, "scope stack does not match. deserialization error\n"
                                 "scope stack does not match. deserialization error\n");
    EXPECT_EQ(unmatched.trace, (std::vector<std::string>{"header 1 $0Scene{", "end 1"}));
    EXPECT_EQ(unmatched.result, Serializer::ReadResult::EndOfText);

    // With these rules an unmatched "}" is passed over without a message.
    const ReadResultOf silent = ReadText("}\n", Serializer::ReadRules{false, false});
    EXPECT_EQ(silent.printed, "");

    // Only a reader that knows the version line skips it; the others push it as a header of no known type.
    const ReadResultOf scene = ReadText("$Version : {2}\n$0Scene{\n}\n", Serializer::ReadRules{true, true});
    EXPECT_EQ(scene.trace, (std::vector<std::string>{"header 1 $0Scene{", "end 1"}));
    const ReadResultOf prefab = ReadText("$Version : {2}\n$0Prefab{\n}\n");
    EXPECT_EQ(prefab.trace, (std::vector<std::string>{"header 0 $Version : {2}", "header 5 $0Prefab{", "end 5"}));
    // The version line was pushed as a record and has no "}" of its own. The one brace in the text
    // closes the Prefab, and the pushed line stays on the stack to the end.
    EXPECT_EQ(prefab.openAtEnd, 1u);

    // A "$" alone has no digit and no name. Reading stops there at once: the lines below are not
    // handed on, and the open Scene gets no end call.
    const ReadResultOf shortHeader = ReadText("$0Scene{\n$\n  Name : {never read}\n}\n");
    EXPECT_EQ(shortHeader.result, Serializer::ReadResult::HeaderFailed);
    EXPECT_EQ(shortHeader.printed, "Undefined scope type!\n");
    EXPECT_EQ(shortHeader.trace, (std::vector<std::string>{"header 1 $0Scene{"}));

    const ReadResultOf thrown = ReadText("$0Throw{\nKey : {x}\n}\n");
    // An exception thrown by the handler is caught by the loop and ends in the same result and
    // message as a header that cannot be read.
    EXPECT_EQ(thrown.result, Serializer::ReadResult::HeaderFailed);
    EXPECT_EQ(thrown.printed, "Undefined scope type!\n");
    EXPECT_EQ(thrown.trace.size(), 1u);

    // "$0" holds an empty name: no known type, no failure.
    const ReadResultOf empty = ReadText("$0\n}\n");
    EXPECT_EQ(empty.trace, (std::vector<std::string>{"header 0 $0", "end 0"}));
}

TEST(SerializerReader, EachFileStartsWithNoRecordOpen) {
    // A malformed file leaves two records open...
    const ReadResultOf malformed = ReadText("$0Scene{\n$1GameObject{\n  Name : {cut short}\n");
    // The stack is not emptied when the text runs out, so a caller can see afterwards how many
    // records were never closed. It is emptied at the start of the next read instead.
    EXPECT_EQ(malformed.openAtEnd, 2u);
    // ...and the next file still starts with none: its key lines belong to nothing and its "}" matches nothing.
    const ReadResultOf next = ReadText("Name : {loose}\n}\n$0Prefab{\nName : {p}\n}\n");
    EXPECT_EQ(next.trace,
              (std::vector<std::string>{"key 0 Name : {loose}", "header 5 $0Prefab{", "key 5 Name : {p}", "end 5"}));
    EXPECT_EQ(next.printed, "scope stack does not match. deserialization error\n");
    EXPECT_EQ(next.openAtEnd, 0u);
}

TEST(SerializerReader, CrLfAndLfFilesReadTheSame) {
    const std::string lf = "  $1StaticAsset{\n"
                           "      $3Variable{\n"
                           "        Name : {Animation/StaticAsset/name_}\n"
                           "        Type : {3}\n"
                           "        Value : {Walk}\n"
                           "      }\n"
                           "      $3Variable{\n"
                           "        Name : {Animation/speed}\n"
                           "        Type : {5}\n"
                           "        Value : {1.000000, 2.000000, 3.000000}\n"
                           "      }\n"
                           "    Key : {last}\n"
                           "    }";
    std::string crlf;
    // Puts a "\r" before each line break, so the two texts differ in nothing but their line ends.
    for (const char c : lf) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    // The plain text stops right after its last "}", while this one ends with a line break. Both
    // ways of ending a file are read by the same loop.
    crlf += "\r\n";
    TempDir dir;
    std::vector<ReadResultOf> reads;
    for (const bool withCr : {false, true}) {
        const auto path = dir.Write(withCr ? "CrLf.ani" : "Lf.ani", withCr ? crlf : lf);
        // ReadText reads from a string, so only a real file opened through OpenFile shows how line
        // ends on disk are handled.
        std::ifstream in = Serializer::OpenFile(path.string());
        ASSERT_TRUE(in.is_open());
        TraceHandler handler;
        testing_support::CaptureOutput();
        const Serializer::ReadResult result = Serializer::ReadRecords(in, handler, Serializer::ReadRules{false, false});
        reads.push_back({result, handler.trace, handler.variables, testing_support::TakeCapturedOutput(),
                         Serializer::ScopeStack().size()});
    }
    for (const ReadResultOf &read : reads) {
        EXPECT_EQ(read.printed, "");
        ASSERT_EQ(read.variables.size(), 2u);
        EXPECT_EQ(read.variables[0].path, "Animation/StaticAsset/name_");
        // A "\r" left on the line would be the last character and would be cut in place of the
        // "}", giving "Walk}".
        EXPECT_TRUE(read.variables[0].value == property::value(std::string("Walk")));
        EXPECT_TRUE(read.variables[1].value == property::value(Vector3D{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(read.trace.back(), "end 9");
    }
    // Key lines are recorded as they arrive, so equal traces also show that no "\r" reaches the
    // handler.
    EXPECT_EQ(reads[0].trace, reads[1].trace);
}

} // namespace
