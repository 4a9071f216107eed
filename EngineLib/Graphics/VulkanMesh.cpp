/*
 * Reads text mesh files into vertex, triangle and skeleton lists, builds four primitive meshes in
 * code, and keeps them all in a table of slots that a list file mirrors on disk. InitBuiltInMeshes
 * comes first: it builds the primitives, queues the free slots and marks the table ready.
 * LoadMegaMesh then assigns the listed slots and queues them for loading, and files the list does
 * not name go through LoadFile into free slots. A mesh file is read by ReadLines, judged by
 * Problem and emptied by Refuse when it is bad, and Draw skips a slot without triangles or
 * buffers.
 */
#include "EngineLib/Graphics/VulkanMesh.h"

#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Graphics/AssetListFile.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/VulkanDevice.h"
#include "EngineLib/Graphics/VulkanUtil.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/FilePath.h"
#include "Platform/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// Whether the stream's last byte is no line end (the file was cut inside a line); the position is kept.
bool EndsInsideALine(std::istream &in) {
    const std::streampos here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    bool cut = false;
    // An empty file has no last byte and counts as not cut; Problem then reports it as holding no
    // vertex.
    if (size > 0) {
        in.seekg(size - 1);
        cut = in.get() != '\n';
    }
    in.clear();
    in.seekg(here);
    return cut;
}

// Whether the file holds bytes that no text file has (a NUL or another control character than the blanks and line
// ends): such a file is not a mesh file at all, whatever else it seems to be. The first 64 KiB tell.
bool HoldsBinary(std::istream &in) {
    const std::streampos here = in.tellg();
    char buffer[65536];
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    // A file shorter than the buffer sets the fail bit when it is read. Without the clear, seekg
    // would do nothing and ReadLines would find no line at all.
    in.clear();
    in.seekg(here);
    for (std::streamsize i = 0; i < got; ++i) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below
        // 0x20 and make any UTF-8 text look binary.
        const auto c = static_cast<unsigned char>(buffer[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
            return true;
        }
    }
    return false;
}

// A mesh with a problem is no mesh: one message names the file, and nothing of it stays to be drawn. True when
// there is no problem.
bool Refuse(VulkanMesh &mesh, const std::string &problem, const std::string &path) {
    if (problem.empty()) {
        return true;
    }
    Output::Stream() << "Mesh " << path << ": " << problem << "; it is not drawn" << std::endl;
    ErrorLog::NoteDamagedFile("mesh " + path + ": " + problem);
    // Only the lists in memory are emptied; the GPU buffers are left to FreeBuffers. With no
    // indices, Draw returns early for this mesh whatever its buffers hold.
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.animationFrames.clear();
    mesh.bindMatrices.clear();
    mesh.bones.clear();
    mesh.relativeBindPoses.clear();
    mesh.boundingRadius = 0.0f;
    return false;
}

// What the reader learnt of the mesh list, for the write-back.
AssetListFile &MeshList() {
    // Made on first use and shared by LoadMegaMesh, which records what became of each line, and
    // SaveMegaMesh, which asks it whether it may write and which lines to keep.
    static AssetListFile list("MegaMesh.mgm");
    return list;
}

constexpr float kPi = 3.1415927f;
// The uid of a mesh outside the table. A mesh in the table has its slot number as uid.
constexpr uint64_t kNoUid = 0xFFFFFFFFFFFFFFFFull;

// The text after the last '/' or '\'; the whole text without either.
std::string FileNameOf(const std::string &path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The 16 values are taken row by row: value 7 goes to row 1, column 3.
Matrix4x4 MatrixOf(const float *values) {
    Matrix4x4 matrix;
    for (int i = 0; i < 16; ++i) {
        matrix.m[i / 4][i % 4] = values[i];
    }
    return matrix;
}

// Bone ids and weights start at 0, so a vertex is unskinned until ReadLines fills them in. The
// colour is not set here; ReadLines sets it for vertices from a file.
Vertex MakeVertex(const Vector3D &position, const Vector3D &normal, float u, float v, const Vector3D &tangent) {
    Vertex vertex;
    vertex.position[0] = position.x;
    vertex.position[1] = position.y;
    vertex.position[2] = position.z;
    vertex.normal[0] = normal.x;
    vertex.normal[1] = normal.y;
    vertex.normal[2] = normal.z;
    vertex.uv[0] = u;
    vertex.uv[1] = v;
    vertex.tangent[0] = tangent.x;
    vertex.tangent[1] = tangent.y;
    vertex.tangent[2] = tangent.z;
    for (int i = 0; i < 4; ++i) {
        vertex.boneIds[i] = 0.0f;
        vertex.boneWeights[i] = 0.0f;
    }
    return vertex;
}

} // namespace

VulkanMesh::VulkanMesh() : StaticAsset(kNoUid, AssetType::Mesh, "0") {}

