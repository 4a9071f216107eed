#pragma once

// The player's names that code and content share: the clips of his animator, the avatar mask of his upper body and
// the objects his set-up binds. The tools write the clips and the prefab under these names and the tests look for
// them, so a misspelt name does not compile. A clip name that matches no clip of an animator plays nothing (the
// animator says so once).

// The player's animation clips.
namespace PlayerClip {
inline constexpr char kIdle[] = "MC_Idle";
inline constexpr char kWalkFront[] = "MC_WalkFront";
inline constexpr char kWalkBack[] = "MC_WalkBack";
inline constexpr char kWalkLeft[] = "MC_WalkLeft";
inline constexpr char kWalkRight[] = "MC_WalkRight";
inline constexpr char kPreJump[] = "MC_PreJump";
inline constexpr char kJumpRising[] = "MC_JumpRising";
inline constexpr char kJumpHighest[] = "MC_JumpHighest";
inline constexpr char kJumpFalling[] = "MC_JumpFalling";
inline constexpr char kJumpLanding[] = "MC_JumpLanding";
inline constexpr char kEntranceIdle[] = "MC_Entrance_Idle";
inline constexpr char kEntranceIdleLook[] = "MC_Entrance_Idle_Look";
inline constexpr char kDeath[] = "MC_Death";
inline constexpr char kFlinch[] = "MC_Flinch";
inline constexpr char kRiding[] = "MC_Riding";
inline constexpr char kLaunchPuppet[] = "MC_LaunchPuppet";
inline constexpr char kLightAttack1[] = "MC_LightAttack1";
inline constexpr char kLightAttack1ToLightAttack2[] = "MC_LightAttack1ToLightAttack2";
inline constexpr char kLightAttack1EndToIdle[] = "MC_LightAttack1EndToIdle";
inline constexpr char kLightAttack2EndToIdle[] = "MC_LightAttack2EndToIdle";
inline constexpr char kHeavyAttack[] = "MC_HeavyAttack";
inline constexpr char kCallbackPuppet[] = "MC_CallbackPuppet";
inline constexpr char kSlowCallback[] = "MC_SlowCallback";
inline constexpr char kSlowCallbackHopOn[] = "MC_SlowCallbackHopOn";
inline constexpr char kIdleToPullForward[] = "MC_IdleToPullForward";
inline constexpr char kPullForward[] = "MC_PullForward";
inline constexpr char kPullForwardToIdle[] = "MC_PullForwardToIdle";
inline constexpr char kRevivingPuppet[] = "MC_Reviving_Puppet";
inline constexpr char kRevivingPuppetFast[] = "MC_Reviving_Puppet_Fast";
// The clip the player cross-fades to when the second light attack ends early; no clip of the player's rig has this
// name, so the cross-fade plays nothing new.
inline constexpr char kPlayerIdle[] = "Player_Idle";
} // namespace PlayerClip

// The objects of the player's tree that his set-up binds (made when missing), and the player's own object.
namespace PlayerChild {
inline constexpr char kAnimator[] = "Animator"; // the model: animator and renderer
inline constexpr char kLight[] = "Light";       // the light he carries
} // namespace PlayerChild
inline constexpr char kPlayerObjectName[] = "Player";

// The avatar mask of the upper-body layer of the player's animator.
namespace PlayerMask {
inline constexpr char kUpperBody[] = "MC_UpperBody";
} // namespace PlayerMask
