/*
 * Checks how meshes are parsed from text, loaded from files, built as primitives and filed in a
 * registry of slots. The reader tests compose lines with small text helpers and pass them through
 * Read, which parses a string stream and then derives bounds and bind poses; the loader tests call
 * Load on files in a temporary folder. The registry tests work on process-wide state (slots, free
 * queue, load queue, pending files, asset root), so their fixture clears it before and after each
 * test and creates the primitives first. Refused input shows up as printed text, which is why
 * output is captured around many calls and compared.
 */
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tools/mesh_generator/MeshGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 14 numbers: position, normal, uv, colour, tangent.
std::string StaticVertex(float x, float y, float z) {
    // Position is the sole variable part. The fixed rest is what VertexFields compares against:
    // normal 0 0 1, uv 0.25 0.75, colour 0.5 0.5 0.5, tangent 1 0 0.
    std::ostringstream out;
    out << x << " " << y << " " << z << " 0 0 1 0.25 0.75 0.5 0.5 0.5 1 0 0";
    return out.str();
}

// 22 numbers: the static ones, then four bone ids and four weights.
std::string SkinnedVertex(float x, const std::string &ids) {
    // The ids arrive as raw text so that a test can pass values such as "-2" or "nan"; the caller
    // must supply four of them. All weight lies on the first id.
    return StaticVertex(x, 0, 0) + " " + ids + " 1 0 0 0";
}

// Sixteen numbers, row by row: an identity whose fourth number is the x translation, so it reads
// back as m[0][3]. One distinct number per matrix lets a test tell which line ended up where.
std::string MatrixLine(float translation) {
    std::ostringstream out;
    out << "1 0 0 " << translation << " 0 1 0 0 0 0 1 0 0 0 0 1";
    return out.str();
}

// Field order is name, reference index, three offset numbers, then the 16 numbers of the bind
// matrix. The offset is the same for each bone, so tests tell bones apart by name and translation.
std::string BoneLine(const std::string &name, int reference, float translation) {
    return name + " " + std::to_string(reference) + " 10 20 30 " + MatrixLine(translation);
}

// Runs the parsing and the two derivation steps on lines joined in memory, with no file involved.
// The bounds and poses are computed from what ReadLines stored, so they have to come after it.
// Unlike Load, this gives back whatever was parsed, so a test can look at partial or odd input.
VulkanMesh Read(const std::vector<std::string> &lines, std::string *printed = nullptr) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    std::istringstream in(text);
    VulkanMesh mesh;
    // Capturing starts before parsing and ends after the last derivation step, so a message from
    // any of the three calls lands in the same string.
    testing_support::CaptureOutput();
    mesh.ReadLines(in, "fixture.boi");
    mesh.ComputeBounds();
    mesh.ComputeInverseBindPoses();
    const std::string out = testing_support::TakeCapturedOutput();
    // The output is taken even when the caller passes no pointer, so each capture is closed before
    // the next one begins.
    if (printed != nullptr) {
        *printed = out;
    }
    return mesh;
}

// One row of the reader table: the input lines and the result they must give. Indices are compared
// in full, the other lists by size alone.
struct ReaderCase {
    const char *name;
    std::vector<std::string> lines;
    size_t vertices;
    std::vector<uint32_t> indices;
    size_t bones;
    size_t frames;
    const char *message; // a part of what the reader prints, "" for silence
};

