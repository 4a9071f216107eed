#pragma once

// A buffer that one call leaves to the next for its room: the readers fill strings and record lists for every few
// lines they read, and a kept buffer spares them the allocations. A call made while another holds the buffer (a
// reader nested in a reader) gets a buffer of its own. Tag tells the users apart. The contents are whatever the
// last user left: every user fills it before looking at it.
template <class T, class Tag> class KeptBuffer {
public:
    KeptBuffer() : nested_(InUse()) { InUse() = true; }
    ~KeptBuffer() {
        if (!nested_) {
            InUse() = false;
        }
    }
    KeptBuffer(const KeptBuffer &) = delete;
    KeptBuffer &operator=(const KeptBuffer &) = delete;

    T &Get() { return nested_ ? own_ : Kept(); }

private:
    static T &Kept() {
        static T kept;
        return kept;
    }
    static bool &InUse() {
        static bool inUse = false;
        return inUse;
    }

    bool nested_;
    T own_{};
};
