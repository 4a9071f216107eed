// The cutscene components on the game's own update passes, headless on the manual clock with the keys and the pad
// of the headless platform: the dialogue's typing, the pages' fades and waits, the credits page and its fast
// keys, the manager's paging, ends and skips on a scene list of four cutscenes, and the pages' zooms and pans. The
// scene changes asked for are counted by the fade transition they start.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CreditsCutscenePage.h"
#include "EngineLib/GameSystems/Camera/CutsceneManager.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/Camera/CutscenePage.h"
#include "EngineLib/GameSystems/UI/Dialogue.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SceneTransition.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Headless.h"
#include "Platform/XInput.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
// The Windows virtual-key code of 'F', equal to the letter's ASCII code. Held down it works the
// manager's skip and the fast run of the credits.
constexpr int kF = 0x46;

// Stands in for the fade between scenes: it only notes the scene index of each change asked for.
class CountingFade : public SceneTransition {
public:
    // An entry is the value of SceneManager::CurrentSceneIndex at the moment FadeOut is called, so
    // a second request for the same scene shows up as a second entry.
    std::vector<int> requests;
    // The callback is dropped, so whatever was to follow the fade does not happen and the test
    // stays on its scene. That lets a test run more frames after a request and see whether another
    // one comes.
    void FadeOut(std::function<void()>) override { requests.push_back(SceneManager::CurrentSceneIndex); }
    void FadeIn() override {}
    void Reset() override {}
};

// A test builds its objects with the helpers below, runs OnInit through Init or directly, and then
// steps the game with Frame. Building comes first because init is where components are wired up:
// Dialogue, for one, looks for its box by the name "DialogueBox" in OnInit and keeps a null box_
// if there is none. The member pointers are plain references into the current scene, except fade_
// and scene_, which the fixture itself deletes.
class Cutscenes : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        // Key presses reach the game only while its window has the focus.
        hl::SetFocus(Window::Handle);
        hl::DisconnectPad();
        Input::InitKeyStates();
        // One eighth is exact in binary floating point, so sums of frames reach 0.25, 0.5 or 1
        // exactly and the tests can name the very frame on which a timer runs out.
        FixedTimeStep = 0.125f;
        DeltaTime = 0.125f;
        TimeScale = 1.0f;
        SceneRunning = 1;
        // The position in this list is the index the tests expect in a request: 1 is the intro, 2
        // is Other.scn. Reordering it changes the meaning of the expected numbers.
        SceneManager::ScenePaths = {"Assets\\Scenes\\SplashScreen.scn", "Assets\\Scenes\\IntroCutscene.scn",
                                    "Assets\\Scenes\\Other.scn", "Assets\\Scenes\\EndingCutScene.scn"};
        fade_ = MemoryPool::New<CountingFade>();
        SceneManager::FadeTransition = fade_;
        // The scene must be current before the box is made, because Add hands an object without a
        // parent to the SceneManager.
        Name(CutsceneScene::kIntro);
        box_ = Add("DialogueBox");
        text_ = box_->AddComponent<FontRenderer>();
    }
    // The global pointers are cleared before the objects behind them are deleted, so nothing
    // global refers to freed memory. The list of deferred destroys is emptied after the scene is
    // gone, which keeps entries queued by one test from being worked off in the next.
    void TearDown() override {
        SceneManager::FadeTransition = nullptr;
        MemoryPool::Delete(fade_);
        SceneManager::CurrentScene = nullptr;
        MemoryPool::Delete(scene_);
        GameObject::DeferredDestroyList().clear();
        SceneRunning = 0;
        Input::FreeKeyStates();
        Window::Reset();
        SceneManager::Reset();
        ObjectWorld::TearDown();
    }

    // A fresh scene of the name, the current one.
    void Name(const std::string &name) {
        // The fixture's other pointers are not renewed here. A test that calls this again, once
        // per row for example, adds a new DialogueBox and a new manager before it runs init.
        if (scene_ != nullptr) {
            SceneManager::CurrentScene = nullptr;
            MemoryPool::Delete(scene_);
        }
        scene_ = MemoryPool::New<Scene>(name);
        scene_->sceneName_ = name;
        SceneManager::CurrentScene = scene_;
    }
    static GameObject *Add(const std::string &name, GameObject *parent = nullptr) {
        GameObject *object = parent != nullptr ? MakeChild(parent, name) : Make(name);
        // A child is reached through its parent, so only an object without one is put into the
        // scene.
        if (parent == nullptr) {
            SceneManager::AddToScene(object);
        }
        return object;
    }
    // A picture under the parent, clear.
    static GameObject *Picture(GameObject *parent, const char *name) {
        GameObject *picture = Add(name, parent);
        picture->AddComponent<SpriteRenderer>()->color = Color(0.2f, 0.4f, 0.6f, 0.0f);
        return picture;
    }
    static Dialogue *Text(GameObject *parent, std::vector<std::string> lines) {
        auto *dialogue = Add(CutsceneChild::kDialogue, parent)->AddComponent<Dialogue>();
        // Whatever lines a new component starts with are dropped, so an empty argument really
        // gives a dialogue without lines.
        dialogue->lines.clear();
        for (const std::string &line : lines) {
            dialogue->lines.emplace_back(line);
        }
        // With a stutter of 0 a character appears on each frame, and the pause of 0.25 s lasts two
        // frames of 1/8 s. Tests that need other timings overwrite these before OnInit.
        dialogue->stutterDuration = 0.0f;
        dialogue->dialogueIntervalDuration = 0.25f;
        return dialogue;
    }
    // A page of class T under the parent with a picture and a dialogue of the lines (none: no dialogue object).
    template <class T = CutscenePage>
    static T *MakePage(GameObject *parent, const std::string &name, std::vector<std::string> lines = {},
                       bool withPicture = true, bool withDialogue = true) {
        GameObject *object = Add(name, parent);
        T *page = object->AddComponent<T>();
        // At these speeds a full fade takes four updates (4 x 0.25 = 1) and the wait two frames,
        // which keeps a whole page within a few dozen frames.
        page->fadeInSpeed_ = 0.25f;
        page->fadeOutSpeed_ = 0.25f;
        page->waitTime_ = 0.25f;
        if (withPicture) {
            Picture(object, CutsceneChild::kImage);
        }
        // An empty list of lines still creates the dialogue object, with a Dialogue that has
        // nothing to type. Passing withDialogue as false is what leaves the object out.
        if (withDialogue) {
            Text(object, std::move(lines));
        }
        return page;
    }
    // A manager with "Pages" under it.
    CutsceneManager *MakeManager(float skip = 1.0f) {
        // Pages are to be added under pages_ after this call and before Init. The names of the
        // children come from CutsceneChild, and the gauge hangs one level deeper, below the skip
        // object.
        GameObject *object = Add("Cutscene");
        manager_ = object->AddComponent<CutsceneManager>();
        manager_->timeNeededToSkip_ = skip;
        pages_ = Add(CutsceneChild::kPages, object);
        GameObject *gaugeParent = Add(CutsceneChild::kSkip, object);
        gauge_ = Add(CutsceneChild::kSkipGauge, gaugeParent)->AddComponent<SpriteRenderer>();
        return manager_;
    }
    // Sends OnInit down from the scene's root, so it reaches the objects that are in the tree at
    // that moment.
    void Init() { scene_->root_->BroadcastOnInit(); }
    // One call is one pass of the game's update with a single fixed step, so tests count passes
    // instead of measuring time. The argument changes DeltaTime alone; FixedTimeStep keeps the 1/8
    // s from SetUp.
    static void Frame(float dt = 0.125f) {
        DeltaTime = dt;
        FixedStepCount = 1;
        GameUpdate();
    }
    // Replaces the pad's whole state: buttons not named here are up and both sticks and triggers
    // are at zero.
    static void Pad(WORD buttons) {
        XINPUT_GAMEPAD pad{};
        pad.wButtons = buttons;
        hl::SetPad(pad);
    }
    std::vector<int> &Requests() { return fade_->requests; }

    Scene *scene_ = nullptr;
    CountingFade *fade_ = nullptr;
    GameObject *box_ = nullptr;
    FontRenderer *text_ = nullptr;
    CutsceneManager *manager_ = nullptr;
    GameObject *pages_ = nullptr;
    SpriteRenderer *gauge_ = nullptr;
};

