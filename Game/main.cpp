#include "EngineLib/App/SystemStartup.h"

// The game's entry point: everything of substance lives in the engine.
int main() {
    return WinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
}
