#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Camera/RigPlaceholders.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/Tag.h"
#include "EngineLib/Physics/SegmentHit.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// The game camera's chase of the camera pivot: on the object with the VulkanCamera, each fixed update it moves
// toward the pivot's camera point and looks toward its look point, both smoothed by fixed fractions per update.
// Before it moves, the line from the wanted camera point to just above the player is tested against the colliders
// of the layers in tagsToMoveForward_; while something blocks it the point slides toward the player in steps of
// moveForwardAmount_, at most maxLoops_ of them, so walls and props do not come between the camera and the player.
// It writes the camera's forward, right and up vectors itself.
class CameraPivotFollower : public Component {
    PROPERTY_CLASS(CameraPivotFollower);
    COMPONENT_TYPE(CameraPivotFollower);

public:
    float positionLerpSpeed_ = 0.0f; // fraction of the way to the camera point per fixed update
    float lookAtLerpSpeed_ = 0.0f;   // fraction of the way to the look point per fixed update
    std::string pivotObjName_;       // the object with the CameraPivot
    ObjectRef<CameraPivot> pivot_;
    ObjectRef<VulkanCamera> camera_;                           // the VulkanCamera of its own object
    Vector3D lookAt_{0.0f, 0.0f, 0.0f};                        // the smoothed point looked at (world)
    std::vector<Tag> tagsToMoveForward_ = std::vector<Tag>(1); // the layers that block the view: "NoCollision"
    std::uint64_t blockMask_ = 0;                              // their tag ids together, made by OnInit
    float moveForwardAmount_ = 0.5f;                           // the length of one step toward the player
    std::uint32_t maxLoops_ = 10;                              // the most steps per fixed update
    float yOffsetWhenMovingForward_ = 1.0f; // the height above the player the line runs to, and the lift when close
    ObjectRef<GameObject> player_;          // "Player" (watched)

    CameraPivotFollower() = default;
    // Every field copied, blockMask_ included (the references look their targets up again); the stand-ins a set-up
    // made stay with the component that made them.
    CameraPivotFollower(const CameraPivotFollower &source) = default;
    ~CameraPivotFollower() override = default;

    // Binds the pivot, the camera and the player (a stand-in for each that is missing), runs the pivot's own set-up
    // so that its points exist, snaps to them and builds the mask of the blocking layers.
    void OnInit() override;
    // Frees the stand-ins that no scene took.
    void OnUnload() override;
    // The clear-line steps, the close rule, the two blends and the camera's vectors.
    void OnFixedUpdate() override;

    // The camera's forward (toward the look point), right and up from the look point and the eye; each is (0, 0, 0)
    // when its vector to normalise is.
    static void Basis(const Vector3D &lookPoint, const Vector3D &eye, Vector3D &forward, Vector3D &right, Vector3D &up);

    // The bound pivot and camera, looked up afresh (null when gone).
    CameraPivot *Pivot();
    VulkanCamera *Camera();

private:
    RigPlaceholders placeholders_;
    std::vector<SegmentHit> hits_; // the casts' results, kept so that the steps do not allocate

    void BindPivot();
    void BindCamera();
    void BindPlayer();
    void WriteBasis(const Vector3D &eye);
    Vector3D ClearLine(Vector3D from, const Vector3D &to);
};
