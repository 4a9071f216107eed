// Behaviour agents ticking their trees: 200 agents, each with its own instance of a 25-node tree (a root, a
// selector, three sequencers and 20 scripted leaves whose outcomes and running times follow a seeded pattern),
// driven frame after frame through BehaviourAgent::OnUpdate. The reference runs the same trees flattened into one
// array of plain records by a switch over the node kind, with the same driving rule and pass limits, and no
// virtual calls. Both report the time per agent tick and the leaf updates they made, which must agree.
#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/AI/C_Selector.h"
#include "EngineLib/AI/C_Sequencer.h"
#include "EngineLib/AI/N_Root.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BehaviourTreeNamespace;

constexpr int kAgents = 200;
constexpr int kLeavesPerSequencer[3] = {7, 7, 6};

// A leaf that runs for a number of updates and then finishes with its outcome.
struct LeafScript {
    NodeResult outcome;
    int running;
};

// The seeded pattern of one agent's 20 leaves: mostly successes, a failure in five, and up to three running
// updates each.
std::vector<LeafScript> LeafPattern(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<LeafScript> out;
    for (int i = 0; i < 20; ++i) {
        const NodeResult outcome = random() % 5 == 0 ? NodeResult::Failure : NodeResult::Success;
        out.push_back({outcome, static_cast<int>(random() % 4)});
    }
    return out;
}

long LeafUpdates = 0;

class BenchLeaf : public BehaviourBaseNode<BenchLeaf> {
public:
    LeafScript script{NodeResult::Success, 0};
    int sinceEnter = 0;

    void Enter() override {
        sinceEnter = 0;
        BehaviourNode::Enter();
    }
    void Update() override {
        ++LeafUpdates;
        if (sinceEnter++ < script.running) {
            state = NodeState::Running;
            result = NodeResult::None;
            return;
        }
        state = NodeState::Finished;
        result = script.outcome;
    }
};

void Adopt(BehaviourNode *parent, BehaviourNode *child) {
    parent->children.push_back(child);
    child->parent = parent;
}

// Root[Selector[Sequencer[7 leaves], Sequencer[7 leaves], Sequencer[6 leaves]]] with the agent's pattern.
BehaviourNode *BuildTree(const std::vector<LeafScript> &pattern) {
    BehaviourNode *root = MemoryPool::New<N_Root>();
    BehaviourNode *selector = MemoryPool::New<C_Selector>();
    Adopt(root, selector);
    std::size_t leaf = 0;
    for (int count : kLeavesPerSequencer) {
        BehaviourNode *sequencer = MemoryPool::New<C_Sequencer>();
        Adopt(selector, sequencer);
        for (int i = 0; i < count; ++i) {
            auto *node = MemoryPool::New<BenchLeaf>();
            node->script = pattern[leaf++];
            Adopt(sequencer, node);
        }
    }
    return root;
}

// The flattened reference: nodes in pre-order, children of a node contiguous after their first.
enum class Kind : std::uint8_t { Root, Selector, Sequencer, Leaf };
struct FlatNode {
    Kind kind;
    NodeState state;
    NodeResult result;
    std::int32_t subtreeEnd; // one past the last node of the subtree
    std::int32_t firstChild;
    std::int32_t childCount;
    std::int32_t children[8]; // index of each child
    std::int32_t currentChild;
    LeafScript script;
    std::int32_t sinceEnter;
};

struct FlatTree {
    std::vector<FlatNode> nodes;

    std::int32_t Add(Kind kind) {
        FlatNode node{};
        node.kind = kind;
        nodes.push_back(node);
        return static_cast<std::int32_t>(nodes.size() - 1);
    }
    void AddChild(std::int32_t parent, std::int32_t child) {
        FlatNode &p = nodes[static_cast<std::size_t>(parent)];
        p.children[p.childCount++] = child;
    }

    void Enter(std::int32_t i) {
        FlatNode &n = nodes[static_cast<std::size_t>(i)];
        if (n.kind == Kind::Selector || n.kind == Kind::Sequencer) {
            n.currentChild = 0;
        } else if (n.kind == Kind::Leaf) {
            n.sinceEnter = 0;
        }
        n.state = NodeState::Running;
        n.result = NodeResult::None;
        for (std::int32_t d = i + 1; d < n.subtreeEnd; ++d) {
            nodes[static_cast<std::size_t>(d)].state = NodeState::NotStarted;
            nodes[static_cast<std::size_t>(d)].result = NodeResult::None;
        }
    }

    // A composite's passes: `finishOn` finishes it at once, the other result moves to the next child.
    void Composite(FlatNode &n, NodeResult finishOn, NodeResult allDone) {
        const std::int32_t count = n.childCount;
        for (std::int32_t pass = 0; pass < count; ++pass) {
            const std::int32_t c = n.children[n.currentChild];
            Drive(c);
            const NodeResult r = nodes[static_cast<std::size_t>(c)].result;
            if (r == finishOn) {
                n.result = finishOn;
                n.state = NodeState::Finished;
                return;
            }
            if (r != NodeResult::None && ++n.currentChild == count) {
                n.result = allDone;
                n.state = NodeState::Finished;
                return;
            }
        }
    }

