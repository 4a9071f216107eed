#pragma once
// What the staged-content tests read through the engine's own readers: the raw folder walk with the mesh list and
// every clip, the collision matrix as names, and a staged tone sound's channels and pitch.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// The raw folder walk, the built-in meshes, the mesh list and every clip the walk found; what the readers printed.
// Each step that fails fails the test.
std::string ReadStagedMeshListAndClips();

// The collision matrix read from the asset folder, each layer's partners by name, with what the reader printed; the
// tag registry, the used tags and the matrix are left as they were.
std::map<std::string, std::vector<std::string>> ReadCollisionMatrix(const std::filesystem::path &assets,
                                                                    std::string &printed);

// An Ogg sound's channel count and the frequency of its rising zero crossings; false, with the reason, when it does
// not decode.
struct Tone {
    int channels = 0;
    float frequency = 0.0f;
};
bool ReadTone(const std::filesystem::path &path, Tone &tone, std::string &error);

} // namespace testing_support