// --- Dialogue -----------------------------------------------------------------------------------------------------

// The typing of one dialogue frame by frame: the frames of its ticks with the text each showed, and the frame it
// finished on.
TEST_F(Cutscenes, TheDialogueTypesACharacterPerTickPausesAfterEachLineAndFinishes) {
    struct Row {
        const char *what;
        float stutter, interval, frame;
        std::vector<std::string> lines;
        std::vector<std::string> ticks; // "frame:text" of each tick
        int doneAt;
    };
    // In the frame numbers a line of n characters takes n + 1 ticks to type, the first showing
    // nothing; the next tick starts the pause. For "a~b" that is ticks 1 to 4, the pause from
    // frame 5, and the end two frames later on 7. For "ab" at a stutter of 0.25 s the ticks fall
    // on 3, 6 and 9, the pause of four frames starts on 12 and ends on 16. The ticks at 15 or 6
    // show that the stutter keeps ticking during a pause.
    const std::vector<Row> rows = {
        {"ticks a stutter and a frame apart", 0.25f, 0.5f, 0.125f, {"ab"}, {"3:", "6:a", "9:ab", "12:ab", "15:ab"}, 16},
        {"no stutter: a character a frame; ~ is one",
         0.0f,
         0.25f,
         0.125f,
         {"a~b"},
         {"1:", "2:a", "3:a\n", "4:a\nb", "5:a\nb", "6:a\nb", "7:a\nb"},
         7},
        {"an empty line shows nothing for two ticks",
         0.0f,
         0.25f,
         0.125f,
         {"", "x"},
         {"1:", "2:", "3:", "4:", "5:", "6:x", "7:x", "8:x", "9:x"},
         9},
        {"a pause of 0 still types every line",
         0.0f,
         0.0f,
         0.125f,
         {"a", "b"},
         {"1:", "2:a", "3:a", "4:", "5:b", "6:b"},
         6},
        {"no lines: done on the first update", 0.05f, 3.0f, 0.125f, {}, {}, 1},
    };
    // The rows share one box and one text renderer, so each row begins by clearing the text and
    // ends by destroying its dialogue. A dialogue left behind would be updated along with the next
    // row's.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        GameObject *holder = Add("Holder");
        Dialogue *dialogue = Text(holder, row.lines);
        dialogue->stutterDuration = row.stutter;
        dialogue->dialogueIntervalDuration = row.interval;
        dialogue->OnInit();
        EXPECT_FALSE(box_->isActive) << "hidden until played";
        text_->textMultiline.text = "";
        dialogue->Play();
        EXPECT_TRUE(box_->isActive);
        std::vector<std::string> ticks;
        int doneAt = -1;
        // The limit of 40 frames makes a dialogue that does not finish fail on doneAt, still -1,
        // instead of hanging the test.
        for (int frame = 1; frame <= 40 && doneAt < 0; ++frame) {
            Frame(row.frame);
            // A frame on which the stutter has run out counts as a tick. In the row without lines
            // the expected list is empty, so there the stutter must still be running on the frame
            // that reports done.
            if (!dialogue->stutterRunning_) {
                ticks.push_back(std::to_string(frame) + ":" + text_->textMultiline.text);
            }
            if (dialogue->done_) {
                doneAt = frame;
            }
        }
        EXPECT_EQ(ticks, row.ticks);
        EXPECT_EQ(doneAt, row.doneAt);
        EXPECT_FALSE(box_->isActive) << "hidden after the last line";
        EXPECT_FALSE(dialogue->playing_);
        GameObject::Destroy(holder);
    }
}

