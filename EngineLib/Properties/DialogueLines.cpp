/*
 * Keeps a line of dialogue in two forms: the source as given, and the display text in which the
 * constructor turns each tilde into a line break. Copies and moves carry both texts and the first
 * counter across, while the second restarts at 0.
 */
#include "EngineLib/Properties/DialogueLines.h"

#include <algorithm>
#include <utility>

DialogueLines::DialogueLines(const std::string &sourceText) : source(sourceText), text(sourceText) {
    std::replace(text.begin(), text.end(), '~', '\n');
}

DialogueLines::DialogueLines(const DialogueLines &other)
    : source(other.source), copiedCounter(other.copiedCounter), text(other.text) {}

DialogueLines::DialogueLines(DialogueLines &&other) noexcept
    : source(std::move(other.source)), copiedCounter(other.copiedCounter), text(std::move(other.text)) {}

DialogueLines &DialogueLines::operator=(const DialogueLines &other) {
    if (this != &other) {
        source = other.source;
        copiedCounter = other.copiedCounter;
        text = other.text;
    }
    // Sits outside the self-check, so assigning an object to itself also zeroes this counter.
    localCounter = 0;
    return *this;
}

DialogueLines &DialogueLines::operator=(DialogueLines &&other) noexcept {
    if (this != &other) {
        source = std::move(other.source);
        copiedCounter = other.copiedCounter;
        text = std::move(other.text);
    }
    localCounter = 0;
    return *this;
}
