#include "EngineLib/Graphics/Animator.h"

Animator::Animator() = default;

Animator::Animator(const Animator &source) : Component(source) {}

std::vector<Matrix4x4> Animator::ComputePose() {
    return {};
}
