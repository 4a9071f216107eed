#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/PuppetHitEntry.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

class GameObject;

// The puppet's pull of the player, a part it owns: the player flown to the puppet (his speed cap and friction kept
// for its end), its slow motion, the hi-5 pose at its end and the explosion a full enough combo gauge sets off.
class PuppetPull {
public:
    bool pullingPlayer_ = false;
    float pullPlayerSpeed_ = 100.0f;
    std::string nameOfObjToPullTo_;
    float playerMaxXZSpeed_ = 0.0f;
    float playerFriction_ = 0.0f; // the player's body friction, read at set-up and kept again when a pull starts
    ObjectRef<GameObject> pullPlayerExplosion_;
    std::vector<PuppetHitEntry> pullPlayerHitList_;
    Vector3D pullPlayerExplosionPos_;
    float pullPlayerExplosionDamage_ = 0.0f;
    float pullPlayerExplosionRatio_ = 0.0f;
    float pullPlayerExplosionTime_ = 0.0f;
    float pullPlayerExplosionTimer_ = 0.0f;
    float pullPlayerExplosionRequiredGauge_ = 0.0f;
    float pullPlayerUpwardForce_ = 0.0f;
    float pullPlayerOutwardForce_ = 0.0f;
    float pullPlayerKnockbackDuration_ = 0.0f;
    float pullPlayerScreenShakeDuration_ = 0.0f;
    float pullPlayerScreenShakeIntensity_ = 0.0f;
    std::string pullPlayerExplosionPrefabName_;
    float pullSlowMoTime_ = 0.0f;
    float pullSlowMoSpeed_ = 0.0f;
    float pullSlowMoLerpInSpeed_ = 0.0f;
    float pullSlowMoLerpOutSpeed_ = 0.0f;
    float distToStartPullSlowMo_ = 0.0f;
    bool pullSlowMoStarted_ = false;
    float hi5poseTime_ = 0.0f;
    float hi5PoseTimer_ = 0.0f;
    bool inHi5Pose_ = false;
    float camYOffsetInHi5Pose_ = 0.0f;
    float hi5poseRotLerpInSpeed_ = 0.0f;
    float hi5poseRotLerpOutSpeed_ = 0.0f;
    std::string hi5TouchEffectPrefabName_;

    // The combo gauge (0 to 100) is full enough for the pull's explosion.
    bool PullExplosionReady(float comboGauge) const;
};
