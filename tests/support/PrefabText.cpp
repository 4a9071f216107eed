/*
 * Turns object trees into prefab text and back, so that tests can compare what is written with
 * what is read. RoundTripPrefab calls PrefabText before and after a read and compares the two
 * strings. The text builds up in the serializer's shared output, so no other writing may be under
 * way when PrefabText is called.
 */
#include "tests/support/PrefabText.h"

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Properties/PrefabSerializer.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/ScopeType.h"
#include "EngineLib/Properties/Serializer.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testing_support {

std::string PrefabText(GameObject *root, const std::string &name, std::uint64_t uid) {
    Serializer::BeginFile(Serializer::ScopeType::Prefab);
    Serializer::OpenScope(Serializer::ScopeHeader(Serializer::ScopeType::Prefab));
    Serializer::WriteKey<std::string>("Name", name);
    Serializer::WriteKey<std::uint64_t>("UID", uid);
    const std::string objects =
        Serializer::WriteGameObject(root, Serializer::kObjectRecord) + Serializer::WriteObjects(root);
    Serializer::Append(objects);
    Serializer::CloseScope();
    // The text is copied out before the shared output is emptied, so nothing of this prefab is
    // left for the next writer.
    std::string text = Serializer::Output();
    Serializer::Output().clear();
    return text;
}

Prefab *RoundTripPrefab(GameObject *root, const std::string &name, std::uint64_t uid) {
    const std::string written = PrefabText(root, name, uid);
    std::istringstream in(written);
    CaptureOutput();
    Prefab *prefab = Serializer::ReadPrefab(in);
    EXPECT_EQ(TakeCapturedOutput(), "") << "the prefab reads without a message";
    // A prefab without a root is returned after the failure is added, so a non-null result may
    // still have a null root_.
    if (prefab == nullptr || prefab->root_ == nullptr) {
        ADD_FAILURE() << "no prefab was read back";
        return prefab;
    }
    EXPECT_EQ(PrefabText(prefab->root_, name, uid), written) << "the prefab read writes the same text";
    return prefab;
}

std::map<std::string, std::string> PropertyValues(const Component &component) {
    std::map<std::string, std::string> values;
    component.ForEachProperty([&values](std::string_view path, property::value &&v, const property::table &,
                                        std::uint64_t, property::flags::type) {
        std::string text;
        Serializer::FormatValue(v, text);
        // Assignment means that a path enumerated twice keeps its last value.
        values[std::string(path)] = text;
    });
    return values;
}

} // namespace testing_support