// Fills only the lists in memory and what is computed from them; unlike Reload it does not call
// Upload. ReadLines appends, so the mesh must be empty before the call.
bool VulkanMesh::Load() {
    if (fullPath_.find(".boi") == std::string::npos) {
        Output::Stream() << "Invalid path to mesh: " << fullPath_ << std::endl;
        return false;
    }
    std::ifstream in(platform::ToOsPath(fullPath_));
    if (!in.is_open()) {
        Output::Stream() << "Mesh does not exist: " << fullPath_ << std::endl;
        return false;
    }
    if (HoldsBinary(in)) {
        Refuse(*this, "it is not a mesh file: it holds bytes that no text file has", fullPath_);
        return false;
    }
    // Found out before the lines are read, but judged only afterwards in Problem, where a value
    // that is not finite is reported ahead of the cut.
    const bool cut = EndsInsideALine(in);
    ReadLines(in, fullPath_);
    if (!Refuse(*this, Problem(cut), fullPath_)) {
        return false;
    }
    ComputeBounds();
    ComputeInverseBindPoses();
    return true;
}

// A file that cannot be opened leaves the mesh as it was. Once the file is open the old contents
// go, so a file that is then refused leaves the mesh empty instead of showing its former shape.
void VulkanMesh::Reload(const std::string &path) {
    std::ifstream in(platform::ToOsPath(path));
    if (!in.is_open()) {
        Output::Stream() << "Mesh does not exist: " << path << std::endl;
        return;
    }
    FreeBuffers();
    animationFrames.clear();
    // FreeBuffers does not clear the bind matrices. ReadLines only resizes them, so old matrices
    // would otherwise survive wherever the new file gives none.
    bindMatrices.clear();
    if (HoldsBinary(in)) {
        Refuse(*this, "it is not a mesh file: it holds bytes that no text file has", path);
        return;
    }
    const bool cut = EndsInsideALine(in);
    ReadLines(in, path);
    if (!Refuse(*this, Problem(cut), path)) {
        return;
    }
    ComputeBounds();
    Upload();
    ComputeInverseBindPoses();
}

// Returns the first problem found, or an empty text, which Refuse takes as a good mesh. It must
// run after ReadLines, since it judges the lists as they stand once bad triangles are dropped: a
// file whose triangles all pointed past its vertices is reported as having no triangle.
std::string VulkanMesh::Problem(bool cutShort) const {
    for (size_t v = 0; v < vertices.size(); ++v) {
        const Vertex &vertex = vertices[v];
        // Bone ids are not in this table because ReadLines has already forced them into range, NaN
        // included. Each entry of counts is the length of the array at the same place in values.
        const float *values[] = {vertex.position, vertex.normal,  vertex.uv,
                                 vertex.colour,   vertex.tangent, vertex.boneWeights};
        const size_t counts[] = {3, 3, 2, 4, 3, 4};
        for (size_t field = 0; field < 6; ++field) {
            for (size_t i = 0; i < counts[field]; ++i) {
                if (!std::isfinite(values[field][i])) {
                    return "vertex " + std::to_string(v) + " holds a value that is not a finite number";
                }
            }
        }
    }
    for (const Matrix4x4 &matrix : bindMatrices) {
        for (const auto &row : matrix.m) {
            for (const float value : row) {
                if (!std::isfinite(value)) {
                    return "a bone matrix holds a value that is not a finite number";
                }
            }
        }
    }
    if (cutShort) {
        return "the file ends inside a line: it is cut short";
    }
    if (vertices.empty()) {
        return "the file holds no vertex";
    }
    if (indices.empty()) {
        return "the file holds " + std::to_string(vertices.size()) + " vertices and no triangle";
    }
    return {};
}