// The reader's meaning for a line depends on what came before: three integers are a triangle until
// a positive bone count is accepted, and not afterwards. A refused or zero count must leave the
// reader where it was, which the rows show by placing more vertices and a triangle after it.
TEST(VulkanMeshReader, PhasesAndForms) {
    const std::string v0 = StaticVertex(0, 0, 0);
    const std::string v1 = StaticVertex(1, 0, 0);
    const std::string v2 = StaticVertex(0, 1, 0);
    const std::vector<ReaderCase> cases = {
        {"triangle before a bone count", {v0, v1, v2, "1 2 0"}, 3, {1, 2, 0}, 0, 0, ""},
        {"triangle after a bone count is no triangle",
         {v0, v1, v2, "0 1 2", "BONE_COUNT 4", "1 2 3"},
         3,
         {0, 1, 2},
         4,
         0,
         ""},
        {"16 numbers are a static vertex", {v0 + " 7 8", v1, v2, "0 1 2"}, 3, {0, 1, 2}, 0, 0, ""},
        {"bone count 0 stays in the vertex phase", {v0, "BONE_COUNT 0", v1, v2, "0 1 2"}, 3, {0, 1, 2}, 0, 0, ""},
        {"triangle past the vertex list",
         {v0, v1, v2, "0 1 2", "0 1 3", "2 1 0"},
         3,
         {0, 1, 2, 2, 1, 0},
         0,
         0,
         "1 triangles past the vertex list dropped"},
        {"negative triangle index", {v0, v1, v2, "0 -1 2"}, 3, {}, 0, 0, "past the vertex list"},
        {"negative bone count",
         {v0, "BONE_COUNT -3", v1, v2, "0 1 2"},
         3,
         {0, 1, 2},
         0,
         0,
         "negative bone count ignored"},
        // A skeleton larger than the frame's bone matrices would make the reader reserve memory for billions of
        // bones; it is refused and the reader stays in the vertex phase.
        {"bone count above the bone matrices",
         {v0, "BONE_COUNT 2000000000", v1, v2, "0 1 2"},
         3,
         {0, 1, 2},
         0,
         0,
         "bone count 2000000000 above 4096 ignored"},
        {"largest bone count", {v0, "BONE_COUNT 4096"}, 1, {}, 4096, 0, ""},
        {"surplus bone line",
         {v0, "BONE_COUNT 1", BoneLine("a", 0, 0), BoneLine("b", 0, 0)},
         1,
         {},
         1,
         0,
         "bone line past the bone count ignored"},
        {"surplus matrix line",
         {v0, "BONE_COUNT 1", BoneLine("a", 0, 0), " HAS_ANIMATIONS 0", MatrixLine(1), MatrixLine(2)},
         1,
         {},
         1,
         0,
         "matrix line past the bone count ignored"},
        {"three bones and seven frame lines keep two frames",
         {v0, "BONE_COUNT 3", BoneLine("a", 0, 0), BoneLine("b", 0, 0), BoneLine("c", 0, 0), " HAS_ANIMATIONS 1",
          MatrixLine(1), MatrixLine(2), MatrixLine(3), MatrixLine(4), MatrixLine(5), MatrixLine(6), MatrixLine(7)},
         1,
         {},
         3,
         2,
         ""},
        {"unrecognised lines are skipped", {"# comment", v0, "hello world", v1, v2, "0 1 2"}, 3, {0, 1, 2}, 0, 0, ""},
    };
    for (const ReaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed;
        const VulkanMesh mesh = Read(c.lines, &printed);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.indices, c.indices);
        EXPECT_EQ(mesh.bones.size(), c.bones);
        EXPECT_EQ(mesh.animationFrames.size(), c.frames);
        // An empty message demands complete silence. It needs its own branch because find("")
        // succeeds on any text and would let unexpected output pass.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        }
    }
}

// What the mesh generator writes (CR LF lines, "%f" numbers) reads back field by field: every vertex of each
// demo mesh, the triangles, and the skinned bar's skeleton, bind matrices and frames.
TEST(VulkanMeshReader, GeneratedMeshesReadBackAsWritten) {
    for (const meshgen::NamedMesh &named : meshgen::DemoMeshes()) {
        SCOPED_TRACE(named.file);
        const meshgen::Mesh &made = named.mesh;
        // Encoding to a string and reading it straight back ties writer and reader together
        // without the file checks of Load.
        std::istringstream in(meshgen::Encode(made));
        VulkanMesh mesh;
        testing_support::CaptureOutput();
        mesh.ReadLines(in, named.file);
        EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
        ASSERT_EQ(mesh.vertices.size(), made.vertices.size());
        EXPECT_EQ(mesh.indices, made.indices);
        for (size_t i = 0; i < made.vertices.size(); ++i) {
            const meshgen::MeshVertex &w = made.vertices[i];
            const Vertex &r = mesh.vertices[i];
            // The two arrays pair up by position, 16 entries each, and the loop length comes from
            // this one. A field added here needs the same place in the other array, otherwise
            // unrelated values are compared or the read runs past its end. Of the four bone ids
            // and weights the first of each is compared.
            const float written[] = {w.position.x, w.position.y, w.position.z, w.normal.x,      w.normal.y, w.normal.z,
                                     w.u,          w.v,          w.colour.x,   w.colour.y,      w.colour.z, w.tangent.x,
                                     w.tangent.y,  w.tangent.z,  w.boneIds[0], w.boneWeights[0]};
            const float read[] = {r.position[0], r.position[1], r.position[2], r.normal[0],
                                  r.normal[1],   r.normal[2],   r.uv[0],       r.uv[1],
                                  r.colour[0],   r.colour[1],   r.colour[2],   r.tangent[0],
                                  r.tangent[1],  r.tangent[2],  r.boneIds[0],  r.boneWeights[0]};
            for (size_t f = 0; f < std::size(written); ++f) {
                // "%f" keeps six decimals, so a value can move by up to half of 1e-6 on its way
                // through the text; exact equality would be too strict.
                EXPECT_NEAR(read[f], written[f], 1e-6f) << "vertex " << i << " field " << f;
            }
            // The text carries three colour numbers, so the alpha has no counterpart in the
            // written mesh and must be filled in as 1.
            EXPECT_EQ(r.colour[3], 1.0f);
        }
        // Stops the test on a mismatch, because the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(mesh.bones.size(), made.bones.size());
        for (size_t b = 0; b < made.bones.size(); ++b) {
            EXPECT_EQ(mesh.bones[b].name, made.bones[b].name);
            EXPECT_EQ(mesh.bones[b].referenceIndex, made.bones[b].referenceIndex);
            EXPECT_EQ(mesh.bones[b].offset.y, made.bones[b].offset.y);
            for (int e = 0; e < 16; ++e) {
                // The generator keeps a matrix as 16 numbers in row order: e / 4 is the row and e
                // % 4 the column, so number 7 is compared with m[1][3].
                EXPECT_NEAR(mesh.bindMatrices[b].m[e / 4][e % 4], made.bones[b].bind[e], 1e-6f);
            }
        }
        ASSERT_EQ(mesh.animationFrames.size(), made.frames.size());
        for (size_t f = 0; f < made.frames.size(); ++f) {
            for (size_t b = 0; b < made.bones.size(); ++b) {
                for (int e = 0; e < 16; ++e) {
                    // Frames are indexed first by frame, then by bone, the same nesting on both
                    // sides.
                    EXPECT_NEAR(mesh.animationFrames[f][b].m[e / 4][e % 4], made.frames[f][b][e], 1e-6f);
                }
            }
        }
    }
}

