#include "tests/support/ObjectWorld.h"

#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "tests/support/CapturedOutput.h"

namespace testing_support {

void ObjectWorld::SetUp() {
    EngineStateTest::SetUp();
    // Clearing the watch map writes into every reference it lists: it goes while the pool pages are still there.
    ObjectRefWatchMap::Clear();
    GameObject::DeferredDestroyList().clear();
    testing_support::CaptureOutput();
    MemoryPool::ReportLeaksAndRelease();
    testing_support::TakeCapturedOutput();
    MemoryPool::AddPage(0x10000);
    TagRegistry::Names() = {{"NoCollision", 1}};
    UsedTagList::Tags().clear();
}

void ObjectWorld::TearDown() {
    EXPECT_EQ(ObjectRegistry::Count(), 0u) << "objects left registered";
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), 0u) << "references left in the watch map";
    // A test that stopped early (a failed assertion) leaves its objects in the pool, registered, and their
    // references in the watch map. Those entries are forgotten before the pages go, so that the next test never
    // reaches freed memory.
    ObjectRefWatchMap::Clear();
    for (const ObjectRegistry::Map map :
         {ObjectRegistry::Map::Scene, ObjectRegistry::Map::Standalone, ObjectRegistry::Map::Editor}) {
        ObjectRegistry::Clear(map);
    }
    GameObject::DeferredDestroyList().clear();
    testing_support::CaptureOutput();
    MemoryPool::ReportLeaksAndRelease();
    const std::string report = testing_support::TakeCapturedOutput();
    EXPECT_EQ(report, "") << "pool blocks still in use";
    EngineStateTest::TearDown();
}

GameObject *ObjectWorld::Make(const std::string &name, const Vector3D &position) {
    return MemoryPool::New<GameObject>(name, position, Vector3D{0.0f, 0.0f, 0.0f}, Vector3D{1.0f, 1.0f, 1.0f});
}

GameObject *ObjectWorld::MakeChild(GameObject *parent, const std::string &name, const Vector3D &localPosition) {
    GameObject *child = Make(name);
    parent->transform_.AddChild(&child->transform_);
    child->transform_.SetLocalPosition(localPosition);
    return child;
}

} // namespace testing_support
