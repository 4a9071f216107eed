#pragma once

// The puppet's names that code and content share: the clips of its animator and the objects of its tree that its
// set-up binds. The tools write the clips and the prefab under these names and the tests look for them, so a misspelt
// name does not compile. A clip name that matches no clip of an animator plays nothing (the animator says so once).

// The puppet's animation clips.
namespace PuppetClip {
inline constexpr char kIdleDefense[] = "Puppet_Idle_Defense";
inline constexpr char kIdleOffense[] = "Puppet_Idle_Offense";
inline constexpr char kMoveDefense[] = "Puppet_Move_Defense";
inline constexpr char kMoveOffense[] = "Puppet_Move_Offense";
inline constexpr char kEntranceIdleLook[] = "Puppet_Entrance_Idle_Look";
inline constexpr char kLightAttack1[] = "Puppet_LightAttack1";
inline constexpr char kLightAttack1ToLightAttack2[] = "Puppet_LightAttack1ToLightAttack2";
inline constexpr char kLightAttack2ToLightAttack3[] = "Puppet_LightAttack2ToLightAttack3";
inline constexpr char kLightAttack3ToLightAttack4[] = "Puppet_LightAttack3ToLightAttack4";
inline constexpr char kLightAttack1ToIdle[] = "Puppet_LightAttack1ToIdle";
inline constexpr char kLightAttack2EndToIdle[] = "Puppet_LightAttack2EndToIdle";
inline constexpr char kHeavyAttack1[] = "Puppet_HeavyAttack1";
inline constexpr char kHeavyAttack2[] = "Puppet_HeavyAttack2";
inline constexpr char kMountedAttack[] = "Puppet_MountedAttack";
inline constexpr char kDashAttack[] = "Puppet_DashAttack";
inline constexpr char kDashAttackToIdle[] = "Puppet_DashAttackToIdle";
inline constexpr char kCharge[] = "Puppet_Charge";
inline constexpr char kChargeToDash[] = "Puppet_ChargeToDash";
inline constexpr char kIdleToPullback[] = "Puppet_IdleToPullback";
inline constexpr char kPullback[] = "Puppet_Pullback";
inline constexpr char kPullbackToIdle[] = "Puppet_PullbackToIdle";
inline constexpr char kWarpAway[] = "Puppet_WarpAway";
inline constexpr char kWarpBack[] = "Puppet_WarpBack";
inline constexpr char kPullForwardStart[] = "Puppet_PullForwardStart";
inline constexpr char kPullForwardEnd[] = "Puppet_PullForwardEnd";
inline constexpr char kFlinchDefense[] = "Puppet_Flinch_Defense";
inline constexpr char kFlinchOffense[] = "Puppet_Flinch_Offense";
inline constexpr char kDeath[] = "Puppet_Death";
inline constexpr char kRevive[] = "Puppet_Revive";
inline constexpr char kReviveExplosion[] = "Puppet_ReviveExplosion";
} // namespace PuppetClip

// The objects of the puppet's tree that its set-up and its moves bind, and the puppet's own object.
namespace PuppetChild {
inline constexpr char kAnimator[] = "Animator";     // the model: animator and renderer
inline constexpr char kPointLight[] = "PointLight"; // the light it carries (made when missing)
inline constexpr char kSeatBone[] = "spine_4_bone"; // the model's bone the player rides on
inline constexpr char kHandRight[] = "PuppetHand_R";
inline constexpr char kHandLeft[] = "PuppetHand_L";
// The attack hitboxes, in attack-index order.
inline constexpr char kLightAttack1[] = "LightAttack1";
inline constexpr char kLightAttack2[] = "LightAttack2";
inline constexpr char kLightAttack3[] = "LightAttack3";
inline constexpr char kLightAttack4[] = "LightAttack4";
inline constexpr char kHeavyAttack1[] = "HeavyAttack1";
inline constexpr char kHeavyAttack2[] = "HeavyAttack2";
inline constexpr char kMountedAttack[] = "MountedAttack";
inline constexpr char kDashAttack[] = "DashAttack";
inline constexpr const char *kHitboxes[] = {kLightAttack1, kLightAttack2, kLightAttack3,  kLightAttack4,
                                            kHeavyAttack1, kHeavyAttack2, kMountedAttack, kDashAttack};
// The explosions around the puppet.
inline constexpr char kCallbackExplosion[] = "CallbackExplosion";
inline constexpr char kPullPlayerExplosion[] = "PullPlayerExplosion";
inline constexpr char kReviveExplosion[] = "ReviveExplosion";
inline constexpr const char *kExplosions[] = {kCallbackExplosion, kPullPlayerExplosion, kReviveExplosion};
} // namespace PuppetChild
inline constexpr char kPuppetObjectName[] = "Puppet";
