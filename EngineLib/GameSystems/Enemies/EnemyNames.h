#pragma once

// The enemies' names that code and content share: the tags of what wakes an enemy group and the text that marks a
// collider of an activator's tree as the group's sleep volume. The content tools write the objects under these names
// and the tests look for them, so a misspelt name does not compile. The enemy kinds add their clips and the objects
// their set-ups bind here.

// The tags an enemy activator compares, by tag id, with the object that entered its volume.
namespace EnemyWakeTag {
inline constexpr char kPlayer[] = "Player";
inline constexpr char kPulledPlayer[] = "PulledPlayer"; // the player while the puppet pulls him along the strings
inline constexpr char kPuppet[] = "Puppet";             // wakes the group only while the player rides it
} // namespace EnemyWakeTag

// The objects of an enemy activator's tree.
namespace EnemyActivatorChild {
// Found anywhere in the name of the object whose trigger collider was entered ("EastDeactivator"): that volume puts
// the group to sleep.
inline constexpr char kDeactivatorMarker[] = "Deactivator";
} // namespace EnemyActivatorChild
