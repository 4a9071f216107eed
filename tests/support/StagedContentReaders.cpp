/*
 * Runs the engine's own readers on staged files and turns the results into plain values that tests
 * can compare. The mesh and clip reader leaves what it loads in the engine's global registries,
 * for the fixture or the caller to clear. The collision reader instead saves the globals it
 * disturbs and puts them back before it returns. The tone reader works on local data alone.
 */
#include "tests/support/StagedContentReaders.h"

#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/UsedTagList.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/OggDecoder.h"
#include "tests/support/AudioSignal.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

namespace testing_support {

// Expectations are used because fatal assertions cannot stand in a function that returns a value;
// a clip that fails is reported with its path and the remaining clips are still read.
std::string ReadStagedMeshListAndClips() {
    CaptureOutput();
    RawFolderLoader::Init();
    VulkanMesh::InitBuiltInMeshes();
    EXPECT_TRUE(VulkanMesh::LoadMegaMesh(AssetRoot + "MegaMesh.mgm"));
    for (const std::string &path : RawFolderLoader::AnimationFiles) {
        std::ifstream in = Serializer::OpenFile(path);
        EXPECT_NE(Animation::Load(in), nullptr) << path;
    }
    return TakeCapturedOutput();
}

std::map<std::string, std::vector<std::string>> ReadCollisionMatrix(const std::filesystem::path &assets,
                                                                    std::string &printed) {
    // These are copies, not references, so they keep the earlier contents while the load changes
    // the globals.
    const std::map<std::string, std::uint64_t> savedNames = TagRegistry::Names();
    const std::vector<Tag> savedUsed = UsedTagList::Tags();
    const CollisionManager::LayerMatrix savedMatrix = CollisionManager::CollisionMatrix;
    const std::string savedPath = CollisionManager::MatrixFilePath;
    const std::string savedRoot = AssetRoot;
    // The root needs its closing slash because file names are appended to it directly, as with
    // "MegaMesh.mgm" above.
    AssetRoot = assets.string() + "/";
    CaptureOutput();
    CollisionManager::LoadCollisionMatrix();
    printed = TakeCapturedOutput();
    std::map<std::string, std::vector<std::string>> matrix;
    for (const auto &[layer, list] : CollisionManager::CollisionMatrix) {
        // Indexing creates the entry even when the layer's list is empty, so a layer without
        // partners still appears in the result. The names are copied out before the globals are
        // restored below.
        std::vector<std::string> &partners = matrix[layer.name];
        for (const Tag &other : list) {
            partners.push_back(other.name);
        }
    }
    TagRegistry::Names() = savedNames;
    UsedTagList::Tags() = savedUsed;
    CollisionManager::CollisionMatrix = savedMatrix;
    CollisionManager::MatrixFilePath = savedPath;
    AssetRoot = savedRoot;
    return matrix;
}

bool ReadTone(const std::filesystem::path &path, Tone &tone, std::string &error) {
    audio::PcmData pcm;
    // On failure the tone keeps the values it came with, and the decoder has the error string to
    // fill.
    if (!audio::DecodeOggFile(path, pcm, error)) {
        return false;
    }
    tone.channels = pcm.channels;
    std::vector<float> samples;
    samples.reserve(pcm.samples.size());
    for (std::int16_t sample : pcm.samples) {
        // Dividing by 32768 maps the 16-bit range to -1 up to just below 1: -32768 becomes -1.0
        // and 16384 becomes 0.5.
        samples.push_back(static_cast<float>(sample) / 32768.0f);
    }
    tone.frequency = ZeroCrossingFrequency(samples, pcm.sampleRate);
    return true;
}

} // namespace testing_support
