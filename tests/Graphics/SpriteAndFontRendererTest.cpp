// The sprite and font renderers without a device: defaults and property tables, copies, their registry slots, the
// font's draw record, and what the gather makes of their fields.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "tests/support/SlotWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The fixture adds nothing of its own. The tests expect slot 0, so they need registries that hold
// no renderer when each one starts.
class SpriteAndFontRendererTest : public testing_support::SlotWorld {};

TEST_F(SpriteAndFontRendererTest, DefaultsAndThePropertyTables) {
    // Built without an owner and never loaded, so what is read below is what the constructor
    // leaves, including the slot index of -1.
    const SpriteRenderer sprite;
    EXPECT_EQ(sprite.indexSprite.textureIndex, 0xFFFFFFFFu) << "no texture";
    EXPECT_EQ(sprite.cutoffX, 0.0f);
    EXPECT_EQ(sprite.cutoffY, 0.0f);
    EXPECT_FALSE(sprite.worldSpace) << "a screen sprite";
    EXPECT_EQ(sprite.sortingOrder, -1);
    EXPECT_EQ(sprite.uvSize, Vector2D(1.0f, 1.0f));
    EXPECT_EQ(sprite.uvOffset, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(sprite.color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(sprite.isEmissive);
    EXPECT_FALSE(sprite.fillScreen);
    EXPECT_EQ(sprite.slotIndex_, -1);
    // Rows are listed in table order, the base Component first. The first number goes with the
    // field's type: 1 for the flags, 2 for the floats, 4 for the two Vector2D fields, 12 for the
    // colour and 0 for sortingOrder. A field that changes its type needs its row changed too.
    testing_support::ExpectTableRows(
        SpriteRenderer::PropertyTable(), "SpriteRenderer",
        {{"Component", 41, 0, nullptr},
         {"indexSprite", 10, 0, nullptr},
         {"cutoffX", 2, 0, nullptr},
         {"cutoffY", 2, 0, nullptr},
         {"worldSpace", 1, 0, nullptr},
         {"sortingOrder", 0, 0, "Smaller values get drawn first"},
         {"uvSize", 4, 0, nullptr},
         {"uvOffset", 4, 0, nullptr},
         {"color", 12, 0, nullptr},
         {"isEmissive", 1, 0, nullptr},
         {"fillScreen", 1, 0, "Stretches the image to fill the screen. Only works if world space is false."}});

    const FontRenderer font;
    EXPECT_EQ(font.text, "");
    EXPECT_EQ(font.textMultiline.text, "");
    EXPECT_EQ(font.indexFont.fontIndex, 0xFFFFFFFFu);
    EXPECT_EQ(font.color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(font.fontSize, 5.0f);
    EXPECT_EQ(font.lineSpacing, 50.0f);
    EXPECT_FALSE(font.isBillboard);
    EXPECT_FALSE(font.isScreenSpace);
    EXPECT_FALSE(font.isEmissive);
    EXPECT_EQ(font.sortingOrder, -1);
    EXPECT_EQ(font.slotIndex_, -1);
    // The flags, floats, colour and sortingOrder carry the same numbers as in the sprite's table.
    // No row here has a help text.
    testing_support::ExpectTableRows(FontRenderer::PropertyTable(), "FontRenderer",
                                     {{"Component", 41, 0, nullptr},
                                      {"text", 3, 0, nullptr},
                                      {"textMultiline", 39, 0, nullptr},
                                      {"indexFont", 20, 0, nullptr},
                                      {"color", 12, 0, nullptr},
                                      {"fontSize", 2, 0, nullptr},
                                      {"lineSpacing", 2, 0, nullptr},
                                      {"isBillboard", 1, 0, nullptr},
                                      {"isScreenSpace", 1, 0, nullptr},
                                      {"isEmissive", 1, 0, nullptr},
                                      {"sortingOrder", 0, 0, nullptr}});
}

TEST_F(SpriteAndFontRendererTest, TheComponentRegistryBuildsBothByName) {
    // The registry key includes the "class " prefix, and the built component reports the same
    // string as its typeName_.
    for (const char *name : {"class SpriteRenderer", "class FontRenderer"}) {
        SCOPED_TRACE(name);
        GameObject *object = Make("Named");
        Component *added = ComponentRegistry::AddComponent(name, object);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->typeName_, name);
        GameObject::Destroy(object);
    }
}

// Each takes one slot in its own registry through either load operation, keeps it on a second call and gives it
// back when its object goes.
TEST_F(SpriteAndFontRendererTest, EachTakesOneSlotOfItsRegistryUntilItIsDestroyed) {
    // Both components sit on one object, yet both get slot 0 below, because each registry counts
    // its own slots.
    GameObject *object = Make("Both");
    SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
    FontRenderer *font = object->AddComponent<FontRenderer>();
    // The two operations are called in opposite orders for the two renderers, so each operation is
    // tried once as the first call, which takes the slot, and once as the second, which must keep
    // it.
    sprite->OnLoad();
    sprite->OnInstantiate();
    font->OnInstantiate();
    font->OnLoad();
    EXPECT_EQ(sprite->slotIndex_, 0);
    EXPECT_EQ(font->slotIndex_, 0);
    // The slot holds the component's own address, so the entry has to go before the component's
    // memory does.
    EXPECT_EQ(VulkanSlotRegistries::SpriteRenderers.slots[0], sprite);
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.slots[0], font);
    // A second call that took another slot would make this 2, even if slotIndex_ still looked
    // right.
    EXPECT_EQ(VulkanSlotRegistries::SpriteRenderers.usedSlots.size(), 1u);
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.usedSlots.size(), 1u);
    GameObject::Destroy(object);
    EXPECT_TRUE(VulkanSlotRegistries::SpriteRenderers.usedSlots.empty());
    EXPECT_TRUE(VulkanSlotRegistries::FontRenderers.usedSlots.empty());
    // An empty usedSlots list is not enough: a pointer left in the slot would dangle once the
    // object is destroyed.
    EXPECT_EQ(VulkanSlotRegistries::SpriteRenderers.slots[0], nullptr);
    EXPECT_EQ(VulkanSlotRegistries::FontRenderers.slots[0], nullptr);
}

