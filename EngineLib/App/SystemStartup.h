#pragma once
#include "Platform/Win32.h"

// The process entry point: start-up, the game-state loop and shut-down. The command line and the show command are
// ignored; the result is the wParam of the last message fetched.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char *commandLine, int showCommand);

// Start-up of the engine services, in their fixed order, with the loading texts; first the hooks the lower layers
// call up through (EngineHooks).
void SystemInitialize(HINSTANCE instance, const char *title);
// Their shut-down, in its fixed order, ending with the pool's leak report.
void SystemShutdown();
