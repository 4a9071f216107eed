// Text meshes (".boi"): each input is read into a fresh mesh by the reader the mesh slots use. Whatever the lines
// say, what a draw or the skinning reads must stay inside the lists: triangles inside the vertex list, bone ids
// inside the skeleton, one bind matrix and relative bind pose per bone, one matrix per bone in every frame.
#include "EngineLib/Graphics/VulkanMesh.h"
#include "fuzz/support/FuzzHarness.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Init();
    const std::string path = fuzzing::WriteInput("Input.boi", data, size);
    fuzzing::RunChecked("mesh", [&path] {
        VulkanMesh mesh;
        mesh.SetFilePath(path);
        // A cut or damaged mesh is refused with its message; the checks below hold for every mesh that is taken.
        if (!mesh.Load()) {
            return;
        }
        if (mesh.indices.size() % 3 != 0) {
            fuzzing::Fail("mesh", "the index list is not whole triangles");
        }
        for (const uint32_t index : mesh.indices) {
            if (index >= mesh.vertices.size()) {
                fuzzing::Fail("mesh", "index " + std::to_string(index) + " past the vertex list");
            }
        }
        const float highest = mesh.bones.empty() ? 0.0f : static_cast<float>(mesh.bones.size() - 1);
        for (const Vertex &vertex : mesh.vertices) {
            for (const float id : vertex.boneIds) {
                if (!(id >= 0.0f && id <= highest)) {
                    fuzzing::Fail("mesh", "bone id " + std::to_string(id) + " outside the skeleton");
                }
            }
        }
        if (mesh.bindMatrices.size() != mesh.bones.size() || mesh.relativeBindPoses.size() != mesh.bones.size()) {
            fuzzing::Fail("mesh", "bind matrices or relative bind poses not one per bone");
        }
        for (const MeshBone &bone : mesh.bones) {
            if (bone.referenceIndex < 0 || static_cast<size_t>(bone.referenceIndex) >= mesh.bones.size()) {
                fuzzing::Fail("mesh", "a bone refers outside the skeleton");
            }
        }
        for (const std::vector<Matrix4x4> &frame : mesh.animationFrames) {
            if (frame.size() != mesh.bones.size()) {
                fuzzing::Fail("mesh", "a frame without one matrix per bone");
            }
        }
        if (mesh.boundingRadius < 0.0f) {
            fuzzing::Fail("mesh", "a negative bounding radius");
        }
    });
    return 0;
}
