#pragma once

class GameObject;

// What GameObject::SetTag runs around a change of tag (GameObject::BeforeTagChange and AfterTagChange, installed by
// EngineHooks): the object's colliders leave the collider table's lists of the old tag and join those of the new.
namespace ColliderTagHooks {

void BeforeTagChange(GameObject *object);
void AfterTagChange(GameObject *object);

} // namespace ColliderTagHooks
