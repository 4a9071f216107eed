#pragma once
#include "EngineLib/Objects/Component.h"

// Moves its object (the sprite drawn as the mouse pointer) to the mouse position in UI space, and shows the object
// only while the cursor is meant to be visible. UI space runs from -1 at the client area's left and top edges to +1
// at its right and bottom edges; the pointer is clamped to it. The game state drives the current controller once per
// pass through UpdateActive, which also updates the pointer object while the scene is stopped.
//
// At most one controller is current: the last one loaded or initialised. Unloading or destroying any controller
// clears the current one, whichever it was.
class CursorController : public Component {
    PROPERTY_CLASS(CursorController);
    COMPONENT_TYPE(CursorController);

public:
    // The controller UpdateActive drives; null when there is none. Not owned.
    static CursorController *Current;

    CursorController() = default;
    CursorController(const CursorController &source) = default;
    ~CursorController() override;

    void OnLoad() override;
    void OnInit() override;
    void OnUnload() override;
    void OnDeinit() override;
    // A spawned controller becomes current as a loaded one does.
    void OnInstantiate() override;
    // Places the object at the pointer: x and y from the client area, z kept. Nothing while the client area is empty
    // (a minimised window).
    void OnUpdate() override;

    // Once per pass: with the cursor visible, shows the current controller's object and runs the update of its
    // subtree; otherwise hides it. Nothing without a current controller.
    static void UpdateActive();
};
