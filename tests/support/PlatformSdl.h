#pragma once
// The one door through which tests outside tests/Platform reach SDL: the virtual pad and the window flags and events
// the window tests check. Engine code never includes SDL; only Platform/ does.
#include <SDL.h>
