#include "EngineLib/Physics/BroadPhaseGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A box covering more cells than this is kept aside; a query box covering more finds every entry.
constexpr std::uint64_t kMaxCellsPerBox = 64;
constexpr std::uint64_t kMaxCellsPerQuery = 512;
// Cell coordinates beyond this are not filed (the box is kept aside or the query finds everything).
constexpr double kMaxCoordinate = 1e15;
constexpr std::int64_t kMaxCell = 1000000000000000;
// A dense block holds at most this many cells an entry (or this many in all, for a few entries).
constexpr std::uint64_t kDenseCellsPerEntry = 8;
constexpr std::uint64_t kMinDenseCells = 4096;

std::uint64_t Pack(std::int64_t x, std::int64_t y, std::int64_t z) {
    // Coordinates wrap at 21 bits: far cells may share a key, which only adds candidates.
    constexpr std::uint64_t kMask = (std::uint64_t{1} << 21) - 1;
    return ((static_cast<std::uint64_t>(x) & kMask) << 42) | ((static_cast<std::uint64_t>(y) & kMask) << 21) |
           (static_cast<std::uint64_t>(z) & kMask);
}

// floor(value) as an integer, exactly, for a value of magnitude below kMaxCoordinate: the conversion cuts towards
// zero, and a negative value with a fraction is one lower. Cheaper than the library's floor, which handles every
// double; this runs for every box the grid files or is asked about.
std::int64_t FloorToCell(double value) {
    const auto cut = static_cast<std::int64_t>(value);
    return static_cast<double>(cut) > value ? cut - 1 : cut;
}

std::size_t Hash(std::uint64_t key) {
    key ^= key >> 29;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 32;
    return static_cast<std::size_t>(key);
}

} // namespace

void BroadPhaseGrid::Reset(std::size_t count, float cellSize) {
    inverse_ = 1.0f / cellSize;
    count_ = count;
    dense_ = false;
    NextStamp();
    used_ = 0;
    nodes_.clear();
    aside_.clear();
    isAside_.assign(count, 0);
    filed_.assign(count, CellRange{});
    seen_.assign(count, 0);
    query_ = 0;
    // Room for about two cells an entry at a load of at most one half; Insert grows the table when it needs more.
    std::size_t capacity = 64;
    while (capacity < count * 4) {
        capacity *= 2;
    }
    if (slots_.size() < capacity) {
        slots_.assign(capacity, Slot{});
        stamp_ = 1;
    }
}

void BroadPhaseGrid::Densify(const Vector3D &low, const Vector3D &high) {
    // Cells already filed in the hash table would not be found through the block.
    if (!nodes_.empty()) {
        return;
    }
    dense_ = false;
    const CellRange range = RangeOf(low, high);
    if (!range.valid) {
        return;
    }
    const std::uint64_t limit = std::max<std::uint64_t>(kMinDenseCells, kDenseCellsPerEntry * count_);
    std::uint64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const auto span = static_cast<std::uint64_t>(range.high[axis] - range.low[axis]) + 1;
        if (span > limit || cells * span > limit) {
            return;
        }
        cells *= span;
        denseLow_[axis] = range.low[axis];
        denseSpan_[axis] = static_cast<std::int64_t>(span);
    }
    denseHeads_.assign(static_cast<std::size_t>(cells), -1);
    dense_ = true;
}

std::int32_t *BroadPhaseGrid::HeadAt(std::int64_t x, std::int64_t y, std::int64_t z, bool create) {
    if (dense_) {
        const std::int64_t dx = x - denseLow_[0];
        const std::int64_t dy = y - denseLow_[1];
        const std::int64_t dz = z - denseLow_[2];
        if (dx >= 0 && dx < denseSpan_[0] && dy >= 0 && dy < denseSpan_[1] && dz >= 0 && dz < denseSpan_[2]) {
            return &denseHeads_[static_cast<std::size_t>((dx * denseSpan_[1] + dy) * denseSpan_[2] + dz)];
        }
    }
    return HeadOf(Pack(x, y, z), create);
}

void BroadPhaseGrid::NextStamp() {
    // A stamp that comes round again would bring back the cells of an old build.
    if (++stamp_ == 0) {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        stamp_ = 1;
    }
}

