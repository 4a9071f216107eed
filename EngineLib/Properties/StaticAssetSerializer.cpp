#include "EngineLib/Properties/StaticAssetSerializer.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/StaticAsset.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/RecordLookup.h"
#include "EngineLib/Properties/RecordWork.h"
#include "EngineLib/Properties/Serializer.h"

#include <stdexcept>

namespace Serializer {

namespace {

bool EndsWith(const std::string &text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class StaticAssetReader : public RecordHandler {
public:
    explicit StaticAssetReader(StaticAsset &asset) : asset_(asset) {}

    void OnHeader(ScopeType type, const std::string &line, std::istream &in) override {
        (void)line;
        if (type != ScopeType::Variable) {
            return;
        }
        bool complete = false;
        const PropertyRecord read = ReadVariable(in, complete);
        if (!complete) {
            // Cut short, or no value could be read: ReadVariable has said so; nothing is set from it.
            return;
        }
        auto &records = asset_.propertyRecords_;
        const std::size_t match = RecordLookup::For(records).FindExact(read.path, read.value.index());
        if (match == RecordLookup::kNone) {
            Output::Stream() << AssetTypeName(asset_.type_) << " variable (" << read.path << ") does not exist!\n";
            ReadContext::ReportDamage("no property of that path holds a value of type " +
                                      std::to_string(read.value.index()) + ": the record is skipped");
            return;
        }
        if (EndsWith(read.path, "[]")) {
            // A list size the list cannot take is a list that cannot be made: the read fails.
            const int count = std::get<int>(read.value);
            if (count < 0 || count > property::kMaxContainerCount) {
                throw std::length_error("the list size " + std::to_string(count) + " is outside 0 to " +
                                        std::to_string(property::kMaxContainerCount));
            }
            RecordWork::ChargeResize(read.path, count);
        }
        records[match].value = read.value;
        ++applied_;
        bool set = false;
        try {
            set = asset_.SetByPath(read.path.c_str(), read.value);
        } catch (...) {
            RecordLookup::Forget();
            throw;
        }
        if (set) {
            // The loader rebuilds the records afterwards, so a value the asset mends reaches them too.
            asset_.ValueRead(read.path);
        }
        // A list's size or one of its elements: the element records must exist before their Variables, and the
        // records are left as a rebuild gives them (which setting one element of a rebuilt list does already).
        if (RecordLookup::For(records).NeedsRebuildAfterSet(match, set)) {
            asset_.RebuildPropertyRecords();
            RecordWork::Charge(records.size());
            RecordLookup::For(records).Rebuilt();
        }
    }

    std::size_t Applied() const { return applied_; }

private:
    StaticAsset &asset_;
    std::size_t applied_ = 0;
};

} // namespace

bool WriteStaticAsset(StaticAsset *asset) {
    if (asset == nullptr) {
        return false;
    }
    BeginFile(ScopeType::VulkanMaterial);
    OpenScope(ScopeHeader(ScopeType::StaticAsset));
    for (const PropertyRecord &record : asset->propertyRecords_) {
        Append(WriteVariable(record));
    }
    CloseScope();
    return WriteFile(asset->fullPath_);
}

bool ReadStaticAsset(std::istream &in, StaticAsset &asset) {
    std::size_t applied = 0;
    return ReadStaticAsset(in, asset, applied);
}

bool ReadStaticAsset(std::istream &in, StaticAsset &asset, std::size_t &applied) {
    StaticAssetReader reader(asset);
    const std::string kind = AssetKindWords(asset.type_);
    const std::string notLoaded = "the " + kind + " is not loaded";
    const std::string kept = "the " + kind + " keeps the values read before";
    ReadRules rules{false, false};
    rules.afterHeaderFailure = notLoaded.c_str();
    rules.afterCut = kept.c_str();
    const bool read = ReadRecords(in, reader, rules) == ReadResult::EndOfText;
    applied = reader.Applied();
    if (read && applied == 0) {
        ReadContext::ReportNothingUsable("it holds no " + kind + ": nothing is loaded from it");
    }
    return read;
}

std::string AssetKindWords(AssetType type) {
    switch (type) {
    case AssetType::Animation:
        return "animation";
    case AssetType::SpriteAnimation:
        return "sprite animation";
    case AssetType::Material:
        return "material";
    case AssetType::WaypointGraph:
        return "waypoint graph";
    default:
        return "asset";
    }
}

} // namespace Serializer