// Goes through three states of one box in turn: complete, without its text renderer, and not to be
// found under its name. A new dialogue is initialised for the second and third, since an existing
// one keeps the pointers it took at OnInit.
TEST_F(Cutscenes, TheDialogueFreezesAtTimeScaleZeroAndRunsWithoutABoxTextOrNotAtAllWithoutABox) {
    GameObject *holder = Add("Holder");
    Dialogue *dialogue = Text(holder, {"abc"});
    dialogue->OnInit();
    dialogue->Play();
    Frame();
    Frame();
    const std::string typed = text_->textMultiline.text;
    // With no stutter the first frame shows nothing and the second shows "a". The counter
    // shownChars_ is one ahead of the text by then, which is why it is compared with 2 below.
    EXPECT_EQ(typed, "a");
    TimeScale = 0.0f;
    // The stutter is raised from 0 so that the next tick needs time to pass, and at time scale 0
    // none does.
    dialogue->stutterDuration = 0.125f;
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(text_->textMultiline.text, typed) << "frozen";
    EXPECT_EQ(dialogue->shownChars_, 2);
    TimeScale = 1.0f;

    // A box without a text renderer: the lines are timed all the same.
    dialogue->playing_ = false;
    ASSERT_TRUE(box_->RemoveComponent<FontRenderer>());
    Dialogue *silent = Text(holder, {"ab"});
    silent->OnInit();
    EXPECT_EQ(silent->text_, nullptr);
    silent->Play();
    int frames = 0;
    // For "ab", frames 1 to 3 show 0, 1 and 2 characters, frame 4 starts the pause of 0.25 s, and
    // two frames later, on 6, the dialogue is done.
    while (!silent->done_ && frames < 40) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "three ticks to type, one to pause, the pause of two frames";

    // No box at all: Play and the updates do nothing.
    box_->SetName("NotTheBox");
    Dialogue *boxless = Text(holder, {"ab"});
    boxless->OnInit();
    EXPECT_EQ(boxless->box_, nullptr);
    EXPECT_EQ(boxless->lineCount_, 1);
    boxless->Play();
    Frame();
    EXPECT_FALSE(boxless->playing_);
    EXPECT_FALSE(boxless->done_);
    EXPECT_EQ(boxless->stutterTimer_, Dialogue::kTimerIdle);
    GameObject::Destroy(holder);
}

