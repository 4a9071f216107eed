/*
 * Storage for the state table, which starts empty, and the loop's state numbers, all starting at
 * 0.
 */
#include "EngineLib/Misc/GameStateManager.h"

std::vector<GameState> GameStateManager::States;
std::int32_t GameStateManager::CurrentState = 0;
std::int32_t GameStateManager::PreviousState = 0;
std::int32_t GameStateManager::NextState = 0;
