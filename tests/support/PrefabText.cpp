#include "tests/support/PrefabText.h"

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

} // namespace testing_support
