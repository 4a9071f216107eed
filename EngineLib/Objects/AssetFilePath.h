#pragma once
#include "EngineLib/Objects/RawFolderLoader.h"

#include <string>

// The file of an asset under the raw asset folder: AssetRoot + folder + name + extension. Names come from files
// (a tree's "Tree name", a graph's "Material Graph name", a material's "name_"), so only the name's last path
// element is used: a name holding "\" or "/" cannot steer the file out of its kind's folder.
inline std::string AssetFilePath(const std::string &folder, const std::string &name, const std::string &extension) {
    const std::size_t separator = name.find_last_of("\\/");
    const std::string fileName = separator == std::string::npos ? name : name.substr(separator + 1);
    return AssetRoot + folder + fileName + extension;
}
