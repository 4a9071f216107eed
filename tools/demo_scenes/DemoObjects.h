#pragma once
// Helpers of the demo content writer: plain scene objects, renderers, bodies, colliders and prefab files.
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/ComponentRegistry.h"

#include <cstdint>
#include <string>

class AABBCollider3D;
class CapsuleCollider;
class Color;
class GameObject;
class Prefab;
class RigidBody;
class VulkanRenderer;

namespace demo {

struct Placement {
    Vector3D position{0.0f, 0.0f, 0.0f};
    Vector3D rotation{0.0f, 0.0f, 0.0f};
    Vector3D scale{1.0f, 1.0f, 1.0f};
};

// A component added as the engine adds one by its type name ("class GameCharacter"), after the companions the
// type requires (a character's renderer and body): the object then holds what the file will give when it is read.
template <typename T> T *AddByName(GameObject *object, const std::string &typeName) {
    return static_cast<T *>(ComponentRegistry::AddComponent(typeName, object));
}

// A plain scene object under the registered object with the parent uid (0: the scene root).
GameObject *Place(const std::string &name, std::uint64_t uid, std::uint64_t parent, const Placement &at,
                  const std::string &tag = "NoCollision");
// An object made as Place makes it, then put under the parent object at its local placement (null: none). Prefab
// trees are built with it: their template uids are not the kind the registry finds parents by.
GameObject *Child(const std::string &name, std::uint64_t uid, GameObject *parent, const Placement &at,
                  const std::string &tag = "NoCollision");
// An instance of the prefab under the parent, its root with the uid and the objects below with the uids after it.
GameObject *Instance(Prefab *prefab, const std::string &name, std::uint64_t uid, GameObject *parent,
                     const Placement &at);
// A level's camera "Camera" under the registered parent (0: the scene root) at the local position, looking the
// parent's way (+Z at the root), cleared with the sky and the given colour. The lighting pass starts from the clear
// colour and adds every light onto it, so a colour other than black tints every lit surface (the skybox covers the
// background anyway). The camera's object.
GameObject *Camera(std::uint64_t uid, std::uint64_t parent, const Vector3D &position, const Color &clear);
// A mesh renderer with its albedo texture; the other four textures stay the defaults.
VulkanRenderer *Render(GameObject *object, std::uint32_t mesh, std::uint32_t texture, bool castShadows,
                       Vector2D tiling = Vector2D(1.0f, 1.0f));
// A body that falls with the default gravity; bounciness and friction as given.
RigidBody *Body(GameObject *object, float bounciness, float friction);
// An axis-aligned box collider over the local box from low to high.
AABBCollider3D *BoxCollider(GameObject *object, const Vector3D &low, const Vector3D &high, bool trigger = false);
// A capsule of that radius whose two hemisphere centres are height apart (the collider keeps its radius as a
// diameter).
CapsuleCollider *Capsule(GameObject *object, float radius, float height);
// Writes the standalone tree under root as the prefab file "Assets\Prefabs\<name>.pfb" (a Prefab record with the
// prefab's name and uid, then every object record in pre-order) and destroys the tree. False when not written.
bool WritePrefab(GameObject *root, const std::string &name, std::uint64_t uid);

// Texture and mesh slots of the generated content (tools/dds_writer and tools/mesh_generator write the lists that
// give them these numbers).
constexpr std::uint32_t kFloorTexture = 2;
constexpr std::uint32_t kSkyRight = 3; // then left, up, down, front, back
constexpr std::uint32_t kCrateTexture = 10;
constexpr std::uint32_t kPillarTexture = 11;
constexpr std::uint32_t kLawnTexture = 12;
constexpr std::uint32_t kRegenRingTexture = 40;
constexpr std::uint32_t kLaunchMarkerTexture = 41;
constexpr std::uint32_t kChargeBarTexture = 43;
constexpr std::uint32_t kPuppetParticleTexture = 45;
constexpr std::uint32_t kExplosionParticleTexture = 46;
constexpr std::uint32_t kFloorMesh = 0;
constexpr std::uint32_t kCrateMesh = 1;
constexpr std::uint32_t kPillarMesh = 2;
constexpr std::uint32_t kRampMesh = 3;
constexpr std::uint32_t kStepMesh = 4;
constexpr std::uint32_t kPlayerMesh = 7;
constexpr std::uint32_t kPuppetMesh = 8;
constexpr std::uint32_t kSphereMesh = 258; // the built-in sphere, 1 across

} // namespace demo
