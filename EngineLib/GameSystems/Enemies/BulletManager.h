#pragma once
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/Manager.h"

#include <cstdint>
#include <string>
#include <vector>

// The pools of bullets of a scene: one pool per prefab name, of the size at the same position of numBullets_. The
// bullets of pool 0 stand in a row after the set-up until their lifetime runs out. A test shot: each press of the
// left mouse button in the focused window fires the next bullet of pool 0 along the mouse ray of the last camera
// registered, with force 100.
class BulletManager : public Manager<Bullet> {
    PROPERTY_CLASS(BulletManager);
    COMPONENT_TYPE(BulletManager);

public:
    static constexpr float kTestShotForce = 100.0f;
    static constexpr int kLeftMouseButton = 1;

    std::vector<std::string> prefabNames_ = {""};
    std::vector<std::uint32_t> numBullets_ = {0};
    std::uint32_t nextIndex = 0; // the bullet of pool 0 the next test shot fires

    BulletManager() = default;
    // Both lists and the index.
    BulletManager(const BulletManager &source) = default;

    // A pool per name (an empty one for a name without a prefab or without a count), pool 0 set out in its row, then
    // the bullets of every pool collected.
    void OnInit() override;
    // The test shot on a press of the left mouse button; nothing without a bullet in pool 0 or a camera.
    void OnUpdate() override;
};
