// Writes the demo's meshes and their mesh list into an asset folder (the build runs it on the staged folder):
//   mesh_generator <asset folder>
#include "tools/mesh_generator/MeshGenerator.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mesh_generator <asset folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    bool ok = true;
    std::vector<std::string> listed;
    for (const meshgen::NamedMesh &named : meshgen::DemoMeshes()) {
        const std::string path = root + "/Meshes/" + named.file;
        if (!meshgen::WriteFile(path, meshgen::Encode(named.mesh))) {
            std::fprintf(stderr, "mesh_generator: cannot write %s\n", path.c_str());
            ok = false;
        }
        // The list names engine paths: "\" between folders.
        std::string enginePath = "Meshes\\" + named.file;
        for (char &c : enginePath) {
            c = c == '/' ? '\\' : c;
        }
        listed.push_back(enginePath);
    }
    if (!meshgen::WriteFile(root + "/MegaMesh.mgm", meshgen::MeshList(listed))) {
        std::fprintf(stderr, "mesh_generator: cannot write the mesh list\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
