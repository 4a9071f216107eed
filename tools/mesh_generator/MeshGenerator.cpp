/*
 * Builds meshes in code as vertex and index lists and turns them into text files. The shape
 * functions name the corners of flat faces; AddQuad and AddFlatTriangle work out each face's
 * normal and tangent, append its vertices and pass the corners to AddTriangle, which settles the
 * index order. SkinnedBar also fills in its bones and frames directly. Encode turns a finished
 * mesh into lines of text and WriteFile puts text on disk. DemoMeshes fixes the order of the
 * meshes, and MeshList numbers the names it is given by their position.
 */
#include "tools/mesh_generator/MeshGenerator.h"
#include "tools/mesh_generator/CharacterRigs.h"
#include "tools/mesh_generator/Rig.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace meshgen {

namespace {

constexpr float kPi = 3.1415927f;

Vec3 Add(const Vec3 &a, const Vec3 &b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Sub(const Vec3 &a, const Vec3 &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scale(const Vec3 &a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 Cross(const Vec3 &a, const Vec3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero vector comes back as zero instead of being divided by its length, so a face without area
// gets a zero normal rather than NaNs.
Vec3 Normalised(const Vec3 &a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? Scale(a, 1.0f / length) : Vec3{};
}

// The engine's own meshes wind their triangles so that the right-hand normal of the corners, in index order, faces
// away from the vertex normal (the built-in quad and cube do); the generated ones follow them.
void AddTriangle(Mesh &mesh, uint32_t a, uint32_t b, uint32_t c, const Vec3 &normal) {
    const Vec3 &pa = mesh.vertices[a].position;
    const Vec3 &pb = mesh.vertices[b].position;
    const Vec3 &pc = mesh.vertices[c].position;
    // The corners must already be in the mesh, as their positions are read here. For (0,0,0),
    // (1,0,0), (0,1,0) and normal +z the cross product is (0,0,1) and the dot product 1, so b and
    // c change places and the triangle is stored as a, c, b.
    if (Dot(Cross(Sub(pb, pa), Sub(pc, pa)), normal) > 0.0f) {
        std::swap(b, c);
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

MeshVertex MakeVertex(const Vec3 &position, const Vec3 &normal, float u, float v, const Vec3 &tangent,
                      const Vec3 &colour) {
    MeshVertex vertex;
    vertex.position = position;
    vertex.normal = normal;
    vertex.u = u;
    vertex.v = v;
    vertex.tangent = tangent;
    vertex.colour = colour;
    return vertex;
}

// A flat four-cornered face, corners in order around it, whose normal faces away from inside; uv (0,0), (1,0),
// (1,1), (0,1).
void AddQuad(Mesh &mesh, const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3, const Vec3 &inside,
             const Vec3 &colour) {
    // Only p0, p1 and p3 decide the normal, so p2 has to lie in their plane.
    Vec3 normal = Normalised(Cross(Sub(p1, p0), Sub(p3, p0)));
    // p0 - inside points out of the shape, so a negative dot product means that the normal faces
    // inwards. The inside point settles only the sign: it need not be the centre, but it must lie
    // behind the face's plane.
    if (Dot(normal, Sub(p0, inside)) < 0.0f) {
        normal = Scale(normal, -1.0f);
    }
    const Vec3 tangent = Normalised(Sub(p1, p0));
    // Read before the pushes, so it is the index p0 will get. Each face adds its own vertices,
    // which keeps the normals of neighbouring faces apart and the edges hard.
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(MakeVertex(p0, normal, 0.0f, 0.0f, tangent, colour));
    mesh.vertices.push_back(MakeVertex(p1, normal, 1.0f, 0.0f, tangent, colour));
    mesh.vertices.push_back(MakeVertex(p2, normal, 1.0f, 1.0f, tangent, colour));
    mesh.vertices.push_back(MakeVertex(p3, normal, 0.0f, 1.0f, tangent, colour));
    AddTriangle(mesh, first, first + 1, first + 2, normal);
    AddTriangle(mesh, first, first + 2, first + 3, normal);
}

// A flat triangle whose normal faces away from inside.
void AddFlatTriangle(Mesh &mesh, const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &inside,
                     const Vec3 &colour) {
    Vec3 normal = Normalised(Cross(Sub(p1, p0), Sub(p2, p0)));
    if (Dot(normal, Sub(p0, inside)) < 0.0f) {
        normal = Scale(normal, -1.0f);
    }
    const Vec3 tangent = Normalised(Sub(p1, p0));
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(MakeVertex(p0, normal, 0.0f, 0.0f, tangent, colour));
    mesh.vertices.push_back(MakeVertex(p1, normal, 1.0f, 0.0f, tangent, colour));
    mesh.vertices.push_back(MakeVertex(p2, normal, 0.0f, 1.0f, tangent, colour));
    AddTriangle(mesh, first, first + 1, first + 2, normal);
}

void AppendNumber(std::string &line, float value) {
    // The largest finite float has 39 digits before the point; with a sign, the point, six
    // decimals and the terminator that still fits in 64 characters.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    if (!line.empty()) {
        line += ' ';
    }
    line += text;
}

void AppendMatrix(std::string &line, const Matrix &matrix) {
    for (float value : matrix) {
        AppendNumber(line, value);
    }
}

} // namespace

// Entry (row, col) is at row * 4 + col. With column vectors the product applies b first and then
// a, so a chain of products reads from right to left.
Matrix Multiply(const Matrix &a, const Matrix &b) {
    Matrix out{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[row * 4 + k] * b[k * 4 + col];
            }
            out[row * 4 + col] = sum;
        }
    }
    return out;
}

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix Translation(const Vec3 &t) {
    // The shift sits in the last column, at indices 3, 7 and 11, where a column vector with w = 1
    // picks it up.
    return {1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1};
}

Matrix RotationZAbout(float degrees, const Vec3 &point) {
    const float radians = degrees * kPi / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const Matrix rotation = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // From right to left: the point goes to the origin, the rotation happens there, and the point
    // goes back. With 90 degrees about (0,100,0), (0,150,0) becomes (0,50,0), then (-50,0,0), then
    // (-50,100,0).
    return Multiply(Translation(point), Multiply(rotation, Translation(Scale(point, -1.0f))));
}

void AddBox(Mesh &mesh, const Vec3 &centre, const Vec3 &size, const Vec3 &colour) {
    const Vec3 h = Scale(size, 0.5f);
    const auto corner = [&](float sx, float sy, float sz) { return Add(centre, Vec3{sx * h.x, sy * h.y, sz * h.z}); };
    // Corners go around each face, and the box's centre serves as the inside point. The four
    // upright faces start with their two lower corners, so v grows with y on them.
    AddQuad(mesh, corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), centre, colour);     // +z
    AddQuad(mesh, corner(1, -1, -1), corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), centre, colour); // -z
    AddQuad(mesh, corner(1, -1, 1), corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), centre, colour);     // +x
    AddQuad(mesh, corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), centre, colour); // -x
    AddQuad(mesh, corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1), corner(-1, 1, -1), centre, colour);     // +y
    AddQuad(mesh, corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), centre, colour); // -y
}