// The clone is taken in the middle of the typing, with a timer in use, so that a copied timer and
// a restarted one can be told apart. Box and text renderer are shared with the original, not
// cloned.
TEST_F(Cutscenes, ADialogueCloneKeepsItsLinesAndStateAndRestartsItsTimers) {
    GameObject *holder = Add("Holder");
    Dialogue *dialogue = Text(holder, {"one~two", ""});
    dialogue->OnInit();
    dialogue->Play();
    Frame();
    Frame();
    ASSERT_NE(dialogue->stutterTimer_, Dialogue::kTimerIdle);
    auto *copy = dynamic_cast<Dialogue *>(dialogue->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lines, dialogue->lines);
    EXPECT_EQ(copy->box_, box_);
    EXPECT_EQ(copy->text_, text_);
    EXPECT_EQ(copy->shownChars_, dialogue->shownChars_);
    EXPECT_TRUE(copy->playing_);
    EXPECT_EQ(copy->stutterTimer_, Dialogue::kTimerIdle);
    EXPECT_EQ(copy->intervalTimer_, Dialogue::kTimerIdle);
    EXPECT_FALSE(copy->stutterRunning_);
    EXPECT_FALSE(copy->intervalRunning_);
    EXPECT_EQ(copy->owner_.Get(), nullptr) << "unattached";
    // The copy has no owner, so destroying the holder would not free it and it has to be deleted
    // by hand.
    MemoryPool::Delete(copy);
    GameObject::Destroy(holder);
}

// --- Pages ----------------------------------------------------------------------------------------------------------

TEST_F(Cutscenes, APageFadesInInTwentyUpdatesAtOneTwentiethAndStaysFullyShown) {
    CutscenePage *page = MakePage(Add("Pages"), "Page");
    page->fadeInSpeed_ = 0.05f;
    // A wait of 100 s is 800 frames, so the page cannot start to fade out during the 25 updates
    // watched here.
    page->waitTime_ = 100.0f;
    Init();
    EXPECT_FALSE(page->isPlaying_);
    page->Play();
    for (int update = 1; update <= 25; ++update) {
        Frame();
        const float opacity = CutscenePage::Opacity(page->imageObject_);
        // Below full opacity the value is a sum of rounded steps and gets a tolerance. From update
        // 20 on (20 x 0.05 = 1) it must be exactly 1.
        if (update < 20) {
            EXPECT_LT(opacity, 1.0f) << update;
            EXPECT_NEAR(opacity, 0.05f * static_cast<float>(update), 1e-5f) << update;
        } else {
            EXPECT_EQ(opacity, 1.0f) << "full from the 20th update on, not cleared: " << update;
        }
    }
    EXPECT_FALSE(page->fadingIn_);
    EXPECT_TRUE(page->isPlaying_);
}

TEST_F(Cutscenes, APageWaitsInScaledTimeAfterItsTextThenFadesOutOrEndsWithoutAPicture) {
    struct Row {
        const char *what;
        bool picture, dialogue;
        int fadeOutAt; // the update on which fadingOut_ is first set
        int endAt;     // the update on which the page stops
    };
    // Time scale 0.5 on frames of 1/8 s: a wait of 0.5 takes 8 updates of waiting after the text is done.
    const Row rows[] = {
        {"picture and empty text", true, true, 9, 14},
        {"no picture: it counts as faded", false, true, 9, 10},
        {"no dialogue: the text counts as done", true, false, 8, 13},
    };
    // A frame adds 1/16 s of scaled time, so the wait of 0.5 s takes 8 updates. An empty dialogue
    // needs one update to report done, which puts the fade-out on 9 instead of 8. From there a
    // picture fading by 0.25 takes five updates to the end of the page (9 to 14), and a page
    // without one ends on the next (9 to 10).
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        GameObject *holder = Add("Pages");
        CutscenePage *page = MakePage(holder, "Page", {}, row.picture, row.dialogue);
        page->waitTime_ = 0.5f;
        // Shows the picture fully in a single step, so the fade-in is over long before the wait
        // and the fade-out starts from 1.
        page->fadeInSpeed_ = 1.0f;
        holder->BroadcastOnInit();
        TimeScale = 0.5f;
        page->Play();
        EXPECT_EQ(page->isPlaying_, true);
        int fadeOutAt = -1;
        int endAt = -1;
        for (int update = 1; update <= 40 && endAt < 0; ++update) {
            Frame();
            if (page->fadingOut_ && fadeOutAt < 0) {
                fadeOutAt = update;
            }
            if (!page->isPlaying_) {
                endAt = update;
            }
        }
        EXPECT_EQ(fadeOutAt, row.fadeOutAt);
        EXPECT_EQ(endAt, row.endAt);
        if (row.picture) {
            EXPECT_FALSE(page->imageObject_->isActive) << "the faded picture is switched off";
            EXPECT_EQ(CutscenePage::Opacity(page->imageObject_), 0.0f);
        }
        if (page->dialogueObject_ != nullptr) {
            EXPECT_FALSE(page->dialogueObject_->isActive);
        }
        TimeScale = 1.0f;
        GameObject::Destroy(holder);
    }
}

// --- Credits --------------------------------------------------------------------------------------------------------

