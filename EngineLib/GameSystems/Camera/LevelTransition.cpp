#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/Core/CallTrace.h"

#include <utility>

void LevelTransition::OnUpdate() {}

void LevelTransition::OnFixedUpdate() {
    CallTrace::Note("LevelTransition::OnFixedUpdate");
}

void LevelTransition::FadeOut(std::function<void()> callback) {
    state = TRANSITION_FADING_OUT;
    coverAlpha = 0.0f;
    onCovered = std::move(callback);
}

void LevelTransition::FadeIn() {
    coverAlpha = 1.0f;
    state = TRANSITION_FADING_IN;
}

void LevelTransition::Reset() {
    coverAlpha = 0.0f;
    state = TRANSITION_IDLE;
}