    void Update(std::int32_t i) {
        FlatNode &n = nodes[static_cast<std::size_t>(i)];
        switch (n.kind) {
        case Kind::Root: {
            const std::int32_t c = n.children[0];
            Drive(c);
            FlatNode &child = nodes[static_cast<std::size_t>(c)];
            if (child.state != NodeState::Running) {
                child.state = NodeState::NotStarted;
            }
            break;
        }
        case Kind::Selector:
            Composite(n, NodeResult::Success, NodeResult::Failure);
            break;
        case Kind::Sequencer:
            Composite(n, NodeResult::Failure, NodeResult::Success);
            break;
        case Kind::Leaf:
            ++LeafUpdates;
            if (n.sinceEnter++ < n.script.running) {
                n.state = NodeState::Running;
                n.result = NodeResult::None;
            } else {
                n.state = NodeState::Finished;
                n.result = n.script.outcome;
            }
            break;
        }
    }

    void Drive(std::int32_t i) {
        if (nodes[static_cast<std::size_t>(i)].state == NodeState::NotStarted) {
            Enter(i);
        }
        if (nodes[static_cast<std::size_t>(i)].state == NodeState::Running) {
            Update(i);
        }
        if (nodes[static_cast<std::size_t>(i)].state == NodeState::Finished) {
            nodes[static_cast<std::size_t>(i)].state = NodeState::Exited;
        }
    }

    // The agent's tick.
    void Tick() {
        Drive(0);
        if (nodes[0].state != NodeState::Running) {
            nodes[0].state = NodeState::NotStarted;
        }
    }
};

FlatTree BuildFlat(const std::vector<LeafScript> &pattern) {
    FlatTree tree;
    const std::int32_t root = tree.Add(Kind::Root);
    const std::int32_t selector = tree.Add(Kind::Selector);
    tree.AddChild(root, selector);
    std::size_t leaf = 0;
    for (int count : kLeavesPerSequencer) {
        const std::int32_t sequencer = tree.Add(Kind::Sequencer);
        tree.AddChild(selector, sequencer);
        for (int i = 0; i < count; ++i) {
            const std::int32_t node = tree.Add(Kind::Leaf);
            tree.nodes[static_cast<std::size_t>(node)].script = pattern[leaf++];
            tree.AddChild(sequencer, node);
        }
        tree.nodes[static_cast<std::size_t>(sequencer)].subtreeEnd = static_cast<std::int32_t>(tree.nodes.size());
    }
    for (FlatNode &node : tree.nodes) {
        if (node.kind == Kind::Leaf) {
            node.subtreeEnd = static_cast<std::int32_t>(&node - tree.nodes.data()) + 1;
        }
    }
    tree.nodes[0].subtreeEnd = tree.nodes[1].subtreeEnd = static_cast<std::int32_t>(tree.nodes.size());
    return tree;
}

void ReportPerAgentTick(benchmark::State &state, long leafUpdates) {
    state.counters["per_agent_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * kAgents,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["leaf_updates_per_frame"] =
        static_cast<double>(leafUpdates) / static_cast<double>(state.iterations());
}

// One iteration is one frame: every agent's OnUpdate.
void BM_AgentTreeTick(benchmark::State &state) {
    if (MemoryPool::Pages.empty()) {
        MemoryPool::AddPage(0x10000);
    }
    std::vector<BehaviourAgent *> agents;
    for (int a = 0; a < kAgents; ++a) {
        const std::string name = "Bench tree " + std::to_string(a);
        auto *tree = MemoryPool::New<BehaviourTree>(BuildTree(LeafPattern(static_cast<std::uint32_t>(a))), name);
        AssetManager::BehaviourTreeMap.emplace(tree->uid_, tree);
        auto *agent = MemoryPool::New<BehaviourAgent>();
        agent->data_.treeName = name;
        agent->OnInit();
        agents.push_back(agent);
    }
    LeafUpdates = 0;
    for (auto _ : state) {
        for (BehaviourAgent *agent : agents) {
            agent->OnUpdate();
        }
    }
    ReportPerAgentTick(state, LeafUpdates);
    for (BehaviourAgent *agent : agents) {
        MemoryPool::Delete(static_cast<Component *>(agent));
    }
    for (auto *map : {&AssetManager::BehaviourTreeMap, &AssetManager::BehaviourTreeInstanceMap}) {
        for (auto &[uid, tree] : *map) {
            MemoryPool::Delete(tree);
        }
        map->clear();
    }
}

void BM_FlatSwitchTick(benchmark::State &state) {
    std::vector<FlatTree> trees;
    for (int a = 0; a < kAgents; ++a) {
        trees.push_back(BuildFlat(LeafPattern(static_cast<std::uint32_t>(a))));
    }
    LeafUpdates = 0;
    for (auto _ : state) {
        for (FlatTree &tree : trees) {
            tree.Tick();
        }
    }
    ReportPerAgentTick(state, LeafUpdates);
}

BENCHMARK(BM_AgentTreeTick)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatSwitchTick)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace
