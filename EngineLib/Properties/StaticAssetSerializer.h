#pragma once
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Objects/AssetType.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>

class StaticAsset;

// Static-asset files (materials ".mtl", animations ".ani", sprite animations ".sani", waypoint graphs ".wpg"): one
// "$1StaticAsset{" record holding a Variable record per property record of the asset.
namespace Serializer {

// Writes the asset's property records (those not flagged "not listed") to its fullPath_. False when the file
// cannot be written.
bool WriteStaticAsset(StaticAsset *asset);

// Reads the Variable records of a static-asset file into the asset: each sets the first property record with the
// same path and value alternative and the property itself; a record without one prints "<Kind> variable (<path>)
// does not exist!" and is skipped. A list size outside what a list may hold, or any failure while a header is
// handled, prints "Undefined scope type!" and gives false.
bool ReadStaticAsset(std::istream &in, StaticAsset &asset);
// The same, with the number of records that set a property. A file that sets none says that it holds nothing of
// its kind.
bool ReadStaticAsset(std::istream &in, StaticAsset &asset, std::size_t &applied);
// The kind of a static asset in words, for messages: "animation", "waypoint graph".
std::string AssetKindWords(AssetType type);

// The loading procedure every static-asset kind shares: a default T in a pool block, the file read into it, then
// its path derived from the asset folder and the name it read (T::kFolder, T::kExtension), never taken from the
// file, and its records rebuilt. Null (the asset freed) when the stream is not open or the read failed. The caller
// enters the asset in its map.
template <class T> T *LoadStaticAsset(std::istream &in) {
    T *asset = MemoryPool::New<T>();
    if (asset == nullptr) {
        return nullptr;
    }
    std::size_t applied = 0;
    // A file that sets nothing holds no asset: a default one would be made up, not read.
    if (!in || !ReadStaticAsset(in, *asset, applied) || applied == 0) {
        MemoryPool::Delete(asset);
        return nullptr;
    }
    asset->fullPath_ = AssetFilePath(T::kFolder, asset->name_, T::kExtension);
    asset->RebuildPropertyRecords();
    return asset;
}

// Enters the asset under its uid unless the uid is there already. True when it was entered.
template <class T> bool EnterAsset(std::unordered_map<std::uint64_t, T *> &map, T *asset) {
    return asset != nullptr && map.emplace(asset->uid_, asset).second;
}

// LoadStaticAsset, then the asset entered in the kind's map.
template <class T> T *LoadStaticAssetInto(std::istream &in, std::unordered_map<std::uint64_t, T *> &map) {
    T *asset = LoadStaticAsset<T>(in);
    EnterAsset(map, asset);
    return asset;
}

// A static asset's new name: its file path follows into the kind's folder (T::kFolder, T::kExtension), its records
// are rebuilt and it is written to the new file at once.
template <class T> void RenameStaticAsset(T &asset, const std::string &name) {
    const std::string newName = name; // name may be the asset's own name_, which the rename replaces
    asset.Asset::SetName(newName);
    asset.SetFilePath(AssetFilePath(T::kFolder, newName, T::kExtension));
    asset.RebuildPropertyRecords();
    asset.Save();
}

} // namespace Serializer
