#include "EngineLib/Properties/BehaviourTreeSerializer.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/TextFile.h"

#include <vector>

namespace Serializer {

namespace {

constexpr const char *kReadError = "Error while deserializing behaviour tree! :)";

// Frees every node read: the tops of the subtrees built so far (the root and any node left without a parent),
// each with everything attached below it. Keeps `keep` when it is given.
void FreeNodes(const std::vector<BehaviourNode *> &nodes, const BehaviourNode *keep = nullptr) {
    // The tops are picked first: freeing one frees the nodes below it, which come later in the list.
    std::vector<BehaviourNode *> tops;
    for (BehaviourNode *node : nodes) {
        if (node->parent == nullptr && node != keep) {
            tops.push_back(node);
        }
    }
    for (BehaviourNode *top : tops) {
        MemoryPool::Delete(top);
    }
}

} // namespace

bool WriteBehaviourTree(BehaviourTree *tree) {
    if (tree == nullptr) {
        Output::Stream() << "Behaviour Tree is empty!\n";
        return false;
    }
    BeginFile(ScopeType::Scene);
    OpenScope(ScopeHeader(ScopeType::BehaviourTree));
    WriteKey<std::string>("Tree name", tree->treeName);
    if (tree->root != nullptr) {
        int nextId = 0;
        Append(WriteBehaviourNode(tree->root, nextId, -1));
    }
    CloseScope();
    return WriteFile(tree->fullPath_);
}

std::string WriteBehaviourNode(BehaviourNode *node, int &nextId, int parentId) {
    // The record is built apart and handed back; the output of the file being written is left as it was.
    std::string saved;
    std::swap(saved, Output());
    // The nodes whose records are open, innermost last, each with its ID and the next child to write: a tree
    // nests as deep as its file says, so the walk keeps its place here and not on the stack.
    struct OpenRecord {
        const BehaviourNode *node;
        int id;
        std::size_t nextChild;
    };
    std::vector<OpenRecord> open;
    const auto openRecord = [&open, &nextId](const BehaviourNode *record, int parent) {
        OpenScope(ScopeHeader(ScopeType::BehaviourNode));
        WriteKey<std::string>("Type", std::string(BehaviourNodeTypeName(record->typeIndex)));
        WriteKey<std::string>("Name", record->name);
        WriteKey<int>("ID", nextId);
        WriteKey<int>("Parent ID", parent);
        WriteKey<Vector2D>("Position", record->position);
        open.push_back(OpenRecord{record, nextId, 0});
    };
    openRecord(node, parentId);
    while (!open.empty()) {
        OpenRecord &top = open.back();
        if (top.nextChild < top.node->children.size()) {
            const BehaviourNode *child = top.node->children[top.nextChild++];
            const int id = top.id;
            ++nextId;
            openRecord(child, id);
        } else {
            CloseScope();
            open.pop_back();
        }
    }
    std::string text;
    std::swap(text, Output());
    std::swap(saved, Output());
    return text;
}

BehaviourTree *ReadBehaviourTree(std::istream &in) {
    enum class Await { TreeName, Type, Name, ParentId, Position, Error };
    Await awaited = Await::TreeName;
    std::string treeName;
    std::vector<BehaviourNode *> nodes;
    BehaviourNode *current = nullptr;
    std::string line;
    // Headers opened less "}" lines read: records still open when the file ends mean it was cut short.
    std::int64_t open = 0;
    // The error step tells its line once, after its own message.
    const auto fail = [&nodes]() -> BehaviourTree * {
        Output::Stream() << kReadError << '\n';
        ReadContext::ReportDamage("the tree is not loaded");
        FreeNodes(nodes);
        return nullptr;
    };
    try {
        while (platform::GetLine(in, line)) {
            TrimLeadingSpaces(line);
            if (!line.empty() && line[0] == '$') {
                ++open;
            } else if (!line.empty() && line[0] == '}') {
                --open;
            }
            switch (awaited) {
            case Await::TreeName:
                if (line.find("Tree name") != std::string::npos) {
                    treeName = GetLineValue(line);
                    awaited = Await::Type;
                }
                break;
            case Await::Type:
                if (line.find("Type") != std::string::npos) {
                    current = BehaviourTree::CreateNode(GetLineValue(line));
                    if (current == nullptr) {
                        ReadContext::ReportDamage("the node's type \"" + GetLineValue(line) + "\" cannot be made");
                        awaited = Await::Error;
                        break;
                    }
                    nodes.push_back(current);
                    awaited = Await::Name;
                }
                break;
            case Await::Name:
                if (line.find("Name") != std::string::npos) {
                    current->name = GetLineValue(line);
                    awaited = Await::ParentId;
                }
                break;
            case Await::ParentId:
                if (line.find("Parent ID") != std::string::npos) {
                    const std::int32_t parentId = ParseInt(GetLineValue(line));
                    // The parent must be a node read before this one: its number is below this node's.
                    const auto before = static_cast<std::int64_t>(nodes.size()) - 1;
                    if (parentId < -1 || parentId >= before) {
                        Output::Stream() << "Error! Parent ID " << parentId << " names no node read before!\n";
                        ReadContext::ReportDamage("node " + std::to_string(before) + "'s parent must be one of the " +
                                                  std::to_string(before) + " nodes read before it");
                        awaited = Await::Error;
                        break;
                    }
                    if (parentId >= 0) {
                        BehaviourNode *parent = nodes[static_cast<std::size_t>(parentId)];
                        parent->children.push_back(current);
                        current->parent = parent;
                        current->agent = parent->agent;
                    }
                    awaited = Await::Position;
                }
                break;
            case Await::Position:
                if (line.find("Position") != std::string::npos) {
                    current->position = ParseVector2D(GetLineValue(line));
                    awaited = Await::Type;
                }
                break;
            case Await::Error:
                return fail();
            }
        }
    } catch (const std::exception &) {
        return fail();
    }
    // A text that ends right after a type that could not be made fails as any other such text.
    if (awaited == Await::Error) {
        return fail();
    }
    if (nodes.empty()) {
        // Nothing to make a tree of.
        Output::Stream() << kReadError << '\n';
        ReadContext::ReportDamage("it holds no tree: nothing is loaded from it");
        return nullptr;
    }
    if (open > 0 || awaited != Await::Type) {
        ReadContext::ReportDamageAlone("the file ends inside the record of node " + std::to_string(nodes.size() - 1) +
                                       " (it is cut short): the tree keeps the " + std::to_string(nodes.size()) +
                                       " nodes read");
    }
    BehaviourNode *root = nodes.front();
    // Nodes that hang from no parent but are not the root are not part of the tree.
    FreeNodes(nodes, root);
    BehaviourTree *tree = MemoryPool::New<BehaviourTree>(root, treeName);
    if (tree == nullptr) {
        MemoryPool::Delete(root);
        Output::Stream() << kReadError << '\n';
        return nullptr;
    }
    AssetManager::BehaviourTreeMap.emplace(tree->uid_, tree);
    return tree;
}

} // namespace Serializer