BroadPhaseGrid::CellRange BroadPhaseGrid::RangeOf(const Vector3D &low, const Vector3D &high) const {
    CellRange range;
    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    range.count = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const double x = static_cast<double>(lows[axis]) * inverse_;
        const double y = static_cast<double>(highs[axis]) * inverse_;
        // NaN fails both comparisons.
        if (!(std::fabs(x) < kMaxCoordinate && std::fabs(y) < kMaxCoordinate)) {
            return range;
        }
        const std::int64_t a = FloorToCell(x);
        const std::int64_t b = FloorToCell(y);
        if (!(-kMaxCell < a && a < kMaxCell && -kMaxCell < b && b < kMaxCell)) {
            return range;
        }
        range.low[axis] = std::min(a, b);
        range.high[axis] = std::max(a, b);
        const auto span = static_cast<std::uint64_t>(range.high[axis] - range.low[axis]) + 1;
        // Saturates instead of overflowing: anything past the limits is too many cells.
        range.count =
            span > kMaxCellsPerQuery || range.count > kMaxCellsPerQuery ? kMaxCellsPerQuery + 1 : range.count * span;
    }
    range.valid = true;
    return range;
}

std::int32_t *BroadPhaseGrid::HeadOf(std::uint64_t key, bool create) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Slot &slot = slots_[i];
        if (slot.stamp != stamp_) {
            if (!create) {
                return nullptr;
            }
            slot.stamp = stamp_;
            slot.key = key;
            slot.head = -1;
            ++used_;
            return &slot.head;
        }
        if (slot.key == key) {
            return &slot.head;
        }
    }
}

void BroadPhaseGrid::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::uint32_t oldStamp = stamp_;
    slots_.assign(old.size() * 2, Slot{});
    stamp_ = 1;
    used_ = 0;
    for (const Slot &slot : old) {
        if (slot.stamp == oldStamp) {
            *HeadOf(slot.key, true) = slot.head;
        }
    }
}

void BroadPhaseGrid::KeepAside(std::int32_t entry) {
    if (isAside_[static_cast<std::size_t>(entry)] == 0) {
        isAside_[static_cast<std::size_t>(entry)] = 1;
        aside_.push_back(entry);
    }
}

void BroadPhaseGrid::Insert(std::int32_t entry, const Vector3D &low, const Vector3D &high) {
    if (isAside_[static_cast<std::size_t>(entry)] != 0) {
        return;
    }
    const CellRange range = RangeOf(low, high);
    if (!range.valid || range.count > kMaxCellsPerBox) {
        KeepAside(entry);
        return;
    }
    CellRange &filed = filed_[static_cast<std::size_t>(entry)];
    if (filed.valid && filed.low[0] <= range.low[0] && filed.low[1] <= range.low[1] && filed.low[2] <= range.low[2] &&
        range.high[0] <= filed.high[0] && range.high[1] <= filed.high[1] && range.high[2] <= filed.high[2]) {
        return;
    }
    filed = range;
    while ((used_ + range.count) * 2 > slots_.size()) {
        Grow();
    }
    for (std::int64_t x = range.low[0]; x <= range.high[0]; ++x) {
        for (std::int64_t y = range.low[1]; y <= range.high[1]; ++y) {
            for (std::int64_t z = range.low[2]; z <= range.high[2]; ++z) {
                std::int32_t *head = HeadAt(x, y, z, true);
                nodes_.push_back(Node{entry, *head});
                *head = static_cast<std::int32_t>(nodes_.size() - 1);
            }
        }
    }
}

void BroadPhaseGrid::Query(const Vector3D &low, const Vector3D &high, std::vector<std::int32_t> &found) {
    const CellRange range = RangeOf(low, high);
    if (!range.valid || range.count > kMaxCellsPerQuery) {
        for (std::size_t entry = 0; entry < count_; ++entry) {
            found.push_back(static_cast<std::int32_t>(entry));
        }
        return;
    }
    // A query number that comes round again would take old marks for this query's.
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        query_ = 1;
    }
    auto take = [&](std::int32_t entry) {
        std::uint32_t &seen = seen_[static_cast<std::size_t>(entry)];
        if (seen != query_) {
            seen = query_;
            found.push_back(entry);
        }
    };
    for (std::int64_t x = range.low[0]; x <= range.high[0]; ++x) {
        for (std::int64_t y = range.low[1]; y <= range.high[1]; ++y) {
            for (std::int64_t z = range.low[2]; z <= range.high[2]; ++z) {
                const std::int32_t *head = HeadAt(x, y, z, false);
                for (std::int32_t node = head != nullptr ? *head : -1; node >= 0;
                     node = nodes_[static_cast<std::size_t>(node)].next) {
                    take(nodes_[static_cast<std::size_t>(node)].entry);
                }
            }
        }
    }
    for (std::int32_t entry : aside_) {
        take(entry);
    }
}

float BroadPhaseGrid::CellSizeFor(std::vector<float> &sides) {
    constexpr float kSmallest = 1e-2f;
    if (sides.empty()) {
        return 1.0f;
    }
    auto middle = sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2);
    std::nth_element(sides.begin(), middle, sides.end());
    const float side = 2.0f * *middle;
    return std::isfinite(side) && side > kSmallest ? side : kSmallest;
}
