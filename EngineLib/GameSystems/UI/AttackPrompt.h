#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/UI/ButtonPrompt.h"

// The attack hint: a control prompt whose images "KBAttackPromptImage" and "CtrlAttackPromptImage" move under the
// player at offset_ when it sets up and ride along with him. It shows no label and plays no sounds.
class AttackPrompt : public ButtonPrompt {
    PROPERTY_CLASS(AttackPrompt);
    COMPONENT_TYPE(AttackPrompt);

public:
    Vector3D offset_{0.0f, 0.0f, 0.0f}; // local position of the images under the player

    AttackPrompt() = default;
    AttackPrompt(const AttackPrompt &source) = default;

    void OnInit() override;
};