// Works in two stages. Until a positive BONE_COUNT arrives, lines are vertices or triangles; after
// it, they are bone or matrix lines, and no further vertex or triangle is taken. A line that fits
// no form of its stage is passed over. Triangles and bone ids are checked after the loop, when the
// number of vertices and bones is final.
void VulkanMesh::ReadLines(std::istream &in, const std::string &source) {
    int32_t boneCount = 0;
    bool skeleton = false;
    bool animated = false;
    int32_t counter = 0;
    std::vector<Matrix4x4> frame;
    std::string line;
    // Whole lines are read, however long, so a long line never arrives as several lines of stray numbers.
    while (platform::GetLine(in, line)) {
        const char *text = line.c_str();
        float f[22];
        if (!skeleton) {
            // Vertex forms are tried before triangles, because a vertex line that begins with
            // three whole numbers, such as 1 0 0, would also match the triangle form. A line of 15
            // to 21 numbers passes as the 14-number form, without skinning.
            if (std::sscanf(text, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", &f[0], &f[1],
                            &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11], &f[12], &f[13],
                            &f[14], &f[15], &f[16], &f[17], &f[18], &f[19], &f[20], &f[21]) == 22 ||
                std::sscanf(text, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5],
                            &f[6], &f[7], &f[8], &f[9], &f[10], &f[11], &f[12], &f[13]) == 14) {
                const bool skinned =
                    std::sscanf(text,
                                "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f "
                                "%f %f %f",
                                &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11],
                                &f[12], &f[13], &f[14], &f[15], &f[16], &f[17], &f[18], &f[19], &f[20], &f[21]) == 22;
                // The order in the line is position (0 to 2), normal (3 to 5), uv (6, 7), colour
                // (8 to 10) and tangent (11 to 13). A skinned line goes on with four bone ids (14
                // to 17) and their four weights (18 to 21).
                Vertex vertex = MakeVertex({f[0], f[1], f[2]}, {f[3], f[4], f[5]}, f[6], f[7], {f[11], f[12], f[13]});
                vertex.colour[0] = f[8];
                vertex.colour[1] = f[9];
                vertex.colour[2] = f[10];
                vertex.colour[3] = 1.0f;
                if (skinned) {
                    for (int i = 0; i < 4; ++i) {
                        vertex.boneIds[i] = f[14 + i];
                        vertex.boneWeights[i] = f[18 + i];
                    }
                }
                vertices.push_back(vertex);
                continue;
            }
            int a = 0;
            int b = 0;
            int c = 0;
            if (std::sscanf(text, "%d %d %d", &a, &b, &c) == 3) {
                // A negative number turns into a huge unsigned one, -1 into 4294967295, so the
                // check after the loop drops its triangle with the others that point past the
                // vertex list.
                indices.push_back(static_cast<uint32_t>(a));
                indices.push_back(static_cast<uint32_t>(b));
                indices.push_back(static_cast<uint32_t>(c));
                continue;
            }
            int count = 0;
            if (std::sscanf(text, "BONE_COUNT %d", &count) == 1) {
                if (count < 0) {
                    Output::Stream() << "Mesh " << source << ": negative bone count ignored" << std::endl;
                    continue;
                }
                // Refused before anything is resized, so a damaged count cannot ask for a huge
                // allocation. The file then goes on as a mesh without a skeleton.
                if (count > kMaxBones) {
                    Output::Stream() << "Mesh " << source << ": bone count " << count << " above " << kMaxBones
                                     << " ignored" << std::endl;
                    continue;
                }
                boneCount = count;
                bones.resize(static_cast<size_t>(count));
                bindMatrices.resize(static_cast<size_t>(count));
                counter = 0;
                // A count of 0 keeps the reader in the first stage, so vertices and triangles may
                // still follow.
                skeleton = count > 0;
                frame.assign(static_cast<size_t>(count), Matrix4x4());
            }
            continue;
        }

        int flag = 0;
        if (std::sscanf(text, " HAS_ANIMATIONS %d", &flag) == 1) {
            animated = flag != 0;
            // The counter starts over because the matrices mean something else from here on:
            // before this line they are bind matrices, one per bone, and after a nonzero flag they
            // are animation frames.
            counter = 0;
            continue;
        }
        float matrix[16];
        // One byte more than the 127 characters the scan below may store, for the terminating
        // zero.
        char name[128] = {};
        int reference = 0;
        float offset[3];
        bool isBone = false;
        // A plain matrix line is tried first. A bone line normally fails at its name, and the
        // second form then reads all 21 fields: name, reference, three offsets and 16 matrix
        // values, which overwrite whatever the first try left in matrix.
        if (std::sscanf(text, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", &matrix[0], &matrix[1], &matrix[2],
                        &matrix[3], &matrix[4], &matrix[5], &matrix[6], &matrix[7], &matrix[8], &matrix[9], &matrix[10],
                        &matrix[11], &matrix[12], &matrix[13], &matrix[14], &matrix[15]) != 16) {
            if (std::sscanf(text, "%127s %d %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", name, &reference,
                            &offset[0], &offset[1], &offset[2], &matrix[0], &matrix[1], &matrix[2], &matrix[3],
                            &matrix[4], &matrix[5], &matrix[6], &matrix[7], &matrix[8], &matrix[9], &matrix[10],
                            &matrix[11], &matrix[12], &matrix[13], &matrix[14], &matrix[15]) != 21) {
                continue;
            }
            isBone = true;
        }
        if (counter >= boneCount) {
            // Only a non-animated run can pass the bone count: the frame counter wraps at it.
            Output::Stream() << "Mesh " << source << ": " << (isBone ? "bone" : "matrix")
                             << " line past the bone count ignored" << std::endl;
            continue;
        }
        const size_t k = static_cast<size_t>(counter);
        if (isBone) {
            MeshBone &bone = bones[k];
            bone.name = name;
            bone.referenceIndex = reference;
            if (reference < 0 || reference >= boneCount) {
                Output::Stream() << "Mesh " << source << ": bone " << name << " refers to bone " << reference
                                 << " outside the skeleton; it refers to itself instead" << std::endl;
                // The reference is later used as an index into the bind matrices. A bone that
                // refers to itself is skipped in ComputeInverseBindPoses and keeps the default
                // matrix there.
                bone.referenceIndex = counter;
            }
            bone.offset = {offset[0], offset[1], offset[2]};
        }
        if (!animated) {
            bindMatrices[k] = MatrixOf(matrix);
            ++counter;
        } else {
            frame[k] = MatrixOf(matrix);
            // A frame is stored only when every bone has its matrix. With 2 bones, four matrix
            // lines give two frames, and a fifth line alone would add none.
            if (++counter == boneCount) {
                animationFrames.push_back(frame);
                counter = 0;
            }
        }
    }

    // Triangles must stay inside the vertex list: a draw would read past the vertex buffer otherwise.
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    size_t dropped = 0;
    // A triangle is kept or dropped whole, so the list stays a multiple of three. With 4 vertices
    // the triangle 0 1 4 goes, because 3 is the last valid index.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] < vertices.size() && indices[t + 1] < vertices.size() && indices[t + 2] < vertices.size()) {
            kept.insert(kept.end(), {indices[t], indices[t + 1], indices[t + 2]});
        } else {
            ++dropped;
        }
    }
    if (dropped > 0) {
        Output::Stream() << "Mesh " << source << ": " << dropped << " triangles past the vertex list dropped"
                         << std::endl;
    }
    indices.swap(kept);

    // Skinning reads one matrix per bone id: ids are kept inside the skeleton (bone 0 for a mesh without one).
    const float highest = static_cast<float>(std::max<int32_t>(boneCount - 1, 0));
    size_t clamped = 0;
    for (Vertex &vertex : vertices) {
        for (float &id : vertex.boneIds) {
            // Written as a negated range so that NaN, for which every comparison is false, is
            // caught too. With 3 bones the highest id is 2: an id of 5 becomes 2, while -1 and NaN
            // become 0.
            if (!(id >= 0.0f && id <= highest)) {
                id = std::isnan(id) || id < 0.0f ? 0.0f : highest;
                ++clamped;
            }
        }
    }
    if (clamped > 0) {
        Output::Stream() << "Mesh " << source << ": " << clamped << " bone ids outside the skeleton clamped"
                         << std::endl;
    }
}

