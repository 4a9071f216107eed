#pragma once
#include <string>

// The physics tuning values of "PhysicsVariables.cfg" in the raw asset folder: four lines, each a label and the
// value from a fixed column on. Read once at start-up; a missing file is written with the values in force.
namespace PhysicsVariables {

inline constexpr float kDefaultGravity = 2.5f;
inline constexpr float kDefaultCapsuleBumpTolerance = 1e-07f;
inline constexpr float kDefaultObbMinStopClimbAngle = 70.0f;
inline constexpr float kDefaultObbMaxStopClimbAngle = 90.0f;

extern float Gravity;              // units per second squared
extern float CapsuleBumpTolerance; // capsule against axis-aligned box: the bump band
extern float ObbMinStopClimbAngle; // degrees from straight up, inclusive
extern float ObbMaxStopClimbAngle; // degrees, exclusive
extern std::string FilePath;       // AssetRoot + "PhysicsVariables.cfg", set by Load

// Sets the path and reads the four values, each line on its own: a line that begins with one of the four labels sets
// that value, any other line the value of its place in the file (line 1 gravity ... line 4 the maximum angle), its
// text read from the value's column on. A value that is no number (or has text after it), is not finite or lies
// outside its range is reported, naming the file, the line and the value, and the value keeps its default; a line
// shorter than its column and a missing line are reported the same way. When the file cannot be opened it is
// written.
void Load();
// Writes the four lines with the values in force (shortest general form, six significant digits); a failure to
// write is not reported.
void Save();
// The built-in values, and no file path.
void Reset();

} // namespace PhysicsVariables
