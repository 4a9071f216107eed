/*
 * Fills in an exception's text, code and code name, the name being looked up from the code on
 * construction.
 */
#include "EngineLib/Core/TolvaException.h"

// A null message becomes an empty string, as std::string must not be built from null.
TolvaException::TolvaException(int type, const char *message)
    : message(message ? message : ""), typeName(TypeName(type)), type(type) {}

TolvaException::TolvaException(const std::string &message)
    : message(message), typeName(TypeName(NULLPTR_EXCEPTION)), type(NULLPTR_EXCEPTION) {}

const char *TolvaException::TypeName(int type) {
    switch (type) {
    case GRAPHICS_BAD_TEXTURE:
        return "GRAPHICS_BAD_TEXTURE";
    case EDITOR_NULLPTR_EXCEPTION:
        return "EDITOR_NULLPTR_EXCEPTION";
    case VIEWPORT_DIMENSIONS_ZERO:
        return "VIEWPORT_DIMENSIONS_ZERO";
    case NULLPTR_EXCEPTION:
        return "NULLPTR_EXCEPTION";
    case EXCEED_GRAPHICS_RESOURCES:
        return "EXCEED_GRAPHICS_RESOURCES";
    case CORRUPTED_SCENE:
        // Has a space where the enumerator has an underscore.
        return "CORRUPTED SCENE";
    default:
        return "";
    }
}