// Empties the lists in memory as well as the GPU buffers, so the mesh has to be read or built
// again before another Upload.
void VulkanMesh::FreeBuffers() {
    vertices.clear();
    indices.clear();
    animationFrames.clear();
    vertexBuffer.Destroy();
    indexBuffer.Destroy();
}

// Does nothing without a device, so meshes can be read and built before one exists. Both old
// buffers are destroyed first, so a repeated call replaces them.
void VulkanMesh::Upload() {
    if (VulkanDevice::Device == VK_NULL_HANDLE) {
        return;
    }
    vertexBuffer.Destroy();
    indexBuffer.Destroy();
    vertexBuffer.UploadVertices(vertices);
    indexBuffer.UploadIndices(indices);
}

// The radius of a sphere around the mesh's origin, not around its middle, that holds every vertex,
// scaled by 0.01. A quad corner at (50, 50, 0) lies 70.71 away, which gives 0.7071. A mesh without
// vertices gets 0.
void VulkanMesh::ComputeBounds() {
    float largest = 0.0f;
    for (const Vertex &vertex : vertices) {
        const float x = vertex.position[0];
        const float y = vertex.position[1];
        const float z = vertex.position[2];
        largest = std::max(largest, std::sqrt(x * x + y * y + z * z));
    }
    boundingRadius = largest * 0.01f;
}

// For a bone i with reference r, stores bind matrix r times the inverse of bind matrix i. It needs
// the bones and bind matrices of the finished read, so it runs after ReadLines.
void VulkanMesh::ComputeInverseBindPoses() {
    relativeBindPoses.assign(bindMatrices.size(), Matrix4x4());
    for (size_t i = 0; i < bindMatrices.size(); ++i) {
        const size_t r = i < bones.size() ? static_cast<size_t>(bones[i].referenceIndex) : i;
        // A bone that refers to itself has nothing to be relative to and keeps the default matrix.
        // The range test keeps bindMatrices[r] inside the list.
        if (r == i || r >= bindMatrices.size()) {
            continue;
        }
        relativeBindPoses[i] = bindMatrices[r] * bindMatrices[i].Inverse();
    }
}

// Makes one object per bone in the order of the bones, so that an object's place in the list is
// its bone index. Does nothing without bones or without a parent.
void VulkanMesh::CreateBoneObjects(Transform *parent) {
    if (bones.empty() || parent == nullptr) {
        return;
    }
    Transform *sceneRoot = SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->rootTransform_ : nullptr;
    std::vector<GameObject *> objects;
    objects.reserve(bones.size());
    for (const MeshBone &bone : bones) {
        GameObject *object = MemoryPool::New<GameObject>(bone.name, Vector3D(0.0f, 0.0f, 0.0f),
                                                         Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        if (sceneRoot != nullptr) {
            // With a current scene, each object is first added under its root; the second loop
            // then adds it to its place under the parent or the first bone object.
            sceneRoot->AddChild(&object->transform_);
        }
        objects.push_back(object);
    }
    // A flat set: the first bone object under the parent, every other directly under the first.
    for (size_t i = 0; i < objects.size(); ++i) {
        Transform &transform = objects[i]->transform_;
        (i == 0 ? parent : &objects[0]->transform_)->AddChild(&transform);
        transform.RebuildLocalMatrices();
        // Offsets are scaled by 0.01 here, the same factor that ComputeBounds applies to vertex
        // distances.
        transform.SetPosition(bones[i].offset * 0.01f);
        objects[i]->AddComponent<BoneAttachment>(static_cast<int32_t>(i));
    }
    // Overwrites the offset the loop gave the first object: it sits exactly on the parent, without
    // a rotation of its own.
    objects[0]->transform_.SetLocalPosition(Vector3D(0.0f, 0.0f, 0.0f));
    objects[0]->transform_.SetLocalRotation(Vector3D(0.0f, 0.0f, 0.0f));
}

// Finds for each triangle the direction in which u grows, adds it to the three corners and finally
// divides by the number of triangles added. Corners must come in with a zero tangent, as the sums
// start from what is there, and every index must be inside the vertex list. The result is not
// normalised: an upright 100-unit cube face whose u runs from 0 to 1 gets (100, 0, 0).
void VulkanMesh::ComputeTangents(std::vector<Vertex> &vertices, const std::vector<uint32_t> &indices) {
    std::vector<int32_t> counters(vertices.size(), 0);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vertex &v0 = vertices[indices[t]];
        Vertex &v1 = vertices[indices[t + 1]];
        Vertex &v2 = vertices[indices[t + 2]];
        float e1[3];
        float e2[3];
        for (int c = 0; c < 3; ++c) {
            e1[c] = v1.position[c] - v0.position[c];
            e2[c] = v2.position[c] - v0.position[c];
        }
        const float du1 = v1.uv[0] - v0.uv[0];
        const float dv1 = v1.uv[1] - v0.uv[1];
        const float du2 = v2.uv[0] - v0.uv[0];
        const float dv2 = v2.uv[1] - v0.uv[1];
        // The determinant of the two uv edges. Near 0 the uv corners lie on a line or a point, no
        // direction of u exists and the division below would blow up, so the triangle adds nothing
        // and is not counted.
        const float d = du1 * dv2 - du2 * dv1;
        if (d > -0.0001f && d < 0.0001f) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const float tangent = (dv2 * e1[c] - dv1 * e2[c]) / d;
            v0.tangent[c] += tangent;
            v1.tangent[c] += tangent;
            v2.tangent[c] += tangent;
        }
        ++counters[indices[t]];
        ++counters[indices[t + 1]];
        ++counters[indices[t + 2]];
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        // A vertex that no counted triangle touched keeps its tangent; dividing by 0 would turn it
        // into NaN.
        if (counters[i] != 0) {
            for (float &c : vertices[i].tangent) {
                c /= static_cast<float>(counters[i]);
            }
        }
    }
}

