// The flower door as far as it is built: it keeps its state, opening it leaves it open, closing it locks it and
// plays its close sound when its object has one; no file adds it yet.
#include "EngineLib/GameSystems/Level/FlowerDoor.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/SoundWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FlowerDoorTest : public testing_support::SoundWorld {};

TEST_F(FlowerDoorTest, TheStatesAndThatNoFileAddsOne) {
    EXPECT_EQ(UNLOCKING, 0);
    EXPECT_EQ(RELOCKING, 1);
    EXPECT_EQ(UNLOCKED, 2);
    EXPECT_EQ(LOCKED, 3);
    const FlowerDoor fresh;
    EXPECT_EQ(fresh.flowerState_, LOCKED) << "a door starts shut";
    EXPECT_STREQ(fresh.GetPropertyTable().m_Name, "TriggerableInterface") << "no table of its own";
    GameObject *object = Object("Flower Door");
    EXPECT_EQ(ComponentRegistry::AddComponent(FlowerDoor::kTypeName, object), nullptr);
    EXPECT_NE(object->AddComponent<FlowerDoor>(), nullptr) << "code adds it by class";
}

TEST_F(FlowerDoorTest, OpenAndCloseSetTheStateAndOnlyAClosePlaysSoundOne) {
    MakeSound("Door0");
    MakeSound("Door1");
    struct Row {
        const char *name;
        FlowerDoorState from;
        bool close;
        std::vector<std::string> sounds; // of the door's SoundPlayer; none: it has no SoundPlayer
        FlowerDoorState state;
        int closePlays;
    };
    const Row rows[] = {
        {"open a shut door", LOCKED, false, {"Door0", "Door1"}, UNLOCKED, 0},
        {"open an open door", UNLOCKED, false, {"Door0", "Door1"}, UNLOCKED, 0},
        {"close an open door", UNLOCKED, true, {"Door0", "Door1"}, LOCKED, 1},
        {"close an opening door", UNLOCKING, true, {"Door0", "Door1"}, LOCKED, 1},
        {"close without a sound player", UNLOCKED, true, {}, LOCKED, 0},
        {"close with no sound 1", UNLOCKED, true, {"Door0"}, LOCKED, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Audio().log.clear();
        GameObject *object = nullptr;
        if (row.sounds.empty()) {
            object = Object("Flower Door");
        } else {
            std::vector<std::pair<std::string, std::int32_t>> sounds;
            for (const std::string &sound : row.sounds) {
                sounds.emplace_back(sound, SOUND_ONE_SHOT);
            }
            object = Player(sounds)->owner_.Get();
        }
        FlowerDoor *door = object->AddComponent<FlowerDoor>();
        door->flowerState_ = row.from;
        if (row.close) {
            door->Close();
        } else {
            door->Open();
        }
        EXPECT_EQ(door->flowerState_, row.state);
        EXPECT_EQ(Audio().Count("Play "), row.closePlays);
        if (row.closePlays > 0) {
            // The sound played is the list's second: "Play <sound> ...".
            const std::string line = Audio().Lines("Play ").front();
            const std::uint32_t sound = static_cast<std::uint32_t>(std::stoul(line.substr(5)));
            EXPECT_EQ(Audio().sounds.at(sound).path, "Root\\Sounds\\Door1.ogg") << line;
        }
    }
}

} // namespace
