#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"

#include <cstdint>
#include <string>
#include <vector>

// A node of a material graph: its constant, its codes for the composition shader and its inputs, given as
// positions in the graph's node list. Lives in a pool block owned by its graph.
struct MaterialNode {
    Color value{0.0f, 0.0f, 0.0f, 1.0f}; // the node's constant; a texture node's first number is a texture slot
    std::int32_t vulkanType = 0;
    std::string trueTypeText;
    std::int32_t trueType = 0; // 0 marks a texture node
    std::int32_t operation = -1;
    std::vector<std::int32_t> dependencies;      // input nodes; -1 for an unconnected input
    std::vector<std::int32_t> dependencyIndexes; // a second integer per input
    std::int32_t id = 0;                         // -1 for the output node in files
    Vector2D position{};                         // place in the graph editor
    bool written = false;                        // already written during the current save of the graph
};