class CreditsTest : public Cutscenes {
protected:
    // Builds the page with its later pictures and the scrolled logo, and runs init on the holder
    // alone. The times follow from the values set: a wait of 2 s is 16 frames, and scrolling to a
    // height of 2 at 0.01 takes about 200 updates. The logo starts opaque because it is faded out,
    // not in.
    CreditsCutscenePage *MakeCredits(bool withImage2 = true) {
        GameObject *holder = Add("Credits Holder");
        credits_ = MakePage<CreditsCutscenePage>(holder, "Credits");
        GameObject *page = credits_->owner_.Get();
        if (withImage2) {
            Picture(page, CutsceneChild::kImage2);
        }
        Picture(page, CutsceneChild::kImage3);
        GameObject *scrolled = Add(CutsceneChild::kScrollingStuff, page);
        logo_ = Picture(scrolled, CutsceneChild::kLogo)->GetComponent<SpriteRenderer>();
        logo_->color.a = 1.0f;
        credits_->fadeInSpeed_ = 0.01f;
        credits_->waitTime_ = 2.0f;
        credits_->fadeOutSpeed_ = 0.05f;
        credits_->image2FadeInSpeed_ = 0.05f;
        credits_->image2FadeOutSpeed_ = 0.05f;
        credits_->creditsScrollSpeed_ = 0.01f;
        credits_->posToEnd_ = 2.0f;
        credits_->waitTimeBeforeMainMenu_ = 2.0f;
        credits_->lwkFadeOutSpeed_ = 0.05f;
        holder->BroadcastOnInit();
        return credits_;
    }
    CreditsCutscenePage *credits_ = nullptr;
    SpriteRenderer *logo_ = nullptr;
};

// Per update of each phase, what moved: the first fade-in, the waits, the cross-fades, the scroll and the wait
// before the logo fades; 'F' and the pad's B speed up all but the cross-fades.
TEST_F(CreditsTest, FastKeysRunTheWaitsElevenAndTheFirstFadeAndTheScrollTenTimesAsFast) {
    enum Hold { kNone, kKey, kPadB };
    for (Hold hold : {kNone, kKey, kPadB}) {
        SCOPED_TRACE(hold);
        MakeCredits();
        GameObject *image = credits_->imageObject_;
        GameObject *image2 = credits_->image2Object_;
        GameObject *image3 = credits_->image3Object_;
        EXPECT_FALSE(image2->isActive);
        // Held in the previous and the current state once two passes have seen it.
        if (hold == kKey) {
            hl::PressKey(kF);
        } else if (hold == kPadB) {
            Pad(XINPUT_GAMEPAD_B);
        }
        // The page is not playing yet, so these two passes settle the input without moving a fade
        // or a timer.
        Frame();
        Frame();
        credits_->Play();
        EXPECT_TRUE(image2->isActive) << "both later pictures are switched on, clear";
        EXPECT_EQ(CutscenePage::Opacity(image2), 0.0f);
        // The two factors differ. Held keys turn a fade step of 0.01 into 0.1, but a wait step of
        // 0.125 s into 1.375 s. A fast wait of 2 s therefore has one step that ends below the
        // limit and can be measured; the second passes it.
        const float rate = hold == kNone ? 1.0f : 10.0f;
        const float wait = 0.125f * (hold == kNone ? 1.0f : 11.0f);
        float opacity = 0.0f, timer = 0.0f, image2Opacity = 0.0f, height = 0.0f, endTimer = 0.0f;
        int fadeIns = 0, waits = 0, crossFades = 0, scrolls = 0, endWaits = 0;
        // The phase is judged by the flags before the frame and, where the step could be cut
        // short, by the state after it. A frame on which one phase hands over to the next matches
        // no branch and is not measured.
        for (int update = 1; update <= 3000 && credits_->isPlaying_; ++update) {
            const bool firstPhase = !credits_->image2Shown_ && !credits_->scrolling_;
            const bool fadingIn = credits_->fadingIn_ && !credits_->fadingOut_;
            const bool crossFading = firstPhase && credits_->fadingOut_;
            const bool waiting = credits_->image2Shown_ && !credits_->scrolling_ && credits_->waitTimer_ < 2.0f;
            const bool scrolling = credits_->scrolling_ && credits_->waitTimer_ >= 2.0f;
            opacity = CutscenePage::Opacity(image);
            timer = credits_->waitTimer_;
            image2Opacity = CutscenePage::Opacity(image2);
            height = credits_->owner_.Get()->transform_.GetPosition().y;
            endTimer = credits_->endTimer_;
            Frame();
            if (firstPhase && fadingIn && credits_->fadingIn_ && !credits_->fadingOut_) {
                EXPECT_NEAR(CutscenePage::Opacity(image) - opacity, 0.01f * rate, 1e-5f);
                ++fadeIns;
            } else if (waiting && credits_->waitTimer_ < 2.0f) {
                EXPECT_FLOAT_EQ(credits_->waitTimer_ - timer, wait);
                ++waits;
            } else if (crossFading && image2Opacity < 0.9f) {
                EXPECT_NEAR(CutscenePage::Opacity(image2) - image2Opacity, 0.05f, 1e-5f) << "not accelerated";
                ++crossFades;
            } else if (scrolling && credits_->endTimer_ == 0.0f) {
                EXPECT_NEAR(credits_->owner_.Get()->transform_.GetPosition().y - height, 0.01f * rate, 1e-4f);
                ++scrolls;
            } else if (scrolling && credits_->endTimer_ > endTimer && credits_->endTimer_ < 2.0f) {
                EXPECT_FLOAT_EQ(credits_->endTimer_ - endTimer, wait);
                ++endWaits;
            }
        }
        // The checks in the loop sit behind conditions, so these counts make sure that no phase
        // was passed over without being measured.
        EXPECT_GT(fadeIns, 0);
        EXPECT_GT(waits, 0);
        EXPECT_GT(crossFades, 0);
        EXPECT_GT(scrolls, 0);
        EXPECT_GT(endWaits, 0);
        // changeToMenu_ false: it stops on its last picture, the logo faded as far as it goes.
        EXPECT_FALSE(credits_->isPlaying_);
        EXPECT_TRUE(image3->isActive);
        EXPECT_EQ(CutscenePage::Opacity(image3), 1.0f);
        EXPECT_EQ(CutscenePage::Opacity(image2), 0.0f);
        // One step of the logo's fade is 0.05, so it may stop short of clear by less than a step.
        EXPECT_LT(logo_->color.a, 0.05f);
        EXPECT_GE(credits_->owner_.Get()->transform_.GetPosition().y, 2.0f);
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
        EXPECT_FALSE(credits_->isPlaying_) << "and stays stopped";
        EXPECT_TRUE(Requests().empty());
        // Two passes with nothing held clear both the previous and the current input state before
        // the next way of holding is tried.
        hl::ReleaseKey(kF);
        hl::DisconnectPad();
        Frame();
        Frame();
        GameObject *holder = credits_->owner_.Get()->transform_.parent_.Get()->GetGameObject();
        GameObject::Destroy(holder);
    }
}

