#pragma once
#include <cstdint>

// One sprite or text in the order the lighting passes draw them.
struct DrawOrderEntry {
    enum Kind : uint32_t { Sprite = 0, Text = 1 };

    uint32_t kind = Sprite;
    int32_t sortingOrder = 0;
    // The sprite's place in its record array, or the text index of its font.
    int32_t index = 0;
    // 0 for sprites.
    int32_t fontIndex = 0;
};
