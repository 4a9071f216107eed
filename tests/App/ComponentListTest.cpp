// The component registry reaches the classes of the layers above the objects' layer through weak references: in the
// game's program, which links every layer, each class the list marks as built must be found.
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/ComponentTypeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(ComponentList, EveryClassMarkedBuiltIsFoundInTheProgramWithEveryLayer) {
#define LIST_BUILT(Class) "class " #Class,
#define LIST_MISSING(Class)
    const std::vector<std::string> built{COMPONENT_TYPE_LIST(LIST_BUILT, LIST_MISSING)};
#undef LIST_BUILT
#undef LIST_MISSING
    ASSERT_FALSE(built.empty());
    std::size_t found = 0;
    for (const ComponentType &type : ComponentRegistry::ComponentTypeList()) {
        for (const std::string &name : built) {
            if (name == type.typeName) {
                EXPECT_TRUE(type.IsBuilt()) << name << " is marked built but its registry entry is not linked";
                ++found;
            }
        }
    }
    EXPECT_EQ(found, built.size());
    // The renderer's, physics' and sound's classes among them.
    for (const char *name : {"class VulkanRenderer", "class RigidBody", "class SoundPlayer", "class ReverbZone"}) {
        EXPECT_NE(std::find(built.begin(), built.end(), name), built.end()) << name;
    }
}

} // namespace