Mesh FloorTile() {
    Mesh mesh;
    // The centre lies half the height below zero, so the tile spans y from -20 to 0.
    AddBox(mesh, {0.0f, -10.0f, 0.0f}, {1000.0f, 20.0f, 1000.0f}, {0.55f, 0.6f, 0.5f});
    return mesh;
}

Mesh Crate() {
    Mesh mesh;
    // Centred on the origin, this spans -50 to 50 on each axis and does not stand on y = 0 as the
    // pillar, ramp and step do.
    AddBox(mesh, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f}, {0.7f, 0.5f, 0.3f});
    return mesh;
}

Mesh Pillar() {
    Mesh mesh;
    const Vec3 colour{0.8f, 0.8f, 0.75f};
    constexpr int kSides = 8;
    constexpr float kRadius = 50.0f;
    constexpr float kHeight = 400.0f;
    const auto rim = [&](int k, float y) {
        // Each step is 45 degrees, so k = 1 gives x and z of about 35.36. k = 8 comes back to k =
        // 0 up to float rounding. The radius reaches the corners; the middles of the flat sides
        // are only about 46.2 from the axis.
        const float angle = static_cast<float>(k) * 2.0f * kPi / kSides;
        return Vec3{kRadius * std::cos(angle), y, kRadius * std::sin(angle)};
    };
    // Half-way up the axis is behind the sides and both caps. A point at y = 0 would lie in the
    // bottom cap's plane and could not tell its two directions apart.
    const Vec3 inside{0.0f, kHeight * 0.5f, 0.0f};
    for (int k = 0; k < kSides; ++k) {
        AddQuad(mesh, rim(k + 1, 0.0f), rim(k, 0.0f), rim(k, kHeight), rim(k + 1, kHeight), inside, colour);
    }
    // The caps are fans around a centre point, one triangle per side.
    for (int k = 0; k < kSides; ++k) {
        AddFlatTriangle(mesh, {0.0f, kHeight, 0.0f}, rim(k, kHeight), rim(k + 1, kHeight), inside, colour);
        AddFlatTriangle(mesh, {0.0f, 0.0f, 0.0f}, rim(k + 1, 0.0f), rim(k, 0.0f), inside, colour);
    }
    return mesh;
}

