/*
 * Names each sound by its path below the last "Sounds\" folder, without the extension; every sound
 * gets the same all-ones id.
 */
#include "EngineLib/Objects/SoundAsset.h"

namespace {

std::string NameOf(const std::string &path) {
    const std::string marker = "Sounds\\";
    const std::size_t folder = path.rfind(marker);
    const std::size_t start = folder == std::string::npos ? 0 : folder + marker.size();
    const std::size_t dot = path.rfind('.');
    // "Sounds\UI\click.ogg" gives "UI\click".
    const std::size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}

} // namespace

SoundAsset::SoundAsset(const std::string &path)
    : Asset(~std::uint64_t{0}, AssetType::Sound, NameOf(path)), fullPath(path) {}
