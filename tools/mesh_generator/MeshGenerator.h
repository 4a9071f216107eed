#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Meshes built in code and written in the engine's ".boi" text format: the demo's content and the tests' fixtures.
// Positions are mesh units, a hundredth of a world unit.
namespace meshgen {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// One vertex line: position, normal, uv, colour (alpha is never written), tangent, and for skinned meshes four
// bone ids and four weights.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f;
    float v = 0.0f;
    Vec3 colour{1.0f, 1.0f, 1.0f};
    Vec3 tangent;
    std::array<float, 4> boneIds{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> boneWeights{0.0f, 0.0f, 0.0f, 0.0f};
};

// A 4 x 4 matrix, row by row as the format writes it.
using Matrix = std::array<float, 16>;
Matrix Identity();
Matrix Translation(const Vec3 &t);
// A rotation about the z axis by degrees, around the point.
Matrix RotationZAbout(float degrees, const Vec3 &point);
// The product a x b.
Matrix Multiply(const Matrix &a, const Matrix &b);

struct MeshBoneLine {
    std::string name;
    int32_t referenceIndex = 0;
    Vec3 offset;
    Matrix bind = Identity();
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // Skinned meshes: the skeleton, and the baked frames (one matrix per bone each).
    bool skinned = false;
    std::vector<MeshBoneLine> bones;
    std::vector<std::vector<Matrix>> frames;
};

// Appends an axis-aligned box of the size centred on centre: six faces of four vertices, two triangles each.
void AddBox(Mesh &mesh, const Vec3 &centre, const Vec3 &size, const Vec3 &colour);

// The demo's meshes.
Mesh FloorTile(); // 1000 x 20 x 1000, its top at y = 0
Mesh Crate();     // a 100 cube
Mesh Pillar();    // an eight-sided column of radius 50, 400 high, standing on y = 0
Mesh Ramp();      // a wedge 200 wide and 400 long rising to 200 at z = +200, standing on y = 0
Mesh Step();      // 200 x 25 x 100, standing on y = 0
// Two boxes of 50 x 100 x 50 stacked along y, the lower one on bone 0 ("root"), the upper on bone 1 ("tip"),
// with three frames: at rest, the tip bent 45 degrees one way, then the other.
Mesh SkinnedBar();

// The file's text: vertex lines with "%f" numbers (22 for skinned vertices, 14 otherwise), triangle lines, then for
// skinned meshes the bone count, the bone lines, the animation flag and the frames. Lines end with CR LF.
std::string Encode(const Mesh &mesh);

// Writes text to path (folders are made); false when the file cannot be written.
bool WriteFile(const std::string &path, const std::string &text);

// The demo meshes by file name below "Meshes" ("/" between folders), in their list order (a mesh's place is its slot in
// the mesh list).
struct NamedMesh {
    std::string file;
    Mesh mesh;
};
std::vector<NamedMesh> DemoMeshes();
// The test figure's slot in that list (its clips' "meshID"); the characters follow it (CharacterRigs.h).
inline constexpr uint32_t kTestFigureSlot = 6;

// The mesh list naming files (engine paths below the asset root, "\" separators) in slots 0 upwards: 300 lines,
// every other slot free, CR LF.
std::string MeshList(const std::vector<std::string> &files);

} // namespace meshgen