// A copy takes every setting and no slot; a font copy falls back on text when textMultiline is empty, so a text of
// "12" with no multi-line text draws nothing and its copy draws "12".
TEST_F(SpriteAndFontRendererTest, CopiesTakeTheSettingsButNoSlotAndAFontCopyFallsBackOnText) {
    GameObject *object = Make("Source");
    SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
    // Each value set on the two sources differs from its default, such as 9 against 0xFFFFFFFF for
    // the texture and 9.0 against 5.0 for the font size, so a field the copy missed would show.
    sprite->indexSprite.textureIndex = 9;
    sprite->cutoffX = 0.25f;
    sprite->worldSpace = true;
    sprite->uvSize = Vector2D(0.5f, 0.25f);
    sprite->fillScreen = true;
    // The sources are loaded and hold slots, so the -1 in the copies shows that the index was not
    // taken over.
    sprite->OnLoad();
    FontRenderer *font = object->AddComponent<FontRenderer>();
    font->text = "12";
    font->fontSize = 9.0f;
    font->isBillboard = true;
    font->OnLoad();

    TextDrawRequest record;
    font->GetDrawRecord(record);
    EXPECT_EQ(record.text, "") << "only textMultiline is drawn";

    // Clone is called through a cast that gives null for a wrong type, and the asserts below stop
    // the test before such a pointer is used.
    auto *spriteCopy = dynamic_cast<SpriteRenderer *>(sprite->Clone());
    auto *fontCopy = dynamic_cast<FontRenderer *>(font->Clone());
    ASSERT_NE(spriteCopy, nullptr);
    ASSERT_NE(fontCopy, nullptr);
    EXPECT_EQ(spriteCopy->slotIndex_, -1);
    EXPECT_EQ(spriteCopy->indexSprite.textureIndex, 9u);
    EXPECT_EQ(spriteCopy->cutoffX, 0.25f);
    EXPECT_TRUE(spriteCopy->worldSpace);
    EXPECT_EQ(spriteCopy->uvSize, Vector2D(0.5f, 0.25f));
    EXPECT_TRUE(spriteCopy->fillScreen);
    EXPECT_EQ(fontCopy->slotIndex_, -1);
    EXPECT_EQ(fontCopy->fontSize, 9.0f);
    EXPECT_TRUE(fontCopy->isBillboard);
    // The fallback is written into the copy's own textMultiline when it is cloned, not worked out
    // at each draw.
    EXPECT_EQ(fontCopy->textMultiline.text, "12");
    // The same record is filled again, so its text must be replaced: it held "" from the source
    // and now holds "12".
    fontCopy->GetDrawRecord(record);
    EXPECT_EQ(record.text, "12");

    // A multi-line text of its own is kept by the copy.
    font->textMultiline.text = "a\nb";
    // The source's text is still "12" here, so the result shows that a filled textMultiline wins
    // over it.
    auto *second = dynamic_cast<FontRenderer *>(font->Clone());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->textMultiline.text, "a\nb");
    // The test owns the clones and deletes each one itself; the source object's destruction below
    // covers only the components added to it.
    MemoryPool::Delete(spriteCopy);
    MemoryPool::Delete(fontCopy);
    MemoryPool::Delete(second);
    GameObject::Destroy(object);
}

