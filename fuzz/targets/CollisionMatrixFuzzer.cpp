// "CollisionMatrix.cfg": each input is the file in the raw asset folder. After the read every layer the matrix
// names must be one of its own blocks or a name the file wrote; the matrix and the used-tag list are then put back.
#include "EngineLib/Objects/UsedTagList.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "fuzz/support/FuzzHarness.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    fuzzing::WriteInput("CollisionMatrix.cfg", data, size);
    const std::size_t usedTags = UsedTagList::Tags().size();
    fuzzing::RunChecked("collision matrix", [data, size] {
        CollisionManager::LoadCollisionMatrix();
        const std::string text(reinterpret_cast<const char *>(data), size);
        for (const auto &[layer, tested] : CollisionManager::CollisionMatrix) {
            if (!layer.name.empty() && text.find(layer.name) == std::string::npos) {
                fuzzing::Fail("collision matrix", "a layer the file does not name: " + layer.name);
            }
            for (const Tag &other : tested) {
                if (!other.name.empty() && text.find(other.name) == std::string::npos) {
                    fuzzing::Fail("collision matrix", "a tested layer the file does not name: " + other.name);
                }
            }
        }
    });
    CollisionManager::CollisionMatrix.clear();
    UsedTagList::Tags().resize(usedTags);
    return 0;
}
