#pragma once
// Prefab files and prefab-metadata files.
//
// A prefab file is one "$0Prefab{" record ("Name", then "UID") followed by the object records of its template tree,
// read like the object records of scene files but as standalone objects (uids of the standalone class): the first
// object record is the template root, every later one names its parent by uid, and the parent's record must come
// earlier. Component records add components to the last object read; Variable records set their properties.
//
//     Prefab *prefab = Serializer::ReadPrefab(in);   // entered in AssetManager::PrefabMap by its header
//
// A prefab-metadata file lists, per scene, the instances of one prefab and their changes; it is only written.

#include <istream>

class Prefab;
class PrefabMeta;

namespace Serializer {

// Reads a whole prefab file. Returns the prefab created, also when some records failed; null when the file holds
// no usable Prefab record, or when another prefab with the same uid is in the prefab map already.
Prefab *ReadPrefab(std::istream &in);
// Reads the "Name" and "UID" of a Prefab record, creates the prefab and enters it in the prefab map.
Prefab *ReadPrefabHeader(std::istream &in);
// The prefab whose file ReadPrefab is reading, from its header on; null when no prefab file is being read. The
// object reader refuses an instance of it, which would make the prefab part of itself.
const Prefab *PrefabBeingRead();
// Writes the metadata to its full path; false when the file cannot be written.
bool WritePrefabMeta(const PrefabMeta &meta);

} // namespace Serializer
