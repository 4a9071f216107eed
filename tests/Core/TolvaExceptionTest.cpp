/*
 * Checks that an exception built from a numeric code keeps the number and message and looks up a
 * name for it, and that one built from a message alone takes code 4.
 */
#include "EngineLib/Core/TolvaException.h"

#include <gtest/gtest.h>

TEST(TolvaException, EveryCodeCarriesItsName) {
    struct Case {
        int code;
        const char *name;
    };
    // The table covers 0 to 6 and a value on either side; whatever the name, `type` must keep the
    // number as given, even -1.
    const Case cases[] = {{0, "GRAPHICS_BAD_TEXTURE"},
                          {1, "EDITOR_NULLPTR_EXCEPTION"},
                          {2, "VIEWPORT_DIMENSIONS_ZERO"},
                          {3, ""},
                          {4, "NULLPTR_EXCEPTION"},
                          {5, "EXCEED_GRAPHICS_RESOURCES"},
                          {6, "CORRUPTED SCENE"},
                          {7, ""},
                          {-1, ""}};
    for (const Case &c : cases) {
        const TolvaException e(c.code, "what happened");
        EXPECT_EQ(e.type, c.code);
        EXPECT_EQ(e.typeName, c.name) << c.code;
        EXPECT_EQ(e.message, "what happened");
    }
}

TEST(TolvaException, ShortFormIsAMissingObjectAndSurvivesACopyThroughThrow) {
    try {
        throw TolvaException(std::string("No component found"));
    } catch (const TolvaException &caught) {
        // The copy is checked, not the caught object, so all three fields must survive copying.
        const TolvaException copy = caught;
        EXPECT_EQ(copy.type, 4);
        EXPECT_EQ(copy.typeName, "NULLPTR_EXCEPTION");
        EXPECT_EQ(copy.message, "No component found");
    }
}
