#pragma once
#include <string>

// The engine's recoverable failure, thrown by value. The raising function usually catches it itself and carries
// on without the missing part; the codes classify the failure for a reader of the code.
class TolvaException {
public:
    enum Type : int {
        GRAPHICS_BAD_TEXTURE = 0,
        EDITOR_NULLPTR_EXCEPTION = 1,
        VIEWPORT_DIMENSIONS_ZERO = 2,
        NULLPTR_EXCEPTION = 4,
        EXCEED_GRAPHICS_RESOURCES = 5,
        CORRUPTED_SCENE = 6,
    };

    TolvaException(int type, const char *message);
    // The short form for a missing object, child or component (code 4).
    explicit TolvaException(const std::string &message);

    // The name of a type code; empty for a code without one.
    static const char *TypeName(int type);

    std::string message;
    std::string typeName;
    int type;
};