// Appends to the lists and uses fixed indices 0 to 3, so the mesh must be empty, which
// InitBuiltInMeshes sees to.
void VulkanMesh::BuildQuad() {
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // Row i runs downward and column j to the right: corner 0 is (-50, 50), 1 is (50, 50),
            // 2 is (-50, -50) and 3 is (50, -50). The uv is (j, i), so v grows downward.
            vertices.push_back(
                MakeVertex({(static_cast<float>(j) - 0.5f) * 100.0f, (0.5f - static_cast<float>(i)) * 100.0f, 0.0f},
                           {0.0f, 0.0f, -1.0f}, static_cast<float>(j), static_cast<float>(i), {0.0f, 1.0f, 0.0f}));
        }
    }
    indices.insert(indices.end(), {2, 1, 0, 2, 3, 1});
    Upload();
    ComputeBounds();
}

// Turns one face at z = -50 into six, which gives 24 vertices and 36 indices. Corners are not
// shared between faces, so each face keeps its own flat normal and its full uv range.
void VulkanMesh::BuildCube() {
    std::vector<Vertex> face;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            face.push_back(
                MakeVertex({(static_cast<float>(j) - 0.5f) * 100.0f, (0.5f - static_cast<float>(i)) * 100.0f, -50.0f},
                           {0.0f, 0.0f, -1.0f}, static_cast<float>(j), static_cast<float>(i), {}));
        }
    }
    // The first four turn the face about the y axis for the sides, the last two about the x axis
    // for the remaining two faces.
    const Matrix4x4 rotations[6] = {Matrix4x4(),
                                    Matrix4x4::FromEuler({0.0f, 90.0f, 0.0f}),
                                    Matrix4x4::FromEuler({0.0f, 180.0f, 0.0f}),
                                    Matrix4x4::FromEuler({0.0f, 270.0f, 0.0f}),
                                    Matrix4x4::FromEuler({90.0f, 0.0f, 0.0f}),
                                    Matrix4x4::FromEuler({270.0f, 0.0f, 0.0f})};
    for (uint32_t f = 0; f < 6; ++f) {
        for (const Vertex &corner : face) {
            Vertex vertex = corner;
            const Vector3D p =
                rotations[f].TransformPoint({corner.position[0], corner.position[1], corner.position[2]});
            const Vector3D n = rotations[f].TransformDirection({corner.normal[0], corner.normal[1], corner.normal[2]});
            vertex.position[0] = p.x;
            vertex.position[1] = p.y;
            vertex.position[2] = p.z;
            vertex.normal[0] = n.x;
            vertex.normal[1] = n.y;
            vertex.normal[2] = n.z;
            vertices.push_back(vertex);
        }
        // Each face owns four consecutive vertices: face 2 uses 8 to 11. A rotation keeps the
        // winding, so the quad's index pattern serves all six.
        indices.insert(indices.end(), {4 * f + 2, 4 * f + 1, 4 * f, 4 * f + 2, 4 * f + 3, 4 * f + 1});
    }
    // Runs after the rotation, since tangents follow from the final positions.
    ComputeTangents(vertices, indices);
    Upload();
    ComputeBounds();
}

