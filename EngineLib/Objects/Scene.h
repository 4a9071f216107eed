#pragma once

class GameObject;
class Transform;

// A scene: one root object with everything of the scene below it. Stand-in until scenes are loaded from their
// files: it holds the root the game state's passes reach, nothing more.
class Scene {
public:
    GameObject *root_ = nullptr;
    Transform *rootTransform_ = nullptr;
};
