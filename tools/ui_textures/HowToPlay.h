#pragma once
#include "tools/ui_textures/UiTextures.h"

#include <cstdint>
#include <string>
#include <vector>

// The how-to-play pages: "HTPKeyboard" shows the keys of the nine input actions' default bindings, "HTPController"
// the pad's buttons; each page is drawn from its table, one row per thing to do, so a row's key or button is the
// binding the table holds for its actions.
namespace uitextures {

// One input action's binding as the page shows it: the action (in the engine's action order), its default virtual
// key or engine pad button, the name on the key cap and what it does.
struct ControlRow {
    int32_t action = 0;
    int32_t code = 0;
    std::string shown;
    std::string does;
};

// The nine actions in action order, by their default keys and by their default pad buttons.
const std::vector<ControlRow> &KeyboardRows();
const std::vector<ControlRow> &PadRows();

// "HTPKeyboard" and "HTPController".
std::vector<Entry> HowToPlayEntries();

} // namespace uitextures
