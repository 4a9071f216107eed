#pragma once

class SoundPlayer;

// The player's voice in the puppet's attacks, a part he owns: the chance of a grunt with each attack and of a groan
// when he is hurt, and the swipe and grunt sounds of the light and the dash attacks.
class PlayerAttacks {
public:
    float lightAttackGruntChance_ = 0.4f;
    float heavyAttack1GruntChance_ = 0.3f;
    float heavyAttack2GruntChance_ = 0.5f;
    float dashAttackGruntChance_ = 0.3f;
    float mountedAttackGruntChance_ = 0.4f;
    float groanChance_ = 0.3f;

    // The light attack's swipe and, by chance when asked, a grunt; the dash attack's swipe and, by chance, a grunt.
    // Nothing without a sound player.
    void PlayLightAttackSounds(SoundPlayer *sounds, bool grunt) const;
    void PlayDashAttackSounds(SoundPlayer *sounds) const;
};
