/*
 * Describes the members of three test classes to the property system, so that tests have known
 * classes to enumerate and serialize. TestSubject takes in TestBase's table through PROPERTY_BASE,
 * and its records vector holds TestRecord elements, which have a table of their own.
 */
#include "tests/support/PropertyTestSubject.h"

namespace testing_support {

PROPERTY_TABLE(TestRecord, PROPERTY(delay), PROPERTY(label));

PROPERTY_TABLE(TestBase, PROPERTY(isEnabled));

// The entries follow the order in which the header declares the members, with the two nested
// groups between sequence and names. A new member needs an entry here to be published. refused,
// unlisted and hidden carry one flag each. PROPERTY_AS publishes a member under another type than
// its own: uid_ is a plain integer shown as an AssetID, and uids a vector of integers shown as
// GameObjectData.
PROPERTY_TABLE(TestSubject, PROPERTY_BASE(TestBase), PROPERTY(intValue), PROPERTY(boolValue), PROPERTY(floatValue),
               PROPERTY(stringValue), PROPERTY(vector2), PROPERTY(vector3), PROPERTY(uint64Value),
               PROPERTY(objectPointer), PROPERTY(uintValue), PROPERTY(mesh), PROPERTY(texture), PROPERTY(tag),
               PROPERTY(color), PROPERTY(asset), PROPERTY(material), PROPERTY(tree), PROPERTY(soundType),
               PROPERTY(particleType), PROPERTY(animationType), PROPERTY(clip), PROPERTY(font), PROPERTY(materialGraph),
               PROPERTY(sound), PROPERTY(mask), PROPERTY(object), PROPERTY(billboardType), PROPERTY(directionType),
               PROPERTY(fillType), PROPERTY(randomType), PROPERTY(edge), PROPERTY(node), PROPERTY(spriteClip),
               PROPERTY(func_), PROPERTY(cubemap), PROPERTY(line), PROPERTY(reverb), PROPERTY(cameraState),
               PROPERTY(shot), PROPERTY(transition), PROPERTY(fontString), PROPERTY(sequence),
               PROPERTY_GROUP("$Outer", PROPERTY(outerValue).Text("A value in a group"),
                              PROPERTY_GROUP("$Inner", PROPERTY(innerValue))),
               PROPERTY(names), PROPERTY(floats), PROPERTY(ints), PROPERTY(animatorClips), PROPERTY(spriteClips),
               PROPERTY(eventObjects), PROPERTY(masks), PROPERTY(colors), PROPERTY(positions), PROPERTY(tagsToCheck_),
               PROPERTY(allShots), PROPERTY(allTransitions), PROPERTY(allSequences), PROPERTY(lines),
               PROPERTY(waypointEdges), PROPERTY(waypoints), PROPERTY(records).Text("Records"),
               PROPERTY(buttonNameArray_).Text("Set of strings"), PROPERTY(refused).Flags(property::flags::kSetRefused),
               PROPERTY(unlisted).Flags(property::flags::kNotListed), PROPERTY(hidden).Flags(property::flags::kHidden),
               PROPERTY_AS(uid_, AssetID).Flags(property::flags::kHidden), PROPERTY_AS(uids, GameObjectData));

} // namespace testing_support