// The zero bone count between the two vertices must not end the vertex phase, and the trailing 99
// makes 23 numbers, of which the surplus one is ignored. Two bones follow so that bone id 1 lies
// inside the skeleton and is not clamped.
TEST(VulkanMeshReader, VertexFields) {
    const VulkanMesh mesh = Read({StaticVertex(1, 2, 3), "BONE_COUNT 0", SkinnedVertex(4, "1 0 0 0") + " 99",
                                  "BONE_COUNT 2", BoneLine("root", 0, 0), BoneLine("tip", 0, 0)});
    ASSERT_EQ(mesh.vertices.size(), 2u);
    const Vertex &flat = mesh.vertices[0];
    EXPECT_EQ(flat.position[1], 2.0f);
    EXPECT_EQ(flat.uv[1], 0.75f);
    EXPECT_EQ(flat.tangent[0], 1.0f);
    EXPECT_EQ(flat.colour[3], 1.0f);
    // A line without bone data must give zero ids and zero weights, not leftovers from elsewhere.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(flat.boneIds[i], 0.0f);
        EXPECT_EQ(flat.boneWeights[i], 0.0f);
    }
    const Vertex &skinned = mesh.vertices[1];
    EXPECT_EQ(skinned.position[0], 4.0f);
    EXPECT_EQ(skinned.boneIds[0], 1.0f);
    EXPECT_EQ(skinned.boneWeights[0], 1.0f);
    EXPECT_EQ(skinned.colour[3], 1.0f);
}

// With two bones the valid ids are 0 and 1: 1 stays, 5 becomes 1, -2 becomes 0 and nan becomes 0.
// The vertex lines precede the bone count, so the upper limit is not yet known when an id is read.
TEST(VulkanMeshReader, BoneIdsStayInsideTheSkeleton) {
    std::string printed;
    const VulkanMesh mesh =
        Read({SkinnedVertex(0, "1 5 -2 nan"), "BONE_COUNT 2", BoneLine("a", 0, 0), BoneLine("b", 0, 0)}, &printed);
    ASSERT_EQ(mesh.vertices.size(), 1u);
    EXPECT_EQ(mesh.vertices[0].boneIds[0], 1.0f);
    EXPECT_EQ(mesh.vertices[0].boneIds[1], 1.0f);
    EXPECT_EQ(mesh.vertices[0].boneIds[2], 0.0f);
    EXPECT_EQ(mesh.vertices[0].boneIds[3], 0.0f);
    EXPECT_NE(printed.find("bone ids outside the skeleton clamped"), std::string::npos) << printed;

    // Without a skeleton every id is bone 0.
    const VulkanMesh flat = Read({SkinnedVertex(0, "3 0 0 0")});
    EXPECT_EQ(flat.vertices[0].boneIds[0], 0.0f);
}

TEST(VulkanMeshReader, BonesBindMatricesAndFrames) {
    const VulkanMesh mesh = Read({StaticVertex(0, 0, 0), "BONE_COUNT 2", BoneLine("root", 0, 5), BoneLine("tip", 0, 7),
                                  " HAS_ANIMATIONS 1", MatrixLine(1), MatrixLine(2), MatrixLine(3)});
    ASSERT_EQ(mesh.bones.size(), 2u);
    EXPECT_EQ(mesh.bones[1].name, "tip");
    EXPECT_EQ(mesh.bones[1].referenceIndex, 0);
    EXPECT_EQ(mesh.bones[1].offset.z, 30.0f);
    EXPECT_EQ(mesh.bindMatrices[0].m[0][3], 5.0f);
    EXPECT_EQ(mesh.bindMatrices[1].m[0][3], 7.0f);
    ASSERT_EQ(mesh.animationFrames.size(), 1u);
    EXPECT_EQ(mesh.animationFrames[0][1].m[0][3], 2.0f);
    // tip relative to root: translation 5 - 7.
    EXPECT_NEAR(mesh.relativeBindPoses[1].m[0][3], -2.0f, 1e-5f);
    // The root names itself as reference, so its relative pose is the identity, which is what a
    // default Matrix4x4 holds.
    EXPECT_EQ(mesh.relativeBindPoses[0], Matrix4x4());

    // A non-animated matrix run overwrites the bind matrices from position 0.
    const VulkanMesh rebound =
        Read({StaticVertex(0, 0, 0), "BONE_COUNT 2", BoneLine("root", 0, 5), " HAS_ANIMATIONS 0", MatrixLine(9)});
    // With flag 0 the matrix line replaces the 5 from the bone line instead of starting a frame,
    // hence 9 here and no frames below.
    EXPECT_EQ(rebound.bindMatrices[0].m[0][3], 9.0f);
    EXPECT_TRUE(rebound.animationFrames.empty());
}

