#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GameObject;

// The stand-ins the camera components make for a collaborator their set-up did not find. A stand-in is an object of
// the looked-for name at the origin, unrotated, of unit scale, switched off and put under the current scene's root,
// which frees it with the scene. Without a current scene the console says so and the stand-in stays outside every
// scene: the RigPlaceholders that made it keeps it and frees it when told to or when it goes itself. A copy keeps
// nothing: what a component made belongs to that component alone.
class RigPlaceholders {
public:
    RigPlaceholders() = default;
    RigPlaceholders(const RigPlaceholders &) {}
    RigPlaceholders &operator=(const RigPlaceholders &) = delete;
    ~RigPlaceholders();

    // A new stand-in, switched off and placed as above; null (and "WARNING: object is empty!") when the pool has no
    // room. `prepare` runs on it before it is switched off and placed, to give it its components.
    template <class Prepare> GameObject *Make(const std::string &name, Prepare &&prepare) {
        GameObject *object = New(name);
        if (object != nullptr) {
            prepare(*object);
        }
        Place(object);
        return object;
    }

    // Frees the stand-ins kept outside every scene (those still there: they are kept by uid).
    void FreeKept();

private:
    static GameObject *New(const std::string &name);
    void Place(GameObject *object);

    std::vector<std::uint64_t> kept_;
};
