#pragma once
#include <cstddef>
#include <vector>

// One kind of handle of a list of slots (frame slots, swap-chain image slots), read as one list indexed by the
// slot: a view that owns nothing, so the handle keeps its one home in its slot. A column whose handles are not
// made (present() false) reads as empty.
template <typename Slot, typename Handle> class SlotColumn {
public:
    using List = std::vector<Slot> &(*)();
    using Field = Handle &(*)(Slot &);
    using Present = bool (*)();

    constexpr SlotColumn(List list, Field field, Present present = nullptr)
        : list_(list), field_(field), present_(present) {}

    size_t size() const { return present_ == nullptr || present_() ? list_().size() : 0; }
    bool empty() const { return size() == 0; }
    Handle &operator[](size_t index) const { return field_(list_()[index]); }

    class Iterator {
    public:
        Iterator(const SlotColumn *column, size_t index) : column_(column), index_(index) {}
        Handle &operator*() const { return (*column_)[index_]; }
        Iterator &operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator &other) const { return index_ != other.index_; }

    private:
        const SlotColumn *column_;
        size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

private:
    List list_;
    Field field_;
    Present present_;
};
