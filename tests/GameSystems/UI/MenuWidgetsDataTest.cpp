// The stored data of the drag-and-drop button, the socket and the report grid's layout helper: tables holding only
// the component's part, so that no scene can give a drag-and-drop button a rectangle, an action or neighbours;
// their registry entries; their copies; and a prefab with all three that reads back and writes again unchanged.
#include "EngineLib/GameSystems/UI/ButtonLayoutHelper.h"
#include "EngineLib/GameSystems/UI/ButtonScale.h"
#include "EngineLib/GameSystems/UI/DragAndDropButton.h"
#include "EngineLib/GameSystems/UI/Socket.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PrefabText.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using MenuWidgetsDataTest = testing_support::ObjectWorld;

// DragAndDropButton, Socket and ButtonLayoutHelper each have a table of their own with the
// Component row as its single entry. Settings with no row don't reach a stored scene or prefab,
// which the prefab test further down shows from the other side.
TEST_F(MenuWidgetsDataTest, TheTablesHoldOnlyTheComponentPart) {
    testing_support::ExpectTableRows(DragAndDropButton::PropertyTable(), "DragAndDropButton",
                                     {{"Component", 41, 0, nullptr}});
    testing_support::ExpectTableRows(Socket::PropertyTable(), "Socket", {{"Component", 41, 0, nullptr}});
    testing_support::ExpectTableRows(ButtonLayoutHelper::PropertyTable(), "ButtonLayoutHelper",
                                     {{"Component", 41, 0, nullptr}});
    // ButtonScale is checked by address rather than by rows: the instance must return the very
    // table Component returns, so a separate table with equal rows would fail. A fresh one holds
    // zeros and an unset target until OnInit fills them in.
    const ButtonScale scale;
    EXPECT_EQ(&scale.GetPropertyTable(), &Component::PropertyTable()) << "the component's own table";
    EXPECT_EQ(scale.baseScale, Vector3D(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(scale.time, 0.0f);
    EXPECT_FALSE(scale.target.IsSet());
}

TEST_F(MenuWidgetsDataTest, EachIsAddedByItsTypeName) {
    GameObject *object = Make("Menu");
    // The lookup names carry the prefix "class ", and typeName_ must equal the same string, so the
    // two have to change together.
    for (const char *name :
         {"class DragAndDropButton", "class Socket", "class ButtonLayoutHelper", "class ButtonScale"}) {
        SCOPED_TRACE(name);
        Component *added = ComponentRegistry::AddComponent(name, object);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->typeName_, name);
    }
    // A matching typeName_ wouldn't prove which class was built; the dynamic_cast checks the
    // object's real type.
    EXPECT_NE(dynamic_cast<DragAndDropButton *>(ComponentRegistry::GetComponent("class DragAndDropButton", object)),
              nullptr);
    GameObject::Destroy(object);
}

TEST_F(MenuWidgetsDataTest, ADragAndDropButtonCopiesAsAPlainButtonTheOthersAsThemselves) {
    DragAndDropButton drag;
    drag.colX_ = 0.7f;
    drag.args = "2";
    Component *copy = drag.Clone();
    ASSERT_NE(copy, nullptr);
    // typeid is compared because a cast would also accept a subclass, and the point is that the
    // copy is exactly a Button.
    EXPECT_EQ(typeid(*copy), typeid(Button));
    EXPECT_EQ(static_cast<Button *>(copy)->colX_, 0.7f);
    EXPECT_EQ(static_cast<Button *>(copy)->args, "2");
    // Clones belong to the caller and go back through MemoryPool::Delete; the originals live on
    // the stack.
    MemoryPool::Delete(copy);

    ButtonScale scale;
    scale.baseScale = Vector3D(1.0f, 2.0f, 3.0f);
    scale.time = 4.5f;
    Component *scaleCopy = scale.Clone();
    // This must stop the test on failure, since the static_casts below are only valid on a real
    // ButtonScale.
    ASSERT_EQ(typeid(*scaleCopy), typeid(ButtonScale));
    EXPECT_EQ(static_cast<ButtonScale *>(scaleCopy)->baseScale, scale.baseScale);
    EXPECT_EQ(static_cast<ButtonScale *>(scaleCopy)->time, 4.5f);
    MemoryPool::Delete(scaleCopy);
    const Socket socket;
    Component *socketCopy = socket.Clone();
    EXPECT_EQ(typeid(*socketCopy), typeid(Socket));
    MemoryPool::Delete(socketCopy);
}

TEST_F(MenuWidgetsDataTest, APrefabKeepsNoneOfADragAndDropButtonsButtonSettings) {
    GameObject *root = Make("Board");
    GameObject *piece = MakeChild(root, "Piece", {0.1f, 0.2f, 0.3f});
    auto *drag = dynamic_cast<DragAndDropButton *>(ComponentRegistry::AddComponent("class DragAndDropButton", piece));
    ASSERT_NE(drag, nullptr);
    // Each value differs from the one expected after reading (0.9 against 0.2, 2.0 against 0.5, 6
    // against 0), so a setting that slipped into the prefab would show.
    drag->colX_ = 0.9f;
    drag->colY_ = 0.6f;
    drag->screenScaleFactor_ = 2.0f;
    drag->func_.value = 6;
    drag->args = "3";
    drag->buttonNameArray_ = {"a", "b", "c", "d"};
    drag->isEnabled = false;
    GameObject *slot = MakeChild(root, "Slot");
    ASSERT_NE(ComponentRegistry::AddComponent("class Socket", slot), nullptr);
    ASSERT_NE(ComponentRegistry::AddComponent("class ButtonLayoutHelper", slot), nullptr);

    Prefab *prefab = testing_support::RoundTripPrefab(root, "Board", 900457);
    ASSERT_NE(prefab, nullptr);
    const auto *read = testing_support::ChildComponent<DragAndDropButton>(prefab->root_, "Piece");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->colX_, 0.2f);
    EXPECT_EQ(read->colY_, 0.1f);
    EXPECT_EQ(read->screenScaleFactor_, 0.5f);
    EXPECT_EQ(read->func_.value, 0);
    EXPECT_EQ(read->args, "");
    EXPECT_EQ(read->buttonNameArray_[0], "");
    EXPECT_FALSE(read->isEnabled) << "the component's part is stored";
    EXPECT_NE(testing_support::ChildComponent<Socket>(prefab->root_, "Slot"), nullptr);
    EXPECT_NE(testing_support::ChildComponent<ButtonLayoutHelper>(prefab->root_, "Slot"), nullptr);
    // The pointer read above leads into the prefab's own object tree, so the checks on it come
    // before this delete. The scene's Board is a separate tree and is destroyed on its own.
    MemoryPool::Delete(prefab);
    GameObject::Destroy(root);
}

} // namespace
