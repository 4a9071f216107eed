#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/ReverbZoneData.h"
#include "Platform/AudioSystem.h"

// A positional reverb at its object: heard fully while the listener is inside the min radius, fading out towards
// the max radius. Every sound but the 2D type takes part. The zone is placed when it initialises and does not
// follow its object afterwards.
class ReverbZone : public Component {
    PROPERTY_CLASS(ReverbZone);
    COMPONENT_TYPE(ReverbZone);

public:
    float minRadius = 1.0f;
    float maxRadius = 10.0f;
    ReverbZoneData data{};
    audio::ReverbHandle reverb;

    ReverbZone() = default;
    // The settings only; the copy makes its own reverb when it initialises.
    ReverbZone(const ReverbZone &source);
    ~ReverbZone() override;

    void OnInit() override;
    // Cyan sphere of the min radius, green one of the max radius.
    void DrawGizmo() override;

private:
    void Release();
};