// Bones a and b name their own index, while c names bone 9 in a skeleton of three. The bind
// translations 1, 2 and 3 differ on purpose: had c fallen back to bone 0, its pose would hold 1 -
// 3 = -2 and not be the identity.
TEST(VulkanMeshReader, SelfReferencesAndOutOfRangeReferencesGiveIdentity) {
    std::string printed;
    const VulkanMesh mesh =
        Read({StaticVertex(0, 0, 0), "BONE_COUNT 3", BoneLine("a", 0, 1), BoneLine("b", 1, 2), BoneLine("c", 9, 3)},
             &printed);
    ASSERT_EQ(mesh.relativeBindPoses.size(), 3u);
    for (const Matrix4x4 &pose : mesh.relativeBindPoses) {
        EXPECT_EQ(pose, Matrix4x4());
    }
    // The bad reference is replaced by the bone's own index, so later lookups through it stay
    // within the list.
    EXPECT_EQ(mesh.bones[2].referenceIndex, 2);
    EXPECT_NE(printed.find("refers to bone 9 outside the skeleton"), std::string::npos) << printed;
}

TEST(VulkanMeshReader, LongLinesStayWhole) {
    // A vertex line padded past 512 characters is still one vertex, not a vertex and a stray triangle.
    const std::string padded = StaticVertex(1, 2, 3) + std::string(600, ' ') + "4 5 6";
    const VulkanMesh mesh = Read({padded, StaticVertex(0, 0, 0), StaticVertex(0, 1, 0)});
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_TRUE(mesh.indices.empty());
}

TEST(VulkanMeshReader, BoundingRadius) {
    // The radius is the largest distance from the origin times 0.01: (300, 400, 0) is 500 away,
    // giving 5. The nearer vertex must not lower it.
    EXPECT_FLOAT_EQ(Read({StaticVertex(300, 400, 0), StaticVertex(1, 1, 1)}).boundingRadius, 5.0f);
    // No vertices gives radius 0.
    EXPECT_EQ(Read({}).boundingRadius, 0.0f);
}

TEST(VulkanMeshLoad, PathsAndMissingFiles) {
    testing_support::TempDir dir;
    VulkanMesh mesh;
    // This file does not exist either, so the expected message shows that the extension is checked
    // before existence.
    mesh.fullPath_ = (dir.Path() / "plain.txt").string();
    testing_support::CaptureOutput();
    EXPECT_FALSE(mesh.Load());
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Invalid path to mesh: " + mesh.fullPath_ + "\n");

    mesh.fullPath_ = (dir.Path() / "missing.boi").string();
    testing_support::CaptureOutput();
    EXPECT_FALSE(mesh.Load());
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Mesh does not exist: " + mesh.fullPath_ + "\n");

    // The closing line break matters, since a file that ends inside a line is refused. The
    // farthest vertices lie 100 from the origin, so the radius of 1 shows that Load computes the
    // bounds too.
    mesh.fullPath_ = dir.Write("tri.boi", StaticVertex(0, 0, 0) + "\n" + StaticVertex(100, 0, 0) + "\n" +
                                              StaticVertex(0, 100, 0) + "\n0 1 2\n")
                         .string();
    EXPECT_TRUE(mesh.Load());
    EXPECT_EQ(mesh.indices.size(), 3u);
    EXPECT_FLOAT_EQ(mesh.boundingRadius, 1.0f);
}

