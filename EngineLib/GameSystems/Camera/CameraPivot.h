#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

class GameObject;
class Transform;

// The third-person camera rig of the levels, on the object "CameraPivot" with the descendants "LookPos" and
// "CamPos". Each fixed update it follows the player (or a point held off the ridden puppet), turns with the
// player's yaw and look pitch within its limits, eases the game camera's field of view toward the one for the
// situation and publishes the two points the camera follower reads. Other components turn it through RotateBy and
// RotateBack and raise its follow point through heightOffset_.
class CameraPivot : public Component {
    PROPERTY_CLASS(CameraPivot);
    COMPONENT_TYPE(CameraPivot);

public:
    float forwardAllowance_ = 5.0f; // how far the look point moves ahead with a fully stretched tether
    float upwardAllowance_ = 0.0f;  // how far it rises while the puppet is deployed
    float minXRotation_ = 340.0f;   // lowest pitch (degrees, 340 = 20 below level)
    float maxXRotation_ = 20.0f;    // highest pitch
    ObjectRef<PlayerPuppet> puppet_;
    ObjectRef<PlayerCharacter> player_;
    ObjectRef<Transform> lookPos_;
    ObjectRef<Transform> camPos_;
    ObjectRef<VulkanCamera> camera_;
    Vector3D mountedOffset_{0.0f, 0.0f, 0.0f}; // follow point off the ridden puppet: right, up, forward
    Vector3D lookPosition_{0.0f, 0.0f, 0.0f};  // published look point (world)
    Vector3D camPosition_{0.0f, 0.0f, 0.0f};   // published camera point (world)
    float fovWhenMounted_ = 45.0f;
    float fovWhenNotMounted_ = 45.0f;
    float fovWhenPuppetDead_ = 55.0f;
    float fovWhenPullingPlayer_ = 55.0f;
    float fovLerpSpeed_ = 0.1f; // fraction of the way to the target field of view per fixed update
    bool initialised_ = false;
    bool rotating_ = false;                     // a commanded rotation is in progress or held
    bool rotateRelative_ = false;               // set with rotating_ by every RotateBy
    bool rotateHold_ = false;                   // keep rotating_ once the rotation has reached its end
    Vector3D rotateDelta_{0.0f, 0.0f, 0.0f};    // the whole commanded rotation
    Vector3D rotateProgress_{0.0f, 0.0f, 0.0f}; // the part of it applied so far
    float rotateBySpeed_ = 0.05f;               // fraction of rotateDelta_ applied per fixed update
    float heightOffset_ = 0.0f;                 // added to the height of the follow point; written by others
    float savedFovWhenNotMounted_ = 55.0f;
    float savedUpwardAllowance_ = 0.0f;
    float upwardAllowance2_ = 0.0f;
    float fovWhenNotMounted2_ = 55.0f;

    CameraPivot() = default;
    CameraPivot(const CameraPivot &source);
    ~CameraPivot() override;

    // Binds the player, the puppet, the two descendants and the camera; at most once per load, so others may call
    // it before the broadcast reaches the pivot. A missing one is replaced by a switched-off placeholder.
    void OnInit() override;
    void OnUnload() override;
    // The '0' key toggles between the two presets of upwardAllowance_ and fovWhenNotMounted_.
    void OnUpdate() override;
    void OnFixedUpdate() override;

    // Turns the pivot by the Euler delta at the speed (fraction of the delta per fixed update): a component of 360
    // or more loses 360 once, negative ones stay whole. Held, the turn stays in force after its end.
    void RotateBy(const Vector3D &delta, float speed, bool hold = false);
    // Undoes a commanded rotation in the next fixed update; nothing when none is in force.
    void RotateBack();

    // The bound collaborators, looked up afresh (null when gone).
    PlayerCharacter *Player();
    PlayerPuppet *Puppet();
    VulkanCamera *Camera();
    Transform *LookPos();
    Transform *CamPos();

private:
    GameObject *placeholderCamera_ = nullptr; // the camera made when the scene has none; the pivot frees it

    void UpdateRotation();
    void FreePlaceholderCamera();
};

template <> struct ObjectRefLookup<CameraPivot> : ComponentRefLookup<CameraPivot> {};
