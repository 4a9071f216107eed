#include "tests/support/PrefabText.h"

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/ScopeType.h"
#include "EngineLib/Properties/Serializer.h"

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
    std::string text = Serializer::Output();
    Serializer::Output().clear();
    return text;
}

std::map<std::string, std::string> PropertyValues(const Component &component) {
    std::map<std::string, std::string> values;
    component.ForEachProperty([&values](std::string_view path, property::value &&v, const property::table &,
                                        std::uint64_t, property::flags::type) {
        std::string text;
        Serializer::FormatValue(v, text);
        values[std::string(path)] = text;
    });
    return values;
}

} // namespace testing_support
