#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "tests/support/ColliderWorld.h"

#include <string>
#include <vector>

class AIDirector;
class EnemyActivator;
class Scene;

namespace testing_support {

// Enemies and what hurts them in a scene that the game's own update runs on the headless platform: a focused
// window, the manual clock at 60 passes a second with a fixed step in each, time scale 1. A waypoint graph made
// current by the test is deleted afterwards.
class EnemyWorld : public ColliderWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // An enemy of class T on a new scene object at the position, with a body without gravity and, given a tag, an
    // upright capsule (radius 0.5, height 1) on that tag; all set up as the scene's set-up runs them.
    template <class T = EnemyCharacter>
    T *AddEnemy(const std::string &name, const Vector3D &position, const char *capsuleTag = nullptr) {
        GameObject *object = AddBodyObject(name, position, capsuleTag);
        T *enemy = object->AddComponent<T>();
        enemy->OnInit();
        return enemy;
    }
    // A scene object at the position with a body without gravity and, given a tag, the capsule.
    GameObject *AddBodyObject(const std::string &name, const Vector3D &position, const char *capsuleTag);

    // A box collider two units wide on the tag, on a new scene object at the position; a trigger when asked.
    GameObject *AddBox(const std::string &name, const std::string &tag, const Vector3D &position, bool trigger);

    // A scene object "Director" with an AI director of its defaults, set up.
    AIDirector *AddDirector();
    // A trigger box on "Trigger" at the position, an enemy activator on it naming the enemies and letting one engage
    // at most, set up.
    EnemyActivator *AddActivator(const std::vector<std::string> &names, const Vector3D &at);
    // The enemy is on the AI director's list of engaged enemies.
    static bool ListedWithDirector(const EnemyCharacter &enemy);
    // The distance between two points on the horizontal plane.
    static float Flat(const Vector3D &a, const Vector3D &b);

    // One pass of the game's update at 1/60 s.
    void Frame();

    Scene *scene_ = nullptr;
};

// While it lives, the steering's graph queries are counted on their way to the graph.
class CountedPathQueries {
public:
    struct Counts {
        int isBlocked = 0;
        int findNearestVisibleNode = 0;
        int findPath = 0;
        int Total() const { return isBlocked + findNearestVisibleNode + findPath; }
    };

    CountedPathQueries();
    ~CountedPathQueries();
    CountedPathQueries(const CountedPathQueries &) = delete;
    CountedPathQueries &operator=(const CountedPathQueries &) = delete;

    static Counts &Get();
};

} // namespace testing_support
