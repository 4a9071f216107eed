#pragma once
#include <istream>

class AvatarMask;

// Avatar-mask files (".ask"): one "$0AvatarMask{" record with the mask's uid, name, reference and its value and
// parent lists.
namespace Serializer {

// Writes the mask to its fullPath_. False when given no mask or when the file cannot be written.
bool WriteAvatarMask(AvatarMask *mask);

// Reads one ".ask" file into a new mask entered in AssetManager::AvatarMaskMap (an entry already under its uid is
// kept). Null when the file ends before "Mask Name".
AvatarMask *ReadAvatarMask(std::istream &in);

} // namespace Serializer