// A mesh file that is cut short, holds values that are no finite numbers or holds nothing to draw gives one message
// naming the file, and the slot holds no mesh (it draws nothing) instead of a broken one.
TEST(VulkanMeshLoad, ACutOrNotFiniteMeshIsNamedOnceAndLoadsNothing) {
    testing_support::TempDir dir;
    // A valid triangle file; all but the empty case are derived from it, so each refusal has one
    // cause.
    const std::string tri =
        StaticVertex(0, 0, 0) + "\n" + StaticVertex(100, 0, 0) + "\n" + StaticVertex(0, 100, 0) + "\n0 1 2\n";
    struct Case {
        const char *what;
        std::string text;
        const char *problem;
    };
    // Dropping three characters leaves "0 1" with no line break, a cut line. Cutting at "0 1 2"
    // instead leaves three whole vertex lines, so the missing triangles are reported. The bad
    // vertex goes in front of the others in one case and after the first in another, which is why
    // the messages name vertex 0 and vertex 1.
    const std::vector<Case> cases = {
        {"cut inside its last line", tri.substr(0, tri.size() - 3), "the file ends inside a line: it is cut short"},
        {"cut before its triangles", tri.substr(0, tri.find("0 1 2")), "the file holds 3 vertices and no triangle"},
        {"empty", "", "the file holds no vertex"},
        {"a NaN position", "nan 0 0 0 0 1 0 0 1 1 1 1 0 0\n" + tri,
         "vertex 0 holds a value that is not a finite number"},
        {"an infinite normal", tri.substr(0, tri.find('\n') + 1) + "1 0 0 inf 0 1 0 0 1 1 1 1 0 0\n" + tri,
         "vertex 1 holds a value that is not a finite number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VulkanMesh mesh;
        mesh.fullPath_ = dir.Write("broken.boi", c.text).string();
        testing_support::CaptureOutput();
        EXPECT_FALSE(mesh.Load());
        // Equality with the whole output, rather than a search, shows that one message is printed
        // and no second one follows.
        EXPECT_EQ(testing_support::TakeCapturedOutput(),
                  "Mesh " + mesh.fullPath_ + ": " + c.problem + "; it is not drawn\n");
        // Several cases hold vertices that parse well, so empty lists mean the parsed data was
        // dropped on refusal.
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.indices.empty());
    }
}

