// The mesh list ("MegaMesh.mgm"): each input is read as the list into the mesh table, whose filed slots, free
// list and load queue are emptied after it. Only slots 0 to 299 may be freed or queued, never a built-in one, and
// every queued slot must name a file.
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "fuzz/support/FuzzHarness.h"

#include <string>

namespace {

void CheckSlots(const std::deque<int32_t> &slots, const char *what) {
    for (const int32_t slot : slots) {
        if (slot < 0 || slot >= VulkanMesh::kListedSlots ||
            (slot >= VulkanMesh::kQuadSlot && slot <= VulkanMesh::kConeSlot)) {
            fuzzing::Fail("mesh list", std::string(what) + " holds slot " + std::to_string(slot));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    const std::string path = fuzzing::WriteInput("MegaMesh.mgm", data, size);
    fuzzing::RunChecked("mesh list", [&path] {
        // An empty or unreadable list is refused (and never written back); what it filed must still be sound.
        VulkanMesh::LoadMegaMesh(path);
        CheckSlots(MeshFreeSlots, "the free list");
        CheckSlots(MeshLoadQueue, "the load queue");
        if (MeshLoadTotal != static_cast<int32_t>(MeshLoadQueue.size())) {
            fuzzing::Fail("mesh list", "the load total does not count the queue");
        }
        for (const int32_t slot : MeshLoadQueue) {
            if (MeshSlots[static_cast<std::size_t>(slot)].filePath.rfind(AssetRoot, 0) != 0) {
                fuzzing::Fail("mesh list", "queued slot " + std::to_string(slot) + " names no file below the root");
            }
        }
        for (int32_t slot = VulkanMesh::kListedSlots; slot < VulkanMesh::kSlotCount; ++slot) {
            if (MeshSlots[static_cast<std::size_t>(slot)].slotIndex != -1) {
                fuzzing::Fail("mesh list", "slot " + std::to_string(slot) + " above the listed ones was filed");
            }
        }
        for (VulkanMesh &mesh : MeshSlots) {
            if (mesh.slotIndex != -1) {
                mesh = VulkanMesh();
            }
        }
        MeshFreeSlots.clear();
        MeshLoadQueue.clear();
        MeshLoadTotal = 0;
        PendingMeshFiles.clear();
        MegaMeshPath.clear();
    });
    return 0;
}