Mesh Ramp() {
    Mesh mesh;
    const Vec3 colour{0.6f, 0.6f, 0.65f};
    const Vec3 a{-100.0f, 0.0f, -200.0f};
    const Vec3 b{100.0f, 0.0f, -200.0f};
    const Vec3 c{100.0f, 0.0f, 200.0f};
    const Vec3 d{-100.0f, 0.0f, 200.0f};
    const Vec3 e{100.0f, 200.0f, 200.0f};
    const Vec3 f{-100.0f, 200.0f, 200.0f};
    // This has to lie under the slope for its normal to come out upwards: at z = 60 the slope is
    // (60 + 200) / 2 = 130 high, well above 60.
    const Vec3 inside{0.0f, 60.0f, 60.0f};
    AddQuad(mesh, a, b, c, d, inside, colour); // bottom
    AddQuad(mesh, d, c, e, f, inside, colour); // back wall
    AddQuad(mesh, a, f, e, b, inside, colour); // the slope
    AddFlatTriangle(mesh, b, c, e, inside, colour);
    AddFlatTriangle(mesh, a, f, d, inside, colour);
    return mesh;
}

Mesh Step() {
    Mesh mesh;
    AddBox(mesh, {0.0f, 12.5f, 0.0f}, {200.0f, 25.0f, 100.0f}, {0.5f, 0.5f, 0.55f});
    return mesh;
}

Mesh SkinnedBar() {
    Mesh mesh;
    mesh.skinned = true;
    AddBox(mesh, {0.0f, 50.0f, 0.0f}, {50.0f, 100.0f, 50.0f}, {0.3f, 0.5f, 0.8f});
    // The vertex count after the first box divides the two: indices below it belong to the root,
    // the rest to the tip.
    const size_t lower = mesh.vertices.size();
    AddBox(mesh, {0.0f, 150.0f, 0.0f}, {50.0f, 100.0f, 50.0f}, {0.8f, 0.4f, 0.3f});
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        mesh.vertices[i].boneIds = {i < lower ? 0.0f : 1.0f, 0.0f, 0.0f, 0.0f};
        mesh.vertices[i].boneWeights = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    // The joint is where the boxes meet, the lower one ending and the upper one starting at y =
    // 100.
    const Vec3 joint{0.0f, 100.0f, 0.0f};
    mesh.bones.push_back({"root", 0, {0.0f, 0.0f, 0.0f}, Identity()});
    // The bind matrix takes the tip's vertices into the joint's space; a pose takes them back out.
    mesh.bones.push_back({"tip", 0, joint, Translation(Scale(joint, -1.0f))});
    for (float bend : {0.0f, 45.0f, -45.0f}) {
        // The matrices stand in bone order. Multiplied by the bind matrix, the tip's comes to a
        // plain rotation about the joint: at 45 degrees (0,200,0) goes to (0,100,0) in the joint's
        // space and ends at about (-70.7,170.7,0). At 0 degrees the two cancel out and the bar is
        // at rest.
        mesh.frames.push_back({Identity(), Multiply(RotationZAbout(bend, joint), Translation(joint))});
    }
    return mesh;
}

