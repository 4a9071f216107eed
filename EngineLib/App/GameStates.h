#pragma once
#include <cstdint>
#include <list>
#include <string>

// The callbacks of the game states: row 0 runs NoOp six times, row 2 is the game itself.
void NoOp();

void GameLoad();
void GameInit();
void GameUpdate();
void GameDraw();
void GameFree();
void GameUnload();

// A line of text shown at the bottom left for a few seconds.
struct OnScreenMessage {
    std::string text;
    float elapsed = 0.0f; // seconds shown so far
    std::uint8_t alive = 1;
};

extern std::list<OnScreenMessage> OnScreenMessageList;

// Parts of the game state's passes, run by the callbacks above in their fixed places.
namespace GameStates {

// Seconds a message stays, and the shorter time while more than kMessageLines are waiting.
constexpr float kMessageSeconds = 5.0f;
constexpr float kCrowdedMessageSeconds = 0.5f;
constexpr int kMessageLines = 10;

// The fixed step of the scene, transitions and bodies.
void RunFixedStep();
// Control+F switches the window between borderless fullscreen and a framed window.
void HandleFullscreenKey();
// Draws and ages the on-screen messages.
void DrawOnScreenMessages();
// No on-screen message left.
void Reset();

} // namespace GameStates
