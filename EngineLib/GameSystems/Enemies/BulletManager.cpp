#include "EngineLib/GameSystems/Enemies/BulletManager.h"

#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"

#include <algorithm>
#include <cstddef>

// clang-format off
PROPERTY_TABLE(BulletManager,
    PROPERTY_BASE(Component),
    PROPERTY(prefabNames_).Text("Prefabs"),
    PROPERTY(numBullets_).Text("Number to generate"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(BulletManager)

namespace {

const StateReset kPoolsReset(ResetStage::World, "Manager<Bullet>", &Manager<Bullet>::ResetGlobals);

// The camera registered last: the entry of the camera table at the count of registered cameras less one.
VulkanCamera *LastCamera() {
    const std::size_t count = VulkanSlotRegistries::Cameras.usedSlots.size();
    return count > 0 ? VulkanSlotRegistries::Cameras.slots[count - 1] : nullptr;
}

} // namespace

void BulletManager::OnInit() {
    for (std::size_t i = 0; i < prefabNames_.size(); ++i) {
        // A name past the end of the counts makes an empty pool, as a name without a prefab does.
        const std::uint32_t count = i < numBullets_.size() ? numBullets_[i] : 0;
        CreatePool(count, AssetManager::FindPrefab(prefabNames_[i]));
    }
    if (!ObjectPools.empty()) {
        pooled_objects::StandInARow(ObjectPools.front());
    }
    CollectComponents();
}

void BulletManager::OnUpdate() {
    if (!Input::InputActive || !Input::KeyWentDown(kLeftMouseButton)) {
        return;
    }
    VulkanCamera *camera = LastCamera();
    if (camera == nullptr || numBullets_.empty() || ObjectPools.empty() || ComponentPools.empty()) {
        return;
    }
    // The shots go round pool 0 by its count; a pool that came out smaller than its count goes round what it has.
    const std::size_t size =
        std::min<std::size_t>({numBullets_.front(), ObjectPools.front().size(), ComponentPools.front().size()});
    if (size == 0) {
        return;
    }
    if (nextIndex >= size) {
        nextIndex = 0;
    }
    const LineSegment ray = Input::GetMouseRayFocusedWindow(*camera);
    Bullet *bullet = Find(ComponentPools.front()[nextIndex]);
    GameObject *object = ObjectPools.front()[nextIndex].Get();
    if (bullet != nullptr && object != nullptr) {
        bullet->Fire(ray, kTestShotForce);
        characters::Activate(object);
    }
    nextIndex = static_cast<std::uint32_t>((nextIndex + 1) % size);
}