// An unassigned mesh has slot -1 and an id with all bits set, so neither can be taken for a real
// slot. The path "0" is the same text the mesh list uses for a slot without a file.
TEST(VulkanMeshDefaults, NewMesh) {
    const VulkanMesh mesh;
    EXPECT_EQ(mesh.uid_, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(mesh.name_, "0");
    EXPECT_EQ(mesh.filePath, "0");
    EXPECT_EQ(mesh.slotIndex, -1);
    EXPECT_EQ(mesh.type_, AssetType::Mesh);
    // The array is larger than the range the list and the free queue use, which is 0 to 299.
    EXPECT_EQ(MeshSlots.size(), 304u);
}

// Compares three floats with an absolute tolerance of 0.001 each, so value must point to at least
// three. A NaN component makes the comparison false and fails the check.
bool Near(const float *value, float x, float y, float z) {
    return std::fabs(value[0] - x) < 1e-3f && std::fabs(value[1] - y) < 1e-3f && std::fabs(value[2] - z) < 1e-3f;
}

TEST(VulkanMeshBuiltIn, Quad) {
    VulkanMesh quad;
    quad.BuildQuad();
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_TRUE(Near(quad.vertices[0].position, -50, 50, 0));
    EXPECT_TRUE(Near(quad.vertices[1].position, 50, 50, 0));
    EXPECT_TRUE(Near(quad.vertices[2].position, -50, -50, 0));
    EXPECT_TRUE(Near(quad.vertices[3].position, 50, -50, 0));
    EXPECT_EQ(quad.vertices[3].uv[0], 1.0f);
    EXPECT_EQ(quad.vertices[3].uv[1], 1.0f);
    EXPECT_TRUE(Near(quad.vertices[0].tangent, 0, 1, 0));
    EXPECT_TRUE(Near(quad.vertices[0].normal, 0, 0, -1));
    // The triangles share the diagonal between vertices 2 and 1 and wind the same way, so both
    // face the same side.
    EXPECT_EQ(quad.indices, (std::vector<uint32_t>{2, 1, 0, 2, 3, 1}));
    // A corner is sqrt(50² + 50²) = sqrt(5000) from the centre, scaled by 0.01 to about 0.707.
    EXPECT_FLOAT_EQ(quad.boundingRadius, 0.01f * std::sqrt(5000.0f));
}

TEST(VulkanMeshBuiltIn, Cube) {
    VulkanMesh cube;
    cube.BuildCube();
    // Six faces with four vertices of their own, since a corner needs a different normal on each
    // face; two triangles per face give the 36 indices.
    ASSERT_EQ(cube.vertices.size(), 24u);
    EXPECT_EQ(cube.indices.size(), 36u);
    EXPECT_TRUE(Near(cube.vertices[20].position, -50, -50, -50));
    EXPECT_EQ(cube.vertices[20].uv[0], 0.0f);
    EXPECT_EQ(cube.vertices[20].uv[1], 0.0f);
    // Faces in vertex order: -z, -x, +z, +x, +y, -y.
    const float normals[6][3] = {{0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        // Face f starts at vertex 4 * f, so vertex 4 below belongs to the -x face and vertex 13 to
        // the +x face.
        EXPECT_TRUE(Near(cube.vertices[4 * f].normal, normals[f][0], normals[f][1], normals[f][2]));
    }
    EXPECT_TRUE(Near(cube.vertices[4].position, -50, 50, 50));
    EXPECT_TRUE(Near(cube.vertices[13].position, 50, 50, 50));
    for (const Vertex &vertex : cube.vertices) {
        const float length = std::sqrt(vertex.tangent[0] * vertex.tangent[0] + vertex.tangent[1] * vertex.tangent[1] +
                                       vertex.tangent[2] * vertex.tangent[2]);
        // Cube tangents keep the length of the edge, 100, and are not unit vectors as the quad's
        // are. Code that reads them has to normalise.
        EXPECT_NEAR(length, 100.0f, 1e-2f);
    }
    // A corner lies sqrt(3 * 50²) = sqrt(7500) from the centre, about 0.866 after scaling.
    EXPECT_NEAR(cube.boundingRadius, 0.01f * std::sqrt(7500.0f), 1e-5f);
}

TEST(VulkanMeshBuiltIn, Sphere) {
    VulkanMesh sphere;
    sphere.BuildSphere();
    // A grid of 13 by 13 vertices, so the seam and the poles repeat positions. Its 12 by 12 cells
    // would give 288 triangles; the first and last bands have one per cell instead of two, leaving
    // 264, or 792 indices.
    ASSERT_EQ(sphere.vertices.size(), 169u);
    EXPECT_EQ(sphere.indices.size(), 792u);
    // Vertex 81 is 6 * 13 + 3: ring 6, the equator, at step 3. Its uv below holds those two raw
    // numbers, 3 and 6, not a 0 to 1 range.
    EXPECT_TRUE(Near(sphere.vertices[81].position, 50, 0, 0));
    EXPECT_TRUE(Near(sphere.vertices[81].normal, 1, 0, 0));
    EXPECT_TRUE(Near(sphere.vertices[0].position, 0, 50, 0));
    EXPECT_EQ(sphere.vertices[81].uv[0], 3.0f);
    EXPECT_EQ(sphere.vertices[81].uv[1], 6.0f);
    EXPECT_EQ(sphere.indices[0], 1u); // band 1 has only (k1 + 1, k2 + 1, k2)
    EXPECT_EQ(sphere.indices[1], 14u);
    EXPECT_EQ(sphere.indices[2], 13u);
    // Asks for at least one tangent that is not zero, without requiring it of each vertex.
    bool anyTangent = false;
    for (const Vertex &vertex : sphere.vertices) {
        anyTangent = anyTangent || vertex.tangent[0] != 0.0f || vertex.tangent[1] != 0.0f || vertex.tangent[2] != 0.0f;
    }
    EXPECT_TRUE(anyTangent);
    EXPECT_NEAR(sphere.boundingRadius, 0.5f, 1e-5f);
}

TEST(VulkanMeshBuiltIn, Cone) {
    VulkanMesh cone;
    cone.BuildCone(1.0f, 45.0f);
    // Vertex 0 is the tip, 1 the centre of the base, and 2 to 18 the ring, whose last vertex
    // repeats the position of the first. Sixteen side and sixteen base triangles make 96 indices.
    ASSERT_EQ(cone.vertices.size(), 19u);
    ASSERT_EQ(cone.indices.size(), 96u);
    EXPECT_TRUE(Near(cone.vertices[1].position, 0, 0, -100));
    EXPECT_TRUE(Near(cone.vertices[2].position, 100, 0, -100));
    EXPECT_TRUE(Near(cone.vertices[18].position, 100, 0, -100));
    // The ring normal is the outward radius in full length, not a unit vector.
    EXPECT_TRUE(Near(cone.vertices[2].normal, 100, 0, 0));
    EXPECT_EQ(cone.indices[0], 0u);
    EXPECT_EQ(cone.indices[1], 3u);
    EXPECT_EQ(cone.indices[2], 2u);
    EXPECT_EQ(cone.indices[46], 2u); // side triangle 15 closes the ring at vertex 2
    // The 16 side triangles fill indices 0 to 47, so 48 opens the base, whose triangles start at
    // its centre.
    EXPECT_EQ(cone.indices[48], 1u);
    for (uint32_t index : cone.indices) {
        // Both fans wrap back to vertex 2, so vertex 18, its copy, is never referenced.
        EXPECT_LT(index, 18u);
    }
    // A ring vertex lies 100 along the axis and 100 * tan(45°) = 100 away from it, hence
    // sqrt(20000).
    EXPECT_NEAR(cone.boundingRadius, 0.01f * std::sqrt(20000.0f), 1e-5f);

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // The static builder fills the caller's lists without a mesh. The first argument scales by 100
    // into the length, here 200, and the second is the angle between axis and side in degrees,
    // giving a ring radius of about 115.47.
    VulkanMesh::BuildConeGeometry(vertices, indices, 2.0f, 30.0f);
    EXPECT_TRUE(Near(vertices[1].position, 0, 0, -200));
    EXPECT_NEAR(vertices[2].position[0], 200.0f * std::tan(30.0f * 3.1415927f / 180.0f), 1e-3f);
}

// The triangle has area in space but none in uv, so the tangent formula has a zero divisor. It
// must be skipped: Near also fails on the NaN a division would leave.
TEST(VulkanMeshBuiltIn, EqualUvAddsNoTangent) {
    std::vector<Vertex> vertices(3);
    vertices[1].position[0] = 1.0f;
    vertices[2].position[1] = 1.0f;
    VulkanMesh::ComputeTangents(vertices, {0, 1, 2});
    for (const Vertex &vertex : vertices) {
        EXPECT_TRUE(Near(vertex.tangent, 0, 0, 0));
    }
}

// The registry as start-up leaves it, with the asset root in a temporary folder; restored afterwards.
class VulkanMeshRegistry : public testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = AssetRoot;
        // The trailing slash is needed because list entries such as $(PROJECT)Meshes/crate.boi put
        // no separator after the root.
        AssetRoot = dir_.Path().string() + "/";
        // Clearing comes before the built-in meshes are created, so the free queue and slots start
        // from nothing an earlier test left behind.
        Reset();
        testing_support::CaptureOutput();
        VulkanMesh::InitBuiltInMeshes();
        testing_support::TakeCapturedOutput();
    }
    void TearDown() override {
        Reset();
        AssetRoot = savedRoot_;
    }
    // Puts each registry global back to its empty state. A new global of the registry belongs here
    // too, or its value leaks from one test into the next.
    static void Reset() {
        for (VulkanMesh &mesh : MeshSlots) {
            mesh = VulkanMesh();
        }
        NoneMesh = VulkanMesh();
        MeshFreeSlots.clear();
        MeshLoadQueue.clear();
        MeshLoadTotal = 0;
        PendingMeshFiles.clear();
        MegaMeshPath.clear();
        MeshRegistryReady = false;
    }
    // Writes a small loadable triangle and returns its full path, in the form the slots are
    // compared with.
    std::string WriteMesh(const std::string &relative) {
        return dir_
            .Write(relative,
                   StaticVertex(0, 0, 0) + "\n" + StaticVertex(1, 0, 0) + "\n" + StaticVertex(0, 1, 0) + "\n0 1 2\n")
            .string();
    }

    // Lives as long as the fixture, so files written by a test stay on disk until it has finished.
    testing_support::TempDir dir_;
    std::string savedRoot_;
};

