#pragma once
#include "tests/support/LitScene.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>

// Window tests that draw into the game's window on the X server and read the screen back.
namespace testing_support {

// Opens the game's window on the SDL backend, waits until its client area is `screenWidth` wide, and starts the
// renderer on its surface with the validation layer that window tests force on. Fails the test fatally on the way;
// call it under ASSERT_NO_FATAL_FAILURE.
void OpenRendererWindow(uint32_t screenWidth);

// The whole X screen (`width` × `height`) as ImageMagick reads it (R, G, B, A), through `name`.png in `dir`; empty
// when the screenshot fails. With LUMENWICK_SCREENSHOT_DIR set and `keepAs` given, the picture is also kept there
// under that name, to be looked at.
LitImage ScreenshotOfDisplay(const TempDir &dir, const std::string &name, uint32_t width, uint32_t height,
                             const std::string &keepAs = "");

} // namespace testing_support
