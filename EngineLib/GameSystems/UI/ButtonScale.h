#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

// Makes the input-prompt icon of a button, its descendant "button", breathe by +-5 % in x and y at 5 rad/s of
// scaled time, and shows the controller's icon in it when a pad is connected at scene start. It publishes no
// settings of its own (the table is the component's).
class ButtonScale : public Component {
    COMPONENT_TYPE(ButtonScale);

public:
    static constexpr char kIconName[] = "button";
    static constexpr std::uint32_t kControllerIconSlot = 391;
    static constexpr float kControllerIconScale = 0.251f;

    ObjectRef<GameObject> target; // the descendant "button", bound by OnInit
    Vector3D baseScale{0.0f, 0.0f, 0.0f};
    float time = 0.0f; // seconds of pulsing so far

    ButtonScale() = default;
    ButtonScale(const ButtonScale &source) = default;

    // Binds the icon; with a pad connected it shows slot 391 at scale 0.251. Then takes its local scale as the base.
    void OnInit() override;
    // The pulse around the base scale.
    void OnUpdate() override;
};
