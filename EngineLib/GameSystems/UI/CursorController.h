#pragma once

// The on-screen cursor. Stand-in until the UI subsystem exists: the per-pass update shows nothing.
class CursorController {
public:
    static void UpdateActive();
};
