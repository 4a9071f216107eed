#pragma once
#include <cstdint>
#include <string>

// One line of a dialogue: the text as written, where a tilde marks each line break, and the display text with the
// line breaks in place.
class DialogueLines {
public:
    DialogueLines() = default;
    explicit DialogueLines(const std::string &sourceText);
    // A copy keeps the texts and the first counter; the second counter of every copy starts at 0.
    DialogueLines(const DialogueLines &other);
    DialogueLines(DialogueLines &&other) noexcept;
    DialogueLines &operator=(const DialogueLines &other);
    DialogueLines &operator=(DialogueLines &&other) noexcept;
    ~DialogueLines() = default;

    bool operator==(const DialogueLines &) const = default;

    std::string source;
    std::int32_t copiedCounter = 0;
    std::string text;
    std::int32_t localCounter = 0;
};
