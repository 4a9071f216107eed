#pragma once
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourNodeType.h"
#include "EngineLib/Objects/BehaviourTree.h"

#include <cstdint>
#include <string_view>

// Between BehaviourNode and every node type T: T's deep Clone. Holds no data.
template <class T> class BehaviourBaseNode : public BehaviourNode {
public:
    BehaviourBaseNode() = default;
    BehaviourBaseNode(const BehaviourBaseNode &other) = default;

    // A T copy-constructed in a pool block (fresh state, no agent, no parent, no children, position (0, 0)), with a
    // clone of each child below it in order, and so on down the subtree. Null, with nothing left allocated, when the
    // pool has no room.
    BehaviourNode *Clone() const override { return CloneSubtree(*this); }
    // The T copy alone.
    BehaviourNode *CloneNode() const override { return MemoryPool::New<T>(static_cast<const T &>(*this)); }
};

// Names a node class's type index in its body; the class's name must be the type name of that index.
//
//     class C_Selector : public BehaviourBaseNode<C_Selector> {
//     public:
//         BEHAVIOUR_NODE_TYPE(C_Selector, 2);
//         ...
//     };
#define BEHAVIOUR_NODE_TYPE(Class, index)                                                                              \
    static constexpr std::int32_t kTypeIndex = index;                                                                  \
    static_assert(BehaviourNodeTypeNames[index] == std::string_view(#Class),                                           \
                  "a node class's name is the type name of its index")

// Fills the node class's factory entry while the program starts, in one .cpp file of the class's layer. Every
// object file of the engine is linked into every program, so no entry is dropped.
#define BEHAVIOUR_NODE_REGISTRY_ENTRY(Class)                                                                           \
    [[maybe_unused]] static const bool BEHAVIOUR_NODE_CONCAT(kBehaviourNodeRegistered_, __LINE__) =                    \
        ::RegisterBehaviourNodeType<Class>()

#define BEHAVIOUR_NODE_CONCAT_INNER(a, b) a##b
#define BEHAVIOUR_NODE_CONCAT(a, b) BEHAVIOUR_NODE_CONCAT_INNER(a, b)

// Makes T the class of its type index: BuildPrototypeTable then builds its prototype with MemoryPool::New<T>().
template <class T> bool RegisterBehaviourNodeType() {
    BehaviourNodeFactories[static_cast<std::size_t>(T::kTypeIndex)] = []() -> BehaviourNode * {
        return MemoryPool::New<T>();
    };
    return true;
}
