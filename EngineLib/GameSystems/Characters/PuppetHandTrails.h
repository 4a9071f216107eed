#pragma once
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

// The puppet's hand trails, a part it owns: for each of its eight attacks the names of the objects whose trails
// follow its hands (the lists of its "$Hand Trails" group), the names its set-up took and the trails it found
// there. An attack's trails emit while its hit window is armed.
class PuppetHandTrails {
public:
    static constexpr int kTrailAttacks = 8;

    std::vector<std::string> handTrailObjNamesL1_;
    std::vector<std::string> handTrailObjNamesL2_;
    std::vector<std::string> handTrailObjNamesL3_;
    std::vector<std::string> handTrailObjNamesL4_;
    std::vector<std::string> handTrailObjNamesH1_;
    std::vector<std::string> handTrailObjNamesH2_;
    std::vector<std::string> handTrailObjNamesM_;
    std::vector<std::string> handTrailObjNamesD_;
    std::vector<std::string> handTrailNames_[kTrailAttacks];
    std::vector<ObjectRef<TrailRenderer>> handTrails_[kTrailAttacks];

    // Each name list holds one empty name.
    PuppetHandTrails();

    // The name list of the attack, by attack index.
    std::vector<std::string> &HandTrailObjNames(int attack);
    // The set-up's part: each attack's names taken, and the trails on the scene's objects of those names found and
    // quiet; a name without such an object or trail is skipped.
    void BindHandTrails();
    // The attack's trails start or stop emitting.
    void EmitHandTrails(unsigned attack, bool emitting);
    // The scene ends: the name lists emptied, the names taken and the trails found forgotten.
    void ForgetHandTrails();
};