// A grid of 13 rows from the top pole to the bottom one and 13 columns around, with radius 50. The
// last column lies where the first does but has u = 12 instead of 0, so the texture runs on up to
// the seam instead of jumping back across the last strip.
void VulkanMesh::BuildSphere() {
    constexpr int kRows = 13;
    constexpr int kColumns = 13;
    for (int i = 0; i < kRows; ++i) {
        const float latitude = kPi / 2.0f - (static_cast<float>(i) / 12.0f) * kPi;
        for (int j = 0; j < kColumns; ++j) {
            const float longitude = (static_cast<float>(j) / 12.0f) * 2.0f * kPi;
            const Vector3D p{50.0f * std::cos(latitude) * std::sin(longitude), 50.0f * std::sin(latitude),
                             50.0f * std::cos(latitude) * std::cos(longitude)};
            const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            const Vector3D n = length > 0.0f ? Vector3D{p.x / length, p.y / length, p.z / length} : Vector3D{};
            vertices.push_back(MakeVertex(p, n, static_cast<float>(j), static_cast<float>(i), {}));
        }
    }
    for (uint32_t r = 1; r < 13; ++r) {
        for (uint32_t j = 0; j < 12; ++j) {
            const uint32_t k1 = 13 * (r - 1) + j;
            const uint32_t k2 = 13 * r + j;
            // In the first band k1 and k1 + 1 are both at the top pole, and in the last band k2
            // and k2 + 1 are both at the bottom one, so the triangle using that edge would have no
            // area. That leaves 12 x 22 = 264 triangles.
            if (r != 1) {
                indices.insert(indices.end(), {k1, k1 + 1, k2});
            }
            if (r != 12) {
                indices.insert(indices.end(), {k1 + 1, k2 + 1, k2});
            }
        }
    }
    ComputeTangents(vertices, indices);
    Upload();
    ComputeBounds();
}

// Appends a cone with its tip at the origin that opens along -z. It touches only the two lists it
// is given, and since every index is counted from first, they may already hold other geometry.
void VulkanMesh::BuildConeGeometry(std::vector<Vertex> &vertices, std::vector<uint32_t> &indices, float length,
                                   float halfAngleDegrees) {
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    vertices.push_back(MakeVertex({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f, {}));
    const Vector3D base{-0.0f, -0.0f, -1.0f * length * 100.0f};
    vertices.push_back(MakeVertex(base, {-0.0f, -0.0f, -1.0f}, 0.0f, 0.0f, {}));
    // With length 1 and a half angle of 45 degrees the tangent is 1, so the radius is 100 and the
    // base lies at z = -100.
    const float radius = std::tan(halfAngleDegrees * kPi / 180.0f) * length * 100.0f;
    float angle = 0.0f;
    for (int k = 0; k <= 16; ++k) {
        const float x = radius * std::cos(angle);
        const float y = radius * std::sin(angle);
        vertices.push_back(MakeVertex({x + base.x, y + base.y, base.z}, {x, y, 0.0f}, 0.0f, 0.0f, {}));
        // A sixteenth of a full turn in radians.
        angle += 0.3926991f;
    }
    for (uint32_t k = 0; k < 16; ++k) {
        // The remainder closes the ring: for k = 15 the next rim vertex is first + 2 again. The 2
        // steps over the tip and the centre of the base.
        indices.insert(indices.end(), {first, first + ((k + 1) % 16) + 2, first + k + 2});
    }
    for (uint32_t k = 0; k < 16; ++k) {
        // The rim vertices come in the opposite order to the side triangles, so that the base
        // faces away from the tip.
        indices.insert(indices.end(), {first + 1, first + k + 2, first + ((k + 1) % 16) + 2});
    }
}

void VulkanMesh::BuildCone(float length, float halfAngleDegrees) {
    BuildConeGeometry(vertices, indices, length, halfAngleDegrees);
    Upload();
    ComputeBounds();
}

void VulkanMesh::Draw(VkCommandBuffer commandBuffer, int32_t slot, uint32_t instanceCount) {
    // As an unsigned number a negative slot becomes huge, so one comparison refuses both ends: -1
    // means no mesh and draws nothing.
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(kSlotCount)) {
        return;
    }
    VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
    // Covers slots that are free, refused or still waiting to be loaded; binding a null buffer
    // would be an invalid call.
    if (mesh.indices.empty() || mesh.vertexBuffer.buffer == VK_NULL_HANDLE ||
        mesh.indexBuffer.buffer == VK_NULL_HANDLE) {
        return;
    }
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &mesh.vertexBuffer.buffer, &offset);
    vkCmdBindIndexBuffer(commandBuffer, mesh.indexBuffer.buffer, 0, VK_INDEX_TYPE_UINT32);
    vkCmdDrawIndexed(commandBuffer, static_cast<uint32_t>(mesh.indices.size()), instanceCount, 0, 0, 0);
}

// Prepares the table for a renderer start. It must run before LoadMegaMesh and, for the primitives
// to reach the GPU, after the device exists. The four built-in slots have to be consecutive in the
// order quad, cube, sphere, cone, as the loops and the name lookup count through them.
void VulkanMesh::InitBuiltInMeshes() {
    MeshFreeSlots.clear();
    for (int32_t slot = 0; slot < kListedSlots; ++slot) {
        if (slot < kQuadSlot || slot > kConeSlot) {
            // Free slots are queued in rising order and LoadFile takes from the front, so the
            // lowest one is filled first.
            MeshFreeSlots.push_back(slot);
        }
    }
    // Each renderer start builds them afresh: the builders append to empty lists.
    for (int32_t slot = kQuadSlot; slot <= kConeSlot; ++slot) {
        // Destroys the old GPU buffers before the assignment overwrites the handles to them.
        MeshSlots[static_cast<size_t>(slot)].FreeBuffers();
        MeshSlots[static_cast<size_t>(slot)] = VulkanMesh();
    }
    MeshSlots[kQuadSlot].BuildQuad();
    MeshSlots[kCubeSlot].BuildCube();
    MeshSlots[kSphereSlot].BuildSphere();
    MeshSlots[kConeSlot].BuildCone(1.0f, 45.0f);
    NoneMesh.slotIndex = -1;
    NoneMesh.name_ = "None";
    NoneMesh.uid_ = kNoUid;
    const char *names[4] = {"Quad", "Cube", "Sphere", "Cone"};
    for (int32_t slot = kQuadSlot; slot <= kConeSlot; ++slot) {
        VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
        mesh.slotIndex = slot;
        mesh.SetName(names[slot - kQuadSlot]);
        mesh.uid_ = static_cast<uint64_t>(slot);
    }
    // Set last: from now on LoadFiles loads at once instead of keeping the paths for later.
    MeshRegistryReady = true;
}