// The first credits page stays in the scene and goes on updating while the second one runs. The
// later checks therefore read the second page and not the list of requests.
TEST_F(CreditsTest, ChangeToMenuAsksForSceneTwoOnceAndWithoutASecondPictureThePageEndsAfterTheFirst) {
    MakeCredits();
    credits_->changeToMenu_ = true;
    credits_->Play();
    int frames = 0;
    while (Requests().empty() && frames < 3000) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(Requests(), std::vector<int>{2});
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_EQ(Requests(), std::vector<int>{2}) << "one request over the next 120 frames";
    EXPECT_TRUE(credits_->isPlaying_);

    CreditsCutscenePage *single = MakeCredits(false);
    single->Play();
    // The empty text takes one update and the wait of 2 s another 16, so the fade-out begins on 17
    // with the opacity at about 0.17. Steps of 0.05 lead over 0.12, 0.07 and 0.02 to 0 on update
    // 21.
    frames = 0;
    while (single->isPlaying_ && frames < 3000) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(single->isPlaying_);
    EXPECT_FALSE(single->image2Shown_);
    EXPECT_EQ(CutscenePage::Opacity(single->imageObject_), 0.0f);
    // Fading in at 0.01 until the wait of 2 s after the (empty) text is over on update 17, then out at 0.05.
    EXPECT_EQ(frames, 21);
}

// --- Manager --------------------------------------------------------------------------------------------------------

// A cutscene of one short page on each of the four scenes: where its end leads.
TEST_F(Cutscenes, TheEndOfTheLastPageLeadsToTheSceneThatFollowsTheSceneName) {
    struct Row {
        const char *scene;
        std::vector<int> requests;
    };
    // The splash screen leads to index 1, the intro in the list of SetUp; the intro and the ending
    // both lead to index 2. A scene of another name asks for nothing, even though its page ends in
    // the same way.
    const Row rows[] = {{"SplashScreen", {1}}, {"IntroCutscene", {2}}, {"Other", {}}, {"EndingCutScene", {2}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scene);
        Name(row.scene);
        box_ = Add("DialogueBox");
        MakeManager();
        CutscenePage *page = MakePage(pages_, "Page1");
        Init();
        EXPECT_FALSE(page->owner_.Get()->isActive) << "pages are switched off at the start";
        Frame();
        EXPECT_TRUE(page->isPlaying_) << "started on the first update";
        int frames = 0;
        while (page->isPlaying_ && frames < 100) {
            Frame();
            ++frames;
        }
        // The request comes one update after the page has stopped, when the manager finds no
        // further page, so the list must still be empty here.
        EXPECT_TRUE(Requests().empty());
        Frame();
        EXPECT_EQ(Requests(), row.requests);
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
        EXPECT_EQ(Requests(), row.requests) << "later updates do nothing";
        // The counting fade outlives the row's scene, so its list is emptied by hand before the
        // next row.
        Requests().clear();
        scene_->root_->BroadcastOnUnload();
        EXPECT_TRUE(manager_->pages_.empty());
    }
}