// 300 slots less the four built-in ones leave 296. They are queued in rising order with 256 to 259
// left out, so position 256 of the queue holds slot 260.
TEST_F(VulkanMeshRegistry, BuiltInSlotsAndFreeQueue) {
    ASSERT_EQ(MeshFreeSlots.size(), 296u);
    EXPECT_EQ(MeshFreeSlots[0], 0);
    EXPECT_EQ(MeshFreeSlots[1], 1);
    EXPECT_EQ(MeshFreeSlots[255], 255);
    EXPECT_EQ(MeshFreeSlots[256], 260);
    EXPECT_EQ(MeshFreeSlots.back(), 299);
    const char *names[4] = {"Quad", "Cube", "Sphere", "Cone"};
    for (int32_t slot = 256; slot <= 259; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(MeshSlots[slot].slotIndex, slot);
        EXPECT_EQ(MeshSlots[slot].uid_, static_cast<uint64_t>(slot));
        EXPECT_EQ(MeshSlots[slot].name_, names[slot - 256]);
        // Built-in meshes have no file, so the list writes them as "0" like a free slot.
        EXPECT_EQ(MeshSlots[slot].filePath, "0");
    }
    EXPECT_EQ(MeshSlots[258].vertices.size(), 169u);
    EXPECT_EQ(NoneMesh.name_, "None");
    EXPECT_EQ(NoneMesh.slotIndex, -1);
    EXPECT_TRUE(MeshRegistryReady);
}