// Reads the list, gives every listed slot its path and queues it for loading, then loads the
// waiting files the list does not name. Returns false when no list could be used; the waiting
// files are then still loaded into the free slots from the start-up. InitBuiltInMeshes must have
// run, or LoadFiles would leave the waiting paths unloaded and the clear after it would lose them.
bool VulkanMesh::LoadMegaMesh(const std::string &path) {
    AssetListFile &list = MeshList();
    bool opened = false;
    if (path.find(".mgm") == std::string::npos) {
        Output::Stream() << "Invalid path to mega mesh" << std::endl;
        list.Refused();
    } else {
        switch (list.Open(path)) {
        case AssetListFile::State::Missing:
            Output::Stream() << "Mega mesh does not exist" << std::endl;
            break;
        case AssetListFile::State::Read:
            opened = true;
            break;
        default:
            break; // the list has said what is wrong; the free slots stay as the start-up made them
        }
    }
    if (!opened) {
        LoadFiles(PendingMeshFiles);
        PendingMeshFiles.clear();
        return false;
    }

    // The start-up's queue comes back if the file turns out to hold no line of the list.
    const std::deque<int32_t> startFree = MeshFreeSlots;
    MeshFreeSlots.clear();
    MeshLoadQueue.clear();
    std::vector<int32_t> listedSlots;
    std::vector<std::string> listedPaths;
    // The mesh files that lines kept as they are (damaged or not of the list's forms) still name: such a line is
    // usually a typo in an entry, and the mesh it names must not be filed into a second slot, which the list would
    // name besides the mended line once the typo is fixed.
    std::vector<std::pair<std::size_t, std::string>> namedByKeptLines;
    const auto noteNamedFile = [&namedByKeptLines, &line = list](std::size_t index) {
        const std::string &text = line.Line(index);
        const std::size_t at = text.find("$(PROJECT)");
        if (at == std::string::npos) {
            return;
        }
        // The marker $(PROJECT) is 10 characters long, so this is the path behind it. Trailing
        // blanks are cut so that it can equal a waiting path exactly.
        std::string relative = text.substr(at + 10);
        while (!relative.empty() && (relative.back() == ' ' || relative.back() == '\t')) {
            relative.pop_back();
        }
        if (!relative.empty()) {
            namedByKeptLines.emplace_back(index, AssetRoot + relative);
        }
    };
    for (std::size_t index = 0; index < list.LineCount(); ++index) {
        const std::string &line = list.Line(index);
        int slot = 0;
        int value = 0;
        // Holds the 256 characters the scan may store and the terminating zero.
        char relative[257] = {};
        const bool freeLine = std::sscanf(line.c_str(), "%d : %d", &slot, &value) == 2;
        // A path line cannot pass as a free line: after the colon the first form wants a number
        // and meets the $ sign.
        const bool listedLine =
            !freeLine && std::sscanf(line.c_str(), "%d : $(PROJECT)%256[^\n]", &slot, relative) == 2;
        if (!freeLine && !listedLine) {
            // A line that at least starts with a valid slot number is recorded as the damaged
            // entry of that slot; other text is kept without a slot.
            if (std::sscanf(line.c_str(), "%d", &slot) == 1 && slot >= 0 && slot < kListedSlots) {
                list.Damaged(index, slot);
            } else {
                list.Kept(index, "is no line of the list");
            }
            noteNamedFile(index);
            continue;
        }
        // The writer only produces slots 0 to 299; any other number would index outside the table.
        if (slot < 0 || slot >= kListedSlots) {
            Output::Stream() << "Mega mesh slot " << slot << " outside 0 to 299 ignored" << std::endl;
            list.Kept(index, "names a slot outside 0 to 299");
            noteNamedFile(index);
            continue;
        }
        const bool builtIn = slot >= kQuadSlot && slot <= kConeSlot;
        if (freeLine) {
            list.Took(index, slot, std::to_string(slot) + " : 0");
            // Built-in slots are written as free lines too. Queuing one would let a loaded file
            // take the place of a primitive.
            if (!builtIn) {
                MeshFreeSlots.push_back(slot);
            }
            continue;
        }
        if (builtIn) {
            Output::Stream() << "Mega mesh path for built-in slot " << slot << " ignored" << std::endl;
            list.Kept(index, "names a built-in slot");
            noteNamedFile(index);
            continue;
        }
        // The text has the form SaveMegaMesh builds for this slot. Slot and path are only
        // collected here and reach the table after FinishRead, so an unreadable list changes no
        // mesh.
        list.Took(index, slot, std::to_string(slot) + " : $(PROJECT)" + relative);
        listedSlots.push_back(slot);
        listedPaths.push_back(AssetRoot + relative);
    }
    list.FinishRead();
    if (list.state() == AssetListFile::State::Unreadable) {
        MeshFreeSlots = startFree;
        LoadFiles(PendingMeshFiles);
        PendingMeshFiles.clear();
        return false;
    }
    for (const auto &[index, named] : namedByKeptLines) {
        const auto pending = std::find(PendingMeshFiles.begin(), PendingMeshFiles.end(), named);
        // A path that a good line also lists stays for the loop below, which takes it off the
        // waiting files itself.
        if (pending != PendingMeshFiles.end() &&
            std::find(listedPaths.begin(), listedPaths.end(), named) == listedPaths.end()) {
            PendingMeshFiles.erase(pending);
            Output::Stream() << "The mesh " << platform::ToOsPath(named).generic_string() << " is named by line "
                             << index + 1 << " of " << platform::ToOsPath(path).generic_string()
                             << ", which is kept as it is: the mesh is not filed into another slot" << std::endl;
        }
    }
    for (std::size_t i = 0; i < listedSlots.size(); ++i) {
        const int32_t slot = listedSlots[i];
        const std::string &full = listedPaths[i];
        VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
        mesh.slotIndex = slot;
        mesh.filePath = full;
        mesh.SetFilePath(full);
        mesh.uid_ = static_cast<uint64_t>(slot);
        const auto pending = std::find(PendingMeshFiles.begin(), PendingMeshFiles.end(), full);
        // The file is loaded from its listed slot through the queue, so LoadFiles must not take it
        // up as well.
        if (pending != PendingMeshFiles.end()) {
            PendingMeshFiles.erase(pending);
        }
        MeshLoadQueue.push_back(slot);
        ++MeshLoadTotal;
    }
    // Set after the listed slots are filled and before the waiting files are loaded: LoadFile
    // saves the list to this path, and a slot without its path yet would be written as free.
    MegaMeshPath = path;
    LoadFiles(PendingMeshFiles);
    PendingMeshFiles.clear();
    return true;
}

