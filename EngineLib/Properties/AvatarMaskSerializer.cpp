/*
 * Saves a bone mask as five keyed lines in one scope and reads it back into a new pool object. The
 * reader expects the keys in the order the writer puts them out, so both have to change together.
 * A list that is too long is shortened, and a file cut short after the name still gives a mask,
 * but a value that throws discards it. A mask that is returned has been offered to the asset
 * manager's map.
 */
#include "EngineLib/Properties/AvatarMaskSerializer.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/TextFile.h"

#include <exception>

namespace Serializer {

namespace {

// A list of more entries than a mesh may have bones: the first ones are kept, and the file is named.
void KeepBoneEntries(std::vector<std::int32_t> &entries, const char *key) {
    if (entries.size() <= AvatarMask::kMaxEntries) {
        return;
    }
    ReadContext::ReportDamageAlone(std::string("\"") + key + "\" holds " + std::to_string(entries.size()) +
                                   " entries, more than the " + std::to_string(AvatarMask::kMaxEntries) +
                                   " bones a mesh may have: the first " + std::to_string(AvatarMask::kMaxEntries) +
                                   " are kept");
    entries.resize(AvatarMask::kMaxEntries);
}

} // namespace

bool WriteAvatarMask(AvatarMask *mask) {
    if (mask == nullptr) {
        return false;
    }
    BeginFile(ScopeType::AvatarMask);
    OpenScope(ScopeHeader(ScopeType::AvatarMask));
    WriteKey<std::uint64_t>("Mask UID", mask->uid_);
    WriteKey<std::string>("Mask Name", mask->GetName());
    WriteKeyValue("Mask Reference", std::to_string(static_cast<std::uint32_t>(mask->reference_)));
    WriteKeyValue("Mask Values", FormatIntList(mask->values_));
    WriteKeyValue("Mask Parents", FormatIntList(mask->parents_));
    CloseScope();
    return WriteFile(mask->fullPath_);
}

AvatarMask *ReadAvatarMask(std::istream &in) {
    static constexpr const char *kKeys[] = {"Mask UID", "Mask Name", "Mask Reference", "Mask Values", "Mask Parents"};
    std::size_t step = 0;
    std::uint64_t uid = 0;
    AvatarMask *mask = nullptr;
    std::string line;
    try {
        // Each key is looked for only once the one before it was found, anywhere in the line.
        // Other lines, such as the scope header, are skipped, and a missing key leaves all later
        // ones unread.
        while (step < std::size(kKeys) && platform::GetLine(in, line)) {
            TrimLeadingSpaces(line);
            if (line.find(kKeys[step]) == std::string::npos) {
                continue;
            }
            const std::string value = GetLineValue(line);
            switch (step) {
            case 0:
                uid = ParseUid(value).uid;
                break;
            case 1:
                // The object is made here because its constructor takes the name together with the
                // uid of step 0. The later cases use mask unchecked, which holds because they
                // cannot be reached before this one.
                mask = MemoryPool::New<AvatarMask>(value, uid);
                if (mask == nullptr) {
                    return nullptr;
                }
                break;
            case 2:
                // The writer puts this number out unsigned: -1 is stored as 4294967295, and the
                // cast turns it back into -1.
                mask->reference_ = static_cast<std::int32_t>(ParseUInt(value));
                break;
            case 3:
                mask->values_ = ParseIntList(value);
                KeepBoneEntries(mask->values_, "Mask Values");
                break;
            default:
                mask->parents_ = ParseIntList(value);
                KeepBoneEntries(mask->parents_, "Mask Parents");
                break;
            }
            ++step;
        }
    } catch (const std::exception &failure) {
        // A mask half read is not kept.
        ReadContext::ReportDamageAlone(std::string("the mask could not be read (") + failure.what() +
                                       "): it is not loaded");
        MemoryPool::Delete(mask);
        return nullptr;
    }
    if (mask == nullptr) {
        ReadContext::ReportNothingUsable("it holds no avatar mask: nothing is loaded from it");
        return nullptr;
    }
    if (step < std::size(kKeys)) {
        ReadContext::ReportDamageAlone(std::string("the file ends before its \"") + kKeys[step] +
                                       "\" line (it is cut short): the mask keeps what was read before");
    }
    // Done after the exits that return null, so a mask deleted above is not entered here.
    AssetManager::AvatarMaskMap.emplace(mask->uid_, mask);
    return mask;
}

} // namespace Serializer
