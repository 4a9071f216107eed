/*
 * Holds one reverb in the sound system on behalf of its object: OnInit creates and places it, and
 * the destructor gives it back through Release. Both work on the shared SoundSystem::System and
 * leave the zone without a reverb while that is null.
 */
#include "EngineLib/Audio/ReverbZone.h"

#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(ReverbZone,
    PROPERTY_BASE(Component),
    PROPERTY(minRadius).Text("Minimum radius"),
    PROPERTY(maxRadius).Text("Maximum radius"),
    PROPERTY(data).Text("Data"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(ReverbZone)

ReverbZone::ReverbZone(const ReverbZone &source)
    : Component(source), minRadius(source.minRadius), maxRadius(source.maxRadius), data(source.data) {}

ReverbZone::~ReverbZone() {
    Release();
}

void ReverbZone::Release() {
    if (reverb && SoundSystem::System) {
        SoundSystem::System->ReleaseReverb(reverb);
    }
    // Cleared even when the sound system is already gone, so that a second Release finds nothing
    // to give back.
    reverb = audio::ReverbHandle{};
}

void ReverbZone::OnInit() {
    // Initialising twice would otherwise overwrite the first handle and leave its reverb behind in
    // the sound system.
    Release();
    if (!SoundSystem::System) {
        return;
    }
    reverb = SoundSystem::System->CreateReverb3D();
    SoundSystem::System->SetReverbProperties(reverb, data.properties);
    Vector3D centre;
    if (Transform *transform = GetTransform()) {
        centre = transform->GetPosition();
    }
    SoundSystem::System->SetReverb3DAttributes(reverb, audio::Vec3{centre.x, centre.y, centre.z}, minRadius, maxRadius);
}

void ReverbZone::DrawGizmo() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    const Vector3D centre = transform->GetPosition();
    // DrawSphere is given twice the radius, a diameter: the default maxRadius of 10 is passed as
    // 20.
    DebugDraw::DrawSphere(centre, 2.0f * minRadius, Color(0.0f, 1.0f, 1.0f, 1.0f));
    DebugDraw::DrawSphere(centre, 2.0f * maxRadius, Color(0.0f, 1.0f, 0.0f, 1.0f));
}