// Writes one line for each of the slots 0 to 299, free or not, and the kept lines after them. A
// path without .mgm gets it appended, so meshes becomes meshes.mgm.
void VulkanMesh::SaveMegaMesh(const std::string &path) {
    const AssetListFile &list = MeshList();
    if (!list.MayWrite()) {
        return; // a list that could not be read is left as it is
    }
    const std::string target = path.find(".mgm") == std::string::npos ? path + ".mgm" : path;
    std::string text;
    for (int32_t slot = 0; slot < kListedSlots; ++slot) {
        const VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
        if (mesh.slotIndex < 0 || mesh.filePath == "0") {
            text += list.LineFor(slot, std::to_string(slot) + " : 0", true) + "\n";
            continue;
        }
        std::string relative = mesh.filePath;
        // Searching for an empty root would succeed at position 0 and put the marker in front of
        // every path, so an empty root replaces nothing.
        const size_t root = AssetRoot.empty() ? std::string::npos : relative.find(AssetRoot);
        if (root != std::string::npos) {
            relative.replace(root, AssetRoot.size(), "$(PROJECT)");
        }
        text += list.LineFor(slot, std::to_string(slot) + " : " + relative, false) + "\n";
    }
    text += list.KeptLines();
    platform::WriteCrLfFile(platform::ToOsPath(target), text);
}

// Before the table is ready the paths only replace the waiting list; LoadMegaMesh passes them on
// later. It hands over PendingMeshFiles itself, so the loop runs on a copy and the waiting list is
// never assigned to itself.
void VulkanMesh::LoadFiles(const std::vector<std::string> &paths) {
    if (MeshRegistryReady) {
        const std::vector<std::string> copy = paths;
        for (const std::string &path : copy) {
            LoadFile(path);
        }
    } else if (&paths != &PendingMeshFiles) {
        PendingMeshFiles = paths;
    }
}

void VulkanMesh::LoadFile(const std::string &path) {
    if (MeshFreeSlots.empty()) {
        return;
    }
    const std::string name = FileNameOf(path);
    for (int32_t slot = 0; slot < kListedSlots; ++slot) {
        VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
        // Compares names without folders: a file called rock.boi reloads the slot that already
        // holds a rock.boi instead of taking a new one.
        if (!mesh.fullPath_.empty() && FileNameOf(mesh.fullPath_) == name) {
            mesh.Reload(path);
            return;
        }
    }
    const int32_t slot = MeshFreeSlots.front();
    VulkanMesh &mesh = MeshSlots[static_cast<size_t>(slot)];
    mesh.slotIndex = slot;
    mesh.filePath = path;
    mesh.SetFilePath(path);
    mesh.uid_ = static_cast<uint64_t>(slot);
    // The slot leaves the queue only when the load succeeds. After a refused file it is still at
    // the front, and the next new file takes it over.
    if (mesh.Load()) {
        MeshFreeSlots.pop_front();
    }
    // Without a list read there is no list to keep up to date (and no path to write it to).
    if (!MegaMeshPath.empty()) {
        SaveMegaMesh(MegaMeshPath);
    }
}
