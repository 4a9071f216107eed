#pragma once

// What the player, the puppet and the enemies share for finding, watching and spawning objects, for stopping and
// picking their sounds, and for telling which frames of a walk clip went by.

#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SoundPlayer;
class Vector3D;
struct AnimatorLayer;

namespace characters {

// Points the reference at the component (its uid, name and owner).
template <class T> void Bind(ObjectRef<T> &reference, Component *component) {
    reference.Set(component->uid_, component->GetName(), component->owner_.Get()->uid_);
}

template <class T> ObjectRef<T> RefTo(Component *component) {
    ObjectRef<T> reference;
    Bind(reference, component);
    return reference;
}

// A reference to the object by uid and name, as the paused-sound and watch lists keep them.
ObjectRef<GameObject> WatchedRef(GameObject *object);

// Every object of the tree, breadth-first from its root, children in their order.
std::vector<GameObject *> BreadthFirst(GameObject *root);

// The object and its children out of play.
void Deactivate(GameObject *object);

// The object and its children back in play (children whose own switch is off stay out).
void Activate(GameObject *object);

// A fresh instance of the named prefab, loaded and set up but not yet in the scene; placed at the position first
// when one is given (so its set-up sees it there). Null when there is no such prefab or it cannot be instantiated.
GameObject *NewInstance(const std::string &prefabName, const Vector3D *position = nullptr);

// A fresh instance as above, put under the scene's root; hidden instances are deactivated first.
GameObject *Spawn(const std::string &prefabName, const Vector3D *position = nullptr, bool hidden = false);
inline GameObject *Spawn(const std::string &prefabName, const Vector3D &position) {
    return Spawn(prefabName, &position);
}

// The current scene is the main menu, where the characters only pose.
bool InMenu();

// The game window exists and has the keyboard focus.
bool WindowFocused();

// Silences one of the player's sounds from outside: a sound with a fade fades out, a loop without one has its
// channel paused (it keeps the channel, to be resumed). Nothing for a null player or an index beyond its list.
void SilenceSound(SoundPlayer *sounds, unsigned index);

// Stops the sound's channel when it has one and forgets it. Nothing for a null player or an index beyond its list.
void StopSoundChannel(SoundPlayer *sounds, unsigned index);

// One of count sounds, never the one played last: rand() mod (count - 1), moved on by one (wrapping to 0 at count)
// when that is the last one; 0 of a single sound, with no number drawn. No pick, and no number drawn, of no sounds.
std::optional<std::uint32_t> PickWithoutRepeat(std::uint32_t count, std::uint32_t last);

// The frames of a clip's frame table that its clock reached or passed since the last look: those after `previous`
// up to `frame`, and when the clock wrapped over the loop's end, those after `previous` up to the frame count and
// then those up to `frame`. A previous frame of -1 (a clip that just started) counts from before its first frame.
struct PassedFrames {
    // The frames after `after` up to and including `upTo`.
    struct Span {
        std::int32_t after = 0;
        std::int32_t upTo = 0;
        bool Holds(std::int32_t f) const { return after < f && f <= upTo; }
    };
    std::array<Span, 2> spans{};
    std::size_t count = 0; // 1, or 2 over the loop's end

    bool Contains(std::int32_t f) const;
};
PassedFrames FramesPassed(std::int32_t previous, std::int32_t frame, std::int32_t frameCount);

// The whole frame of its frame table that the layer's clock has reached: frame count x time / duration, the fraction
// clamped to [0, 1] (a clip of no length is at its end).
std::int32_t ClipFrame(const AnimatorLayer &layer);

} // namespace characters
