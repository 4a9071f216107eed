#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Camera/RigPlaceholders.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>

class GameObject;

// An orbit camera round the player, the alternative to the pivot rig: on the object that carries the VulkanCamera it
// drives. Each late update (also while the game is paused) it turns two integer angles by the pad's right stick or
// the mouse, places the camera on a sphere round a point near the player and writes the camera's forward, right and
// up vectors. It holds the cursor at the centre of the camera's viewport and lets it go on Escape; '0' captures it
// again.
//
// The angles are in units of pi/4000 radians (8000 to the turn, 1000 = 45 degrees): alpha_ is the pitch, held
// between -1000 and 0 while playing, beta_ the yaw, kept within 0 to 8000.
class GameCameraController : public Component {
    PROPERTY_CLASS(GameCameraController);
    COMPONENT_TYPE(GameCameraController);

public:
    static constexpr float kUnitToRadians = 0.0007853982f; // pi / 4000
    static constexpr float kStickToUnits = 0.003051851f;   // 100 / 32767: a full stick turns 100 units a second
    static constexpr std::int32_t kTurn = 8000;
    static constexpr std::int32_t kLowestAlpha = -1000;
    static constexpr float kLeastDistance = 15.0f;

    struct ScreenPoint {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    float minDistFromPlayer_ = 0.0f;
    float maxDistFromPlayer_ = 0.0f;
    std::int32_t alpha_ = 0;                  // the starting pitch, then the running one
    std::int32_t beta_ = 0;                   // the starting yaw, then the running one
    Vector3D camPosOffset_{0.0f, 0.0f, 0.0f}; // the look target off the player
    float controllerSensitivity_ = 1.0f;
    ObjectRef<VulkanCamera> camera_; // the VulkanCamera of its own object
    ObjectRef<GameObject> player_;   // "Player" (watched)
    ScreenPoint cursorCentre_;       // the screen point the cursor is held at
    bool cursorFree_ = false;        // Escape let the cursor go

    GameCameraController() = default;
    // Every field copied (the references look their targets up again); the stand-in a set-up made stays with the
    // component that made it.
    GameCameraController(const GameCameraController &source) = default;
    ~GameCameraController() override = default;

    // Binds the player (a switched-off stand-in at the origin when the scene has none) and the camera, captures the
    // cursor at the viewport's centre, aims at the player and places the camera.
    void OnInit() override;
    // Frees the cursor and shows it.
    void OnUnload() override;
    // Look input, the angle limits, the look target, Escape and '0', then the orbit.
    void OnLateUpdate() override;

    // Puts the camera on the sphere round its look target at the angles and writes its three vectors.
    void Orbit();

    // The bound camera, looked up afresh (null when gone).
    VulkanCamera *Camera();

private:
    RigPlaceholders placeholders_;

    void BindPlayer();
    void CaptureCursorAtViewportCentre();
    void AimFromPlayerAxes();
    void ReadLookInput();
    void ClampAngles();
    void AimAtPlayer();
    void HandleCursorKeys();
};

template <> struct ObjectRefLookup<GameCameraController> : ComponentRefLookup<GameCameraController> {};
