#pragma once
#include "EngineLib/Objects/Component.h"

// A marker that scenes may carry: nothing in the game reads it, and it stores nothing of its own.
class Socket : public Component {
    PROPERTY_CLASS(Socket);
    COMPONENT_TYPE(Socket);

public:
    Socket() = default;
    Socket(const Socket &source) = default;
};
