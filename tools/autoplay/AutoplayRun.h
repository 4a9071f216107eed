#pragma once
// The autoplay's replay: the game started in this process as its own start-up starts it, on the headless backend
// with the manual clock at a fixed frame time and a fixed random seed, then run pass by pass with the script's
// events handed to the platform before the pass they are stamped with. Snapshots read the play area's characters
// at checkpoints.
#include "EngineLib/Core/Vector3D.h"
#include "tools/autoplay/AutoplayScene.h"
#include "tools/autoplay/AutoplayScript.h"

#include <cstddef>
#include <string>
#include <vector>

class VulkanRenderer;

namespace autoplay {

// The scene the scripts play unless told otherwise: the name its path in the scene list gives.
inline constexpr const char *kLevel = "LanternHall";

struct Settings {
    long frameMilliseconds = 50; // the manual clock's step per drawn frame
    unsigned seed = 1;           // for the game's random generator
    int screenWidth = 320;       // the headless screen the window fills
    int screenHeight = 180;
    // The scene the run starts in, by its name in the scene list; empty: the list's first, as the game starts.
    std::string startScene = kLevel;
};

// The headless backend, its screen and clock, then SystemInitialize, the focus on the game window, and EnterGame.
// Run from the staged folder (the one holding folderLoc.txt).
void StartGame(const Settings &settings);
// After SystemInitialize on whichever backend: the seed, the game's state row as the game's entry point sets it up,
// then the first turn of the state loop (GameLoad, the scene named made the start scene, and GameInit). An empty name
// leaves the game's own start scene, the list's first.
void EnterGame(unsigned seed, const std::string &startScene = kLevel);
// One pass of the game loop, then the turn of the state loop that a state change asked for in the pass makes, as
// the loop runs it (a quit request is left to the caller).
void RunPass();
// GameFree, GameUnload and SystemShutdown.
void StopGame();

// A checkpoint an await met: the frame, the script's line and the predicate as written.
struct MetAwait {
    int frame = 0;
    int line = 0;
    Predicate predicate;
};

// A script played on the game: before each pass the events due (stamped from the last met await), the steer and aim
// lines reached and this frame's steering are handed to the platform; an await holds the script until its
// predicate holds. Everything handed over is logged as a script of events at their absolute frames, with the
// checkpoints and every change of a GameCharacter's hit points (the state after that many passes) as comments:
// the log, read back as a script, replays the run.
class Replay {
public:
    explicit Replay(Script script);
    // The steps due, then one pass of the game loop; the frame count goes up by one. After an await timed out, or
    // once the game asked to quit, it does nothing.
    void RunFrame();
    // Frames until the frame count reaches the frame, or the run ends.
    void RunTo(int frame);
    int Frame() const { return frame_; }
    // Every line has been played, or the run ended early (Failure says why).
    bool Finished() const { return next_ >= script_.steps.size() || stopped_; }
    // The frame stamp of the script's last event.
    int LastEventFrame() const;
    // Empty unless the run ended early: "<file>:<line>: ..." naming the await that timed out, or the line the game
    // quit before.
    const std::string &Failure() const { return failure_; }
    const std::vector<MetAwait> &Met() const { return met_; }
    // The log's lines, and the hit-point lines alone (one a line, each ending in a newline).
    const std::vector<std::string> &Log() const { return log_; }
    std::string HitPointTrace() const;

private:
    // The script's steps due at this frame, up to an await that does not hold yet.
    void Advance();
    void Hand(const Event &event);
    void RecordHitPoints();

    Script script_;
    Steering steering_;
    std::size_t next_ = 0;
    int frame_ = 0;
    int base_ = 0;        // the frame the last await was met
    int awaitStart_ = -1; // the frame the current await began waiting
    bool stopped_ = false;
    std::string failure_;
    std::vector<MetAwait> met_;
    std::vector<std::string> log_;
    std::vector<HitPoints> hitPoints_;
};

// What a checkpoint reads of the play area.
struct Snapshot {
    int frame = 0;
    bool found = false; // the player and the puppet exist
    Vector3D player;
    Vector3D puppet;
    std::vector<std::string> playerClips;
    std::vector<std::string> puppetClips;
    bool riding = false;
    bool playerDead = false;
    bool puppetDown = false;
    bool pulling = false;
    bool callingBack = false;
    bool deployed = false;
    bool charging = false;   // the send-out is charging (the light button held long enough)
    float chargeBar = -1.0f; // the fraction the puppet's charge bar shows; -1 without a bar
    bool dashing = false;
    bool dashTagged = false; // the puppet carries the dash's tag "PuppetDashing"
    bool puppetDead = false;
    bool inHi5Pose = false;
    float comboGauge = 0.0f;
    float puppetHp = 0.0f;
    float playerHp = 0.0f;
    float timeScale = 1.0f;
    std::vector<float> dummyHp;    // "Dummy 1" to "Dummy 3"
    std::vector<Vector3D> dummies; // where they stand
    bool killBoxActive = false;
    bool regenZoneShown = false;
};

Snapshot Take(int frame);
// The renderers of the player's and the puppet's models (their "Animator" children), those found.
std::vector<VulkanRenderer *> CharacterModels();
// One line: frame, positions, clips, flags, hit points and time scale.
std::string Describe(const std::string &name, const Snapshot &snapshot);
// The frame drawn last as a binary PPM (RGB, rows top to bottom), so that two builds can be compared picture by
// picture at the same moment; false when there is no frame or the file cannot be written.
bool WriteFrame(const std::string &path);

} // namespace autoplay