TEST_F(Cutscenes, HoldingFEmptiesTheGaugeOverTheSkipTimeAndAsksForSceneTwoOnce) {
    MakeManager(1.0f);
    CutscenePage *page = MakePage(pages_, "Page1", {"a long line that keeps the page playing"});
    // Together with the long line this keeps the page from ending, so a request in this test can
    // come from the skip alone.
    page->waitTime_ = 100.0f;
    Init();
    Frame();
    TimeScale = 0.5f; // 1/16 s of scaled time a frame
    hl::PressKey(kF);
    Frame(); // down in the current state only
    EXPECT_EQ(manager_->skipTimer_, 0.0f);
    EXPECT_EQ(gauge_->color.a, 1.0f);
    // The timer counts once the key is down in both the previous and the current state. Eight
    // frames of 1/16 s then give 0.5 of the 1 s needed, and the gauge's alpha is the remaining 1 -
    // 0.5.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(manager_->skipTimer_, 0.5f);
    EXPECT_FLOAT_EQ(gauge_->color.a, 0.5f) << "half emptied at half time";
    hl::ReleaseKey(kF);
    Frame();
    EXPECT_EQ(gauge_->color.a, 1.0f) << "full again at once on release";
    EXPECT_EQ(manager_->skipTimer_, 0.0f);
    hl::PressKey(kF);
    Frame();
    // After the release the hold starts again from 0: one frame to register the key, 15 frames up
    // to 15/16 s, and the 16th reaches exactly 1 s and asks.
    for (int i = 0; i < 15; ++i) {
        Frame();
    }
    EXPECT_TRUE(Requests().empty()) << "15/16 s held";
    Frame();
    EXPECT_EQ(Requests(), std::vector<int>{2});
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_EQ(Requests(), std::vector<int>{2}) << "a key still held asks no more";
    hl::ReleaseKey(kF);
}