// The font's record: the owner's world matrix transposed (its translation in the last row), the colour, a copy of
// the drawn text and the style with the flags as bytes.
TEST_F(SpriteAndFontRendererTest, TheDrawRecordHoldsTheTransposedWorldMatrixAndTheFlagsAsBytes) {
    // Only the position is set, so the upper 3 x 3 part of the world matrix is expected to be the
    // identity, and the translation alone shows which way round the matrix is.
    GameObject *object = Make("Text", Vector3D(4.0f, 5.0f, 6.0f));
    FontRenderer *font = object->AddComponent<FontRenderer>();
    font->textMultiline.text = "Hi\nthere";
    font->color = Color(0.5f, 0.5f, 1.0f, 1.0f);
    font->fontSize = 2.0f;
    font->lineSpacing = 30.0f;
    // isBillboard is left off while the other two flags are set, so a record that turned every
    // flag on would fail.
    font->isScreenSpace = true;
    font->isEmissive = true;
    font->indexFont.fontIndex = 3;
    font->sortingOrder = -2;
    TextDrawRequest record;
    font->GetDrawRecord(record);
    // Written out four to a row, the position 4, 5, 6 lands in elements 12 to 14. Without the
    // transpose it would be in elements 3, 7 and 11.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    // The comparison is by bytes, so it is stricter than comparing floats: a -0.0 in place of 0.0
    // would fail, although the two are equal as numbers.
    EXPECT_EQ(std::memcmp(record.transform, expected, sizeof(expected)), 0);
    EXPECT_EQ(record.text, "Hi\nthere");
    EXPECT_EQ(record.colour, Color(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(record.fontSize, 2.0f);
    EXPECT_EQ(record.lineSpacing, 30.0f);
    EXPECT_EQ(record.isBillboard, 0);
    EXPECT_EQ(record.isScreenSpace, 1);
    EXPECT_EQ(record.isEmissive, 1);
    EXPECT_EQ(record.fontIndex, 3u);
    // The order is signed and a negative value must come through as it is; read as an unsigned
    // 32-bit number, -2 would be 4294967294.
    EXPECT_EQ(record.sortingOrder, -2);
    GameObject::Destroy(object);
}

} // namespace
