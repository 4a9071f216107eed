#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A uniform grid of cubic cells over the swept boxes of one layer's colliders, which finds the entries whose boxes
// may overlap a query box. It answers a superset: every entry whose latest box overlaps the query box (touching
// included) is found, others may be. An entry inserted again with a new box is found by its old and its new box
// until the next Reset. Boxes that cover too many cells, or are not finite, are kept aside and found by every query;
// a query box that covers too many cells finds every entry.
class BroadPhaseGrid {
public:
    // Empties the grid for the entries 0 to count - 1 and sets the cell size (a positive, finite length).
    void Reset(std::size_t count, float cellSize);
    // After Reset, before the entries are filed: the cells of the box (the span of the boxes about to be filed) are
    // kept in a dense block, found by their coordinates alone and lying side by side in memory, so that a query
    // near the last one finds its cells in the lines it has just read. Cells outside the block are hashed as
    // before. A box that is not finite, or a block of more cells than a few per entry, leaves every cell hashed.
    void Densify(const Vector3D &low, const Vector3D &high);
    // Files the entry under every cell its box touches.
    void Insert(std::int32_t entry, const Vector3D &low, const Vector3D &high);
    // The grid has not grown past a few cells an entry with boxes filed again (else it is better built anew).
    bool WithinBounds() const { return nodes_.size() <= 16 * count_ + 1024; }
    // Appends every entry that may overlap the box to found, each once, in no particular order.
    void Query(const Vector3D &low, const Vector3D &high, std::vector<std::int32_t> &found);

    // A cell size for boxes of these sizes (the largest side of each): twice the middle one, so that a box of that
    // size covers one to eight cells, most often two or four.
    static float CellSizeFor(std::vector<float> &sides);

private:
    // Sixteen bytes, so that the table of a few thousand entries stays in the cache.
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0; // the slot is in use while this is the grid's stamp
        std::int32_t head = -1;  // first node of the cell
    };
    struct Node {
        std::int32_t entry = 0;
        std::int32_t next = -1;
    };
    struct CellRange {
        std::int64_t low[3] = {0, 0, 0};
        std::int64_t high[3] = {0, 0, 0};
        bool valid = false; // finite and within the coordinate range
        std::uint64_t count = 0;
    };

    CellRange RangeOf(const Vector3D &low, const Vector3D &high) const;
    std::int32_t *HeadOf(std::uint64_t key, bool create);
    // The head of the cell: in the dense block when it lies there, else through the hash table.
    std::int32_t *HeadAt(std::int64_t x, std::int64_t y, std::int64_t z, bool create);
    void NextStamp();
    void Grow();
    void KeepAside(std::int32_t entry);

    float inverse_ = 1.0f;
    std::uint32_t stamp_ = 0;
    std::size_t used_ = 0;
    std::size_t count_ = 0;
    std::vector<Slot> slots_;
    // The dense block: its lowest cell, its extent in cells on each axis, and a head per cell (z fastest).
    bool dense_ = false;
    std::int64_t denseLow_[3] = {0, 0, 0};
    std::int64_t denseSpan_[3] = {0, 0, 0};
    std::vector<std::int32_t> denseHeads_;
    std::vector<Node> nodes_;
    std::vector<std::int32_t> aside_;
    std::vector<std::uint8_t> isAside_;
    // The cells each entry was last filed under: a box that stays within them is not filed again.
    std::vector<CellRange> filed_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t query_ = 0;
};
