#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Graphics/Vertex.h"
#include "EngineLib/Graphics/VulkanBuffer.h"
#include "EngineLib/Objects/StaticAsset.h"

#include <vulkan/vulkan.h>

class Transform;

#include <cstdint>
#include <deque>
#include <istream>
#include <string>
#include <vector>

// One bone of a skinned mesh's skeleton as read from its file; the offset is in mesh units.
struct MeshBone {
    std::string name;
    int32_t referenceIndex = 0;
    Vector3D offset;
};

// A mesh slot: vertices and 32-bit indices on the CPU side, their GPU buffers, a bounding radius for culling and,
// for skinned meshes, the skeleton and its baked animation frames. Mesh units are a hundredth of a world unit.
class VulkanMesh : public StaticAsset {
public:
    static constexpr int32_t kSlotCount = 304;
    // Slots 0 to 299 are managed by the free queue, the mesh list and the file loader.
    static constexpr int32_t kListedSlots = 300;
    static constexpr int32_t kQuadSlot = 256;
    static constexpr int32_t kCubeSlot = 257;
    static constexpr int32_t kSphereSlot = 258;
    static constexpr int32_t kConeSlot = 259;
    // The frame's bone matrix buffer holds 4096 matrices: no skeleton can use more.
    static constexpr int32_t kMaxBones = 4096;

    std::vector<Vertex> vertices;
    std::vector<std::vector<Matrix4x4>> animationFrames;
    std::vector<Matrix4x4> bindMatrices;
    std::vector<Matrix4x4> relativeBindPoses;
    std::vector<MeshBone> bones;
    int32_t slotIndex = -1;
    std::string filePath = "0";
    VulkanBuffer vertexBuffer;
    VulkanBuffer indexBuffer;
    std::vector<uint32_t> indices;
    float boundingRadius = 0.0f;

    // Uid all ones, name "0", no path, no geometry, no slot.
    VulkanMesh();

    // Reads the ".boi" file at the full path; the GPU buffers are not touched. False with a message for a path
    // without ".boi" or a file that does not open.
    bool Load();
    // Frees data and buffers, reads the file at path and uploads; a file that does not open changes nothing.
    void Reload(const std::string &path);
    // Reads ".boi" lines from a stream into this mesh, then checks the result: triangles that index past the vertex
    // list are dropped and bone ids are kept inside the skeleton, each with a message naming source.
    void ReadLines(std::istream &in, const std::string &source);
    // Why what was read is no mesh to draw (values that are not finite numbers, no triangle, a file cut inside its
    // last line); empty when it is one. cutShort: the file did not end with a line end.
    std::string Problem(bool cutShort) const;
    // Empties vertices, indices and frames and destroys both GPU buffers.
    void FreeBuffers();
    // Replaces the GPU buffers by copies of vertices and indices; nothing without a device.
    void Upload();
    void ComputeBounds();
    // One entry per bind matrix: bindMatrices[reference] x Inverse(bindMatrices[i]).
    void ComputeInverseBindPoses();
    // One game object per bone, named after it, the first under the parent and every other under the first, each
    // placed at its bone's offset (in world units) with a BoneAttachment of its bone index. Nothing for a mesh
    // without bones or without a parent: the objects would belong to no tree.
    void CreateBoneObjects(Transform *parent);

    void BuildQuad();
    void BuildCube();
    void BuildSphere();
    void BuildCone(float length, float halfAngleDegrees);
    static void BuildConeGeometry(std::vector<Vertex> &vertices, std::vector<uint32_t> &indices, float length,
                                  float halfAngleDegrees);
    // Averages the per-triangle tangents into the vertices; triangles with degenerate uv add nothing.
    static void ComputeTangents(std::vector<Vertex> &vertices, const std::vector<uint32_t> &indices);

    // Records the indexed draw of one slot; nothing for a slot above 303 (or negative) or without indices.
    static void Draw(VkCommandBuffer commandBuffer, int32_t slot, uint32_t instanceCount);

    // The free queue (0 to 299 without the built-in slots), the four built-in meshes, "None", registry ready.
    static void InitBuiltInMeshes();
    static bool LoadMegaMesh(const std::string &path);
    static void SaveMegaMesh(const std::string &path);
    static void LoadFiles(const std::vector<std::string> &paths);
    // Reloads the slot whose file has the same file name, else fills the front free slot and rewrites the list.
    static void LoadFile(const std::string &path);
};

inline std::vector<VulkanMesh> MeshSlots(VulkanMesh::kSlotCount);
inline VulkanMesh NoneMesh;
inline std::deque<int32_t> MeshFreeSlots;
inline std::deque<int32_t> MeshLoadQueue;
inline int32_t MeshLoadTotal = 0;
// Meshes of the load queue processed by the loading screen, loaded or not.
inline int32_t MeshLoadDone = 0;
inline std::vector<std::string> PendingMeshFiles;
inline std::string MegaMeshPath;
inline bool MeshRegistryReady = false;
