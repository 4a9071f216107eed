#pragma once
#include <cstdint>
#include <string>
#include <utility>

// A tag: its name and the one-bit mask the tag registry gives that name. Tags group scene objects and double as
// collision layers. A new tag is "NoCollision", which the registry holds from start-up with the mask 2.
class Tag {
public:
    static constexpr std::uint64_t kNoCollisionId = 2;

    Tag() = default;
    Tag(std::string tagName, std::uint64_t tagId) : name(std::move(tagName)), id(tagId) {}

    bool operator==(const Tag &) const = default;
    // Tags are ordered by id.
    bool operator<(const Tag &other) const { return id < other.id; }

    // Byte-wise order of the names, for sorting the list of used tags.
    static bool LessByName(const Tag &a, const Tag &b) { return a.name < b.name; }

    std::string name = "NoCollision";
    std::uint64_t id = kNoCollisionId;
};
