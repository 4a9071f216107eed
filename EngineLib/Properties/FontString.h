#pragma once
#include <string>

// Text of a font renderer; may hold line breaks.
struct FontString {
    std::string text = {};

    bool operator==(const FontString &) const = default;
};