std::string Encode(const Mesh &mesh) {
    std::string text;
    for (const MeshVertex &vertex : mesh.vertices) {
        std::string line;
        for (float value : {vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x, vertex.normal.y,
                            vertex.normal.z, vertex.u, vertex.v, vertex.colour.x, vertex.colour.y, vertex.colour.z,
                            vertex.tangent.x, vertex.tangent.y, vertex.tangent.z}) {
            AppendNumber(line, value);
        }
        if (mesh.skinned) {
            for (float value : vertex.boneIds) {
                AppendNumber(line, value);
            }
            for (float value : vertex.boneWeights) {
                AppendNumber(line, value);
            }
        }
        text += line + "\r\n";
    }
    // An incomplete triple at the end is left out. Adding to t, rather than subtracting from the
    // size, keeps an empty list from wrapping the unsigned value.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        text += std::to_string(mesh.indices[t]) + " " + std::to_string(mesh.indices[t + 1]) + " " +
                std::to_string(mesh.indices[t + 2]) + "\r\n";
    }
    if (!mesh.skinned) {
        return text;
    }
    text += "BONE_COUNT " + std::to_string(mesh.bones.size()) + "\r\n";
    for (const MeshBoneLine &bone : mesh.bones) {
        // The name is written without quotes, so a space in it would read as an extra field.
        std::string line = bone.name + " " + std::to_string(bone.referenceIndex);
        AppendNumber(line, bone.offset.x);
        AppendNumber(line, bone.offset.y);
        AppendNumber(line, bone.offset.z);
        AppendMatrix(line, bone.bind);
        text += line + "\r\n";
    }
    text += " HAS_ANIMATIONS " + std::string(mesh.frames.empty() ? "0" : "1") + "\r\n";
    // Neither a frame count nor a separator is written, so each frame must hold exactly one matrix
    // per bone for the lines to be divided by BONE_COUNT. SkinnedBar gives 3 x 2 = 6 lines.
    for (const std::vector<Matrix> &frame : mesh.frames) {
        for (const Matrix &matrix : frame) {
            std::string line;
            AppendMatrix(line, matrix);
            text += line + "\r\n";
        }
    }
    return text;
}

bool WriteFile(const std::string &path, const std::string &text) {
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        // The error code keeps this call from throwing on a file system error; if the folder is
        // still missing, opening the file fails below.
        std::filesystem::create_directories(target.parent_path(), error);
    }
    // Binary mode keeps the CR LF endings as they are; text mode on Windows would add a second CR.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::vector<NamedMesh> DemoMeshes() {
    // TestFigure has to stay seventh, at index 6, to match kTestFigureSlot. A new entry before it
    // would move it and the slots after it.
    return {{"FloorTile.boi", FloorTile()},
            {"Crate.boi", Crate()},
            {"Pillar.boi", Pillar()},
            {"Ramp.boi", Ramp()},
            {"Step.boi", Step()},
            {"SkinnedBar.boi", SkinnedBar()},
            {"TestFigure.boi", TestFigure()},
            {PlayerDescription().file, CharacterMesh(PlayerDescription())},
            {PuppetDescription().file, CharacterMesh(PuppetDescription())},
            {LightEnemyDescription().file, CharacterMesh(LightEnemyDescription())},
            {HeavyEnemyDescription().file, CharacterMesh(HeavyEnemyDescription())},
            {TurretDescription().file, CharacterMesh(TurretDescription())}};
}

std::string MeshList(const std::vector<std::string> &files) {
    std::string text;
    // Names past the 300th are left out. With the twelve names main passes, slot 1 reads "1 :
    // $(PROJECT)Meshes\Crate.boi" and slots 12 to 299 read 0.
    for (size_t slot = 0; slot < 300; ++slot) {
        text += std::to_string(slot) + " : " + (slot < files.size() ? "$(PROJECT)" + files[slot] : "0") + "\r\n";
    }
    return text;
}

} // namespace meshgen
