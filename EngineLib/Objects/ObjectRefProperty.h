#pragma once
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Properties/Properties.h"

#include <string>

// Publishes an ObjectRef member in a property table as three properties: "member" (the uid, as AssetID),
// "member_owner_id" (the owner uid, as AssetID) and "member_asset_name" (the name). Writing the uid sets the
// reference when it is not 0 and empties it when it is, and makes it resolve afresh on next use; writing the owner
// sets the has-owner bit exactly when it is not 0. Use it among the entries of PROPERTY_TABLE:
//
//     PROPERTY_TABLE(Collider, PROPERTY_BASE(Component), PROPERTY_OBJECT_REF(movableAsset));
#define PROPERTY_OBJECT_REF(member)                                                                                    \
    PROPERTY_ROUTINE(                                                                                                  \
        #member,                                                                                                       \
        +[](void *object, AssetID *value, bool get, std::uint64_t) -> bool {                                           \
            auto &reference = static_cast<Self *>(object)->member;                                                     \
            if (get) {                                                                                                 \
                value->uid = reference.uid;                                                                            \
            } else {                                                                                                   \
                reference.WriteUid(value->uid);                                                                        \
            }                                                                                                          \
            return true;                                                                                               \
        }),                                                                                                            \
        PROPERTY_ROUTINE(                                                                                              \
            #member "_owner_id",                                                                                       \
            +[](void *object, AssetID *value, bool get, std::uint64_t) -> bool {                                       \
                auto &reference = static_cast<Self *>(object)->member;                                                 \
                if (get) {                                                                                             \
                    value->uid = reference.ownerId;                                                                    \
                } else {                                                                                               \
                    reference.WriteOwnerId(value->uid);                                                                \
                }                                                                                                      \
                return true;                                                                                           \
            }),                                                                                                        \
        PROPERTY_ROUTINE(                                                                                              \
            #member "_asset_name", +[](void *object, std::string *value, bool get, std::uint64_t) -> bool {            \
                auto &reference = static_cast<Self *>(object)->member;                                                 \
                if (get) {                                                                                             \
                    *value = reference.assetName;                                                                      \
                } else {                                                                                               \
                    reference.WriteAssetName(*value);                                                                  \
                }                                                                                                      \
                return true;                                                                                           \
            })
