#pragma once
#include "EngineLib/Audio/SoundPlayer.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingAudioSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Objects and sound players over a recording audio layer: the asset root is "Root\", every sound the tests name is
// made in both forms, the global factors are 1 unless a test sets them, and the frame is 1/60 s at time scale 1.
class SoundWorld : public ObjectWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingAudioSystem &Audio() { return scope_->audio; }
    // A scene object destroyed at the end of the test.
    GameObject *Object(const std::string &name, const Vector3D &position = {0.0f, 0.0f, 0.0f});
    // A sound player on a new object with one instance per (name, type), loaded and initialised.
    SoundPlayer *Player(const std::vector<std::pair<std::string, std::int32_t>> &sounds,
                        const Vector3D &position = {0.0f, 0.0f, 0.0f});
    // Both sounds of "Root\Sounds\" + name + ".ogg".
    static void MakeSound(const std::string &name);
    // One frame of per-frame updates of the players: OnUpdate then OnLateUpdate.
    static void Frame(SoundPlayer *player);

    std::vector<GameObject *> objects_;

private:
    std::unique_ptr<SoundSystemScope> scope_;
    std::string savedRoot_;
};

} // namespace testing_support
