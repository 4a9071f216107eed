/*
 * Builds a scene around a root object taken from the memory pool and destroys that tree with it;
 * root_ may be null, so constructor and destructor test it.
 */
#include "EngineLib/Objects/Scene.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/UidClass.h"

Scene::Scene(const std::string &name)
    : StaticAsset(WithUidClass(GenerateUID(), UidClass::Scene), AssetType::Scene, std::string()), sceneName_(name) {
    root_ = MemoryPool::New<GameObject>(name);
    rootTransform_ = root_ ? &root_->transform_ : nullptr;
    SetFilePath(AssetRoot + "Scenes\\" + name + ".scn");
}

Scene::~Scene() {
    if (root_) {
        GameObject::Destroy(root_);
    }
    // Points into the root just destroyed.
    rootTransform_ = nullptr;
    ObjectRefWatchMap::Clear();
}
