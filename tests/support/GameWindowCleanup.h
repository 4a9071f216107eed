#pragma once

namespace testing_support {

// Closes the game window a test opened, if it is still open, frees its pool token and clears Window's handle,
// token and resize hook, so the next test starts without a window.
void CloseGameWindow();

} // namespace testing_support