// The list decides which slots are free, replacing the queue from start-up: only 12 qualifies,
// since 257 is built in. Slot 3 takes its named file, while 258 and 400 are refused with a message
// and leave the registry unchanged.
TEST_F(VulkanMeshRegistry, ListRules) {
    const std::string crate = WriteMesh("Meshes/crate.boi");
    const std::string extra = WriteMesh("Meshes/extra.boi");
    PendingMeshFiles = {crate, extra};
    const std::string list = dir_.Write("MegaMesh.mgm", "12 : 0\n257 : 0\n3 : $(PROJECT)Meshes/crate.boi\n"
                                                        "258 : $(PROJECT)Meshes/other.boi\n400 : 0\n")
                                 .string();
    testing_support::CaptureOutput();
    EXPECT_TRUE(VulkanMesh::LoadMegaMesh(list));
    const std::string printed = testing_support::TakeCapturedOutput();

    EXPECT_EQ(MeshSlots[3].filePath, crate);
    EXPECT_EQ(MeshSlots[3].name_, "crate");
    EXPECT_EQ(MeshSlots[3].uid_, 3u);
    // A listed mesh is queued for loading by slot number; the pending file filed in slot 12 is not
    // added to this queue.
    EXPECT_EQ(MeshLoadQueue, std::deque<int32_t>{3});
    EXPECT_EQ(MeshLoadTotal, 1);
    // The pending file the list named is not filed again; the other took the only free slot.
    EXPECT_EQ(MeshSlots[12].filePath, extra);
    EXPECT_TRUE(MeshFreeSlots.empty());
    EXPECT_TRUE(PendingMeshFiles.empty());
    EXPECT_EQ(MeshSlots[258].name_, "Sphere");
    EXPECT_NE(printed.find("built-in slot 258 ignored"), std::string::npos) << printed;
    EXPECT_NE(printed.find("slot 400 outside 0 to 299 ignored"), std::string::npos) << printed;

    // The list was rewritten when the new file was filed: slot 12 listed relative to the root, built-ins as free;
    // every line ends in CR LF, as the other asset lists do.
    const std::string written = dir_.Read("MegaMesh.mgm");
    EXPECT_NE(written.find("12 : $(PROJECT)Meshes/extra.boi\r\n"), std::string::npos);
    EXPECT_NE(written.find("3 : $(PROJECT)Meshes/crate.boi\r\n"), std::string::npos);
    EXPECT_NE(written.find("257 : 0\r\n"), std::string::npos);
    EXPECT_NE(written.find("0 : 0\r\n"), std::string::npos);
    // The lines the reader did not take (a built-in slot's path, a slot outside the list) are kept after the 300.
    EXPECT_NE(written.find("299 : 0\r\n258 : $(PROJECT)Meshes/other.boi\r\n400 : 0\r\n"), std::string::npos);
    // 300 slot lines plus the two kept ones. Equal counts of both characters rule out a line with
    // a bare line feed.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 302);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\r'), 302);
}

// Either failure, a wrong extension or an absent file, must still file the pending meshes,
// otherwise files found before the list was read would be lost.
TEST_F(VulkanMeshRegistry, MissingOrRefusedListStillFilesPending) {
    const std::string crate = WriteMesh("crate.boi");
    for (const std::string &list : {std::string("list.txt"), (dir_.Path() / "none.mgm").string()}) {
        SCOPED_TRACE(list);
        // Filled again in each round, because the previous call emptied it.
        PendingMeshFiles = {crate};
        testing_support::CaptureOutput();
        EXPECT_FALSE(VulkanMesh::LoadMegaMesh(list));
        const std::string printed = testing_support::TakeCapturedOutput();
        EXPECT_TRUE(printed == "Invalid path to mega mesh\n" || printed == "Mega mesh does not exist\n") << printed;
        EXPECT_TRUE(PendingMeshFiles.empty());
        EXPECT_EQ(MeshSlots[0].filePath, crate);
    }
    // The second run reloaded slot 0 by name instead of filling a second slot.
    EXPECT_EQ(MeshFreeSlots.front(), 1);
}

TEST_F(VulkanMeshRegistry, LoadFileByName) {
    const std::string first = WriteMesh("A/crate.boi");
    // Four vertices instead of three, so the vertex count tells which of the two files slot 0 was
    // last loaded from.
    const std::string second =
        dir_.Write("B/crate.boi", StaticVertex(0, 0, 0) + "\n" + StaticVertex(1, 0, 0) + "\n" + StaticVertex(0, 1, 0) +
                                      "\n" + StaticVertex(1, 1, 0) + "\n0 1 2\n")
            .string();
    testing_support::CaptureOutput();
    VulkanMesh::LoadFile(first);
    EXPECT_EQ(MeshSlots[0].indices.size(), 3u);
    EXPECT_EQ(MeshFreeSlots.front(), 1);
    VulkanMesh::LoadFile(second); // same file name in another folder: slot 0 reloaded
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(MeshSlots[0].vertices.size(), 4u);
    // A reload by name takes the new geometry but keeps the path the slot was first filed under.
    EXPECT_EQ(MeshSlots[0].filePath, first);
    EXPECT_EQ(MeshFreeSlots.front(), 1);

    // A file that fails to load leaves its slot at the front of the queue.
    testing_support::CaptureOutput();
    VulkanMesh::LoadFile((dir_.Path() / "gone.boi").string());
    testing_support::TakeCapturedOutput();
    EXPECT_EQ(MeshFreeSlots.front(), 1);

    // Files handed over before the registry is ready wait in the pending list.
    MeshRegistryReady = false;
    // With the flag off the call only stores the path; LoadMegaMesh files such entries later.
    VulkanMesh::LoadFiles({first});
    EXPECT_EQ(PendingMeshFiles, std::vector<std::string>{first});
}

} // namespace