TEST_F(Cutscenes, TheSkipsByScene) {
    struct Row {
        const char *what;
        const char *scene;
        float skipTime;
        int key;      // 0: none
        WORD buttons; // pad buttons held
        int frames;   // frames held
        std::vector<int> requests;
        int firstAt; // the frame of the first request, -1 for none
    };
    // A key counts from the second frame held, so F with a skip time of 0.25 s skips on frame 3,
    // after two steps of 0.125 s. The pad comes one frame later: B with the same time skips on 4.
    // The rows of 100 s rule out the hold, which leaves Start as the possible cause.
    const Row rows[] = {
        {"skip time 0: the first held frame skips", "IntroCutscene", 0.0f, kF, 0, 4, {2}, 2},
        {"the pad's B holds too", "IntroCutscene", 0.25f, 0, XINPUT_GAMEPAD_B, 10, {2}, 4},
        {"Start on the intro: once over 120 frames", "IntroCutscene", 100.0f, 0, XINPUT_GAMEPAD_START, 120, {2}, 3},
        {"no skip on the splash screen: F", "SplashScreen", 0.25f, kF, 0, 30, {}, -1},
        {"no skip on the splash screen: B and Start",
         "SplashScreen",
         0.25f,
         0,
         XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_START,
         30,
         {},
         -1},
        {"Start does nothing on the ending", "EndingCutScene", 100.0f, 0, XINPUT_GAMEPAD_START, 30, {}, -1},
        {"the hold works on the ending", "EndingCutScene", 0.25f, kF, 0, 10, {2}, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Name(row.scene);
        box_ = Add("DialogueBox");
        MakeManager(row.skipTime);
        CutscenePage *page = MakePage(pages_, "Page1", {"a long line that keeps the page playing"});
        page->waitTime_ = 100.0f;
        Init();
        Frame();
        if (row.key != 0) {
            hl::PressKey(row.key);
        }
        if (row.buttons != 0) {
            Pad(row.buttons);
        }
        int firstAt = -1;
        for (int frame = 1; frame <= row.frames; ++frame) {
            Frame();
            if (firstAt < 0 && !Requests().empty()) {
                firstAt = frame;
            }
        }
        EXPECT_EQ(Requests(), row.requests);
        EXPECT_EQ(firstAt, row.firstAt);
        // The elapsed share of a skip time of 0 would be 0 / 0, a NaN, and a NaN compares unequal
        // to 0, so it would fail this check.
        if (row.skipTime == 0.0f && row.key != 0) {
            EXPECT_EQ(gauge_->color.a, 0.0f) << "no 0 / 0 in the gauge";
        }
        if (row.key != 0) {
            hl::ReleaseKey(row.key);
        }
        hl::DisconnectPad();
        Frame();
        Frame();
        // Emptied after the two settling frames, so that a request made during them does not count
        // for the next row either.
        Requests().clear();
    }
}

TEST_F(Cutscenes, PagesPlayInOrderAChildWithoutAPageIsSkippedAndAKeptPictureIsHandedOn) {
    MakeManager();
    CutscenePage *first = MakePage(pages_, "Page1");
    first->dontFadeOut_ = true;
    GameObject *plain = Add("Not A Page", pages_);
    CutscenePage *second = MakePage(pages_, "Page2", {}, false);
    second->usePreviousTex_ = true;
    second->fadeInSpeed_ = 1.0f; // its fade-in starts over on the kept picture: at once
    CutscenePage *third = MakePage(pages_, "Page3");
    Init();
    // The count covers the children of "Pages", including the one without a page component, while
    // the list holds just the three that have one.
    EXPECT_EQ(manager_->pageCount_, 4u);
    ASSERT_EQ(manager_->pages_.size(), 3u);
    EXPECT_FALSE(plain->isActive);
    GameObject *firstPicture = first->imageObject_;
    std::vector<CutscenePage *> order;
    for (int frame = 0; frame < 200 && Requests().empty(); ++frame) {
        Frame();
        for (CutscenePage *page : {first, second, third}) {
            // A page is noted when it differs from the last one noted. Going back to an earlier
            // page, or two pages playing at once, would add entries and break the comparison with
            // the expected order.
            if (page->isPlaying_ && (order.empty() || order.back() != page)) {
                order.push_back(page);
            }
        }
        // Picks the updates before the second page's own wait begins. It was made without a
        // picture, so the one it shows has to be the first page's.
        if (second->isPlaying_ && !second->fadingOut_ && second->waitTimer_ == 0.0f) {
            EXPECT_EQ(second->imageObject_, firstPicture);
            EXPECT_TRUE(firstPicture->isActive) << "the kept picture stays on screen";
            EXPECT_EQ(CutscenePage::Opacity(firstPicture), 1.0f);
        }
        EXPECT_FALSE(plain->isActive) << "never played";
    }
    EXPECT_EQ(order, (std::vector<CutscenePage *>{first, second, third}));
    EXPECT_EQ(Requests(), std::vector<int>{2});
}

// --- Transitions ----------------------------------------------------------------------------------------------------

TEST_F(Cutscenes, APageTransitionBlendsItsPictureToTheEndPoseOverItsDurationOfShownTime) {
    struct Row {
        const char *name;
        float duration;
        Vector3D scale; // the end scale
        float x;        // the end x
        int exactFrom;  // the first frame at the end pose
    };
    // The page's name selects the end pose. At 1/8 s a frame, 5 s are 40 frames. Page4 ends where
    // the picture starts, so it matches from frame 1, and a duration of 0 or less goes to the end
    // at once.
    const Row rows[] = {
        {"Page1", 5.0f, {2.0f, 1.0f, 2.0f}, 0.3f, 40},    {"Page2", 5.0f, {1.5f, 0.75f, 1.0f}, -0.018f, 40},
        {"Page3", 5.0f, {2.66f, 1.33f, 1.33f}, 0.3f, 40}, {"Page4", 5.0f, {1.5f, 0.75f, 1.0f}, 0.3f, 1},
        {"Page1", 0.0f, {2.0f, 1.0f, 2.0f}, 0.3f, 1},     {"Page3", -1.0f, {2.66f, 1.33f, 1.33f}, 0.3f, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.duration));
        GameObject *page = Add(row.name);
        auto *transition = page->AddComponent<CutsceneTransition>();
        transition->duration = row.duration;
        GameObject *picture = Picture(page, CutsceneChild::kImage);
        picture->transform_.SetLocalScale(1.5f, 0.75f, 1.0f);
        picture->transform_.SetLocalPosition(0.3f, 0.1f, 0.0f);
        // Called after the picture has been added and posed, so the start pose is in place when
        // the transition is set up.
        transition->OnInit();
        // Hidden for ten frames: the timer waits.
        picture->SetActive(false, true);
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
        EXPECT_EQ(transition->timer_, 0.0f);
        EXPECT_EQ(picture->transform_.localScale_, Vector3D(1.5f, 0.75f, 1.0f));
        picture->SetActive(true, true);
        for (int frame = 1; frame <= 48; ++frame) {
            Frame();
            const Vector3D scale = picture->transform_.localScale_;
            const Vector3D position = picture->transform_.localPosition_;
            const bool atEnd = scale == row.scale && position.x == row.x && position.y == 0.1f;
            // The blend converges well before the duration ends; from the duration on the end pose is exact, and
            // the first frame moves a fortieth of the way.
            if (frame >= row.exactFrom) {
                // For Page1 the first frame gives a scale of 1.5 + 0.5 / 40 = 1.5125. Frames 2 to
                // 39 are checked for NaN alone.
                EXPECT_TRUE(atEnd) << frame;
            } else if (frame == 1) {
                EXPECT_FALSE(atEnd);
                EXPECT_FLOAT_EQ(scale.x, 1.5f + (row.scale.x - 1.5f) / 40.0f);
                EXPECT_FLOAT_EQ(position.x, 0.3f + (row.x - 0.3f) / 40.0f);
            }
            EXPECT_FALSE(std::isnan(scale.x) || std::isnan(position.x));
        }
        // The timer runs on past the duration: 48 shown frames of 1/8 s are 6 s, and the ten
        // hidden ones add nothing.
        EXPECT_FLOAT_EQ(transition->timer_, 6.0f);
        GameObject::Destroy(page);
    }
}

} // namespace
