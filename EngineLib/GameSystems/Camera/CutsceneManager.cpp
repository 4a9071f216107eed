#include "EngineLib/GameSystems/Camera/CutsceneManager.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/Camera/CutscenePage.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <string>

// clang-format off
PROPERTY_TABLE(CutsceneManager,
    PROPERTY_BASE(Component),
    PROPERTY(timeNeededToSkip_));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CutsceneManager)

// clang-format off
PROPERTY_TABLE(CutsceneTransition,
    PROPERTY_BASE(Component),
    PROPERTY(duration));
// clang-format on

COMPONENT_REGISTRY_ENTRY(CutsceneTransition)

namespace {

constexpr int kSkipKey = 0x46;             // 'F'
constexpr float kHideContinueAfter = 0.2f; // seconds of holding after which "PressToContinue" goes

void SwitchOff(GameObject *object) {
    if (object != nullptr) {
        object->SetActive(false, true);
    }
}

bool Held(int button) {
    return Input::PreviousPad.buttons[button] != 0 && Input::CurrentPad.buttons[button] != 0;
}

} // namespace

// --- CutsceneManager --------------------------------------------------------------------------------------------

void CutsceneManager::OnInit() {
    Transform *transform = GetTransform();
    BindPages(transform);
    pageIndex_ = 0;
    pressToContinue_ = CutscenePage::Descendant(transform, CutsceneChild::kPressToContinue);
    SwitchOff(pressToContinue_);
    skipObject_ = CutscenePage::Descendant(transform, CutsceneChild::kSkip);
}

void CutsceneManager::BindPages(Transform *root) {
    Transform *pages = root != nullptr ? root->FindChild(CutsceneChild::kPages, true) : nullptr;
    if (pages == nullptr) {
        return;
    }
    // This counts children, not pages: with three children of which one has no page, pageCount_ is
    // 3 while pages_ holds 2. Paging goes by pages_.size().
    pageCount_ = pages->GetChildCount();
    // A child without a page is counted but has no entry: the pages are the entries, and it is switched off
    // like them and never played.
    for (Transform *child : pages->children_) {
        GameObject *object = child != nullptr ? child->GetGameObject() : nullptr;
        if (object == nullptr) {
            continue;
        }
        if (CutscenePage *page = object->GetComponent<CutscenePage>()) {
            pages_.push_back(page);
        }
        object->SetActive(false, true);
    }
}

void CutsceneManager::OnUnload() {
    // BindPages only appends, so without this a second OnInit would list the pages twice.
    pages_.clear();
    sceneRequested_ = false;
}

bool CutsceneManager::GoTo(int scene) {
    if (sceneRequested_) {
        return true;
    }
    // The loading screen that brought the cutscene in may still be holding or lifting: a change asked for then
    // only sets the pending scene, and nothing would ever make it.
    if (SceneManager::TransitionPending) {
        return false;
    }
    sceneRequested_ = true;
    SceneManager::GoToScene(scene, false);
    return true;
}

bool CutsceneManager::Page() {
    // After the last page pageIndex_ equals the size, so later updates leave here and the scene
    // choice below is made once. An empty list also leaves here, without asking for a scene.
    if (pageIndex_ >= pages_.size()) {
        return false;
    }
    CutscenePage *current = pages_[pageIndex_];
    if (!started_) {
        current->Play();
        started_ = true;
        return false; // starting the first page is the whole of this update
    }
    // isPlaying_ is the page's only signal back. A page whose Play found nothing to show leaves it
    // false, so the next update steps past that page.
    if (current->isPlaying_) {
        if (skipTimer_ > kHideContinueAfter) {
            SwitchOff(pressToContinue_);
        }
        return true;
    }
    ++pageIndex_;
    if (pageIndex_ < pages_.size()) {
        CutscenePage *next = pages_[pageIndex_];
        // The picture must be handed over before Play, which refuses a page that has neither
        // picture nor dialogue. Since the current page may itself have borrowed its picture, a run
        // of such pages passes the same one along.
        if (next->usePreviousTex_) {
            next->imageObject_ = current->imageObject_;
        }
        next->Play();
        SwitchOff(pressToContinue_);
        return true;
    }
    const std::string name = SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->sceneName_ : "";
    if (name == CutsceneScene::kSplashScreen) {
        GoTo(1);
    } else if (name == CutsceneScene::kIntro || name == CutsceneScene::kEnding) {
        GoTo(2);
    }
    return false;
}

float CutsceneManager::GaugeAlpha() const {
    // Written as a negation so that a NaN also takes this branch, keeping the division below to
    // positive values.
    if (!(timeNeededToSkip_ > 0.0f)) {
        return 0.0f;
    }
    // With 2 seconds needed and 0.5 held the alpha is 1 - 0.25 = 0.75; the clamp covers a hold
    // that overshoots the limit.
    return std::max(0.0f, 1.0f - skipTimer_ / timeNeededToSkip_);
}

void CutsceneManager::SetGaugeAlpha(float alpha) const {
    GameObject *gauge = CutscenePage::Descendant(skipObject_ != nullptr ? &skipObject_->transform_ : nullptr,
                                                 CutsceneChild::kSkipGauge);
    if (SpriteRenderer *sprite = gauge != nullptr ? gauge->GetComponent<SpriteRenderer>() : nullptr) {
        sprite->color.a = alpha;
    }
}

void CutsceneManager::HoldToSkip(float step, const std::string &sceneName) {
    const bool held = (Input::IsKeyHeld(kSkipKey) != 0) || (Input::GamepadConnected != 0 && Held(GamepadState::B));
    if (!held) {
        skipTimer_ = 0.0f;
        SetGaugeAlpha(1.0f);
    } else {
        skipTimer_ += step;
        SetGaugeAlpha(GaugeAlpha());
        // A hold that reaches its time while the change is still refused stays full and skips once it is taken.
        if (skipTimer_ >= timeNeededToSkip_ && GoTo(2)) {
            skipTimer_ = 0.0f;
        }
    }
    if (Held(GamepadState::START) && sceneName == CutsceneScene::kIntro) {
        GoTo(2);
    }
}

void CutsceneManager::OnUpdate() {
    // The skips run only while a page plays: not before the first has started, nor after the last has ended.
    if (!Page()) {
        return;
    }
    const std::string name = SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->sceneName_ : "";
    if (name == CutsceneScene::kSplashScreen) {
        return;
    }
    HoldToSkip(TimeScale * DeltaTime, name);
}

// --- CutsceneTransition -----------------------------------------------------------------------------------------

void CutsceneTransition::OnInit() {
    Transform *transform = GetTransform();
    imageTransform_ = transform != nullptr ? transform->FindChild(CutsceneChild::kImage, true) : nullptr;
    imageObject_ = imageTransform_ != nullptr ? imageTransform_->GetGameObject() : nullptr;
    timer_ = 0.0f;
}

void CutsceneTransition::OnUpdate() {
    // Time counts only while the picture is active, so the movement begins when the page shows it
    // and not when the scene loads.
    if (imageObject_ == nullptr || !imageObject_->isActive) {
        return;
    }
    timer_ += TimeScale * DeltaTime;
    // A duration of 0 or less reaches the end pose at once (and keeps 0 / 0 out of the blend).
    const float d = duration > 0.0f ? std::min(1.0f, timer_ / duration) : 1.0f;
    const float e = 1.0f - d;
    GameObject *owner = owner_.Get();
    const std::string name = owner != nullptr ? owner->name_ : "";
    // The blend starts from the current scale, not from a stored starting one, so the steps build
    // on each other. With a duration of 5, one-second updates and an x scale of 1 on "Page1", the
    // first gives 0.8 * 1 + 2 * 0.2 = 1.2 and the second 0.6 * 1.2 + 2 * 0.4 = 1.52. At d = 1 the
    // old value drops out and the end pose is exact.
    const Vector3D scale = imageTransform_->localScale_;
    if (name == CutscenePageName::kPage1) {
        imageTransform_->SetLocalScale(e * scale.x + 2.0f * d, e * scale.y + d, e * scale.z + 2.0f * d);
    } else if (name == CutscenePageName::kPage2) {
        const Vector3D position = imageTransform_->localPosition_;
        imageTransform_->SetLocalPosition(e * position.x - 0.018f * d, position.y, position.z);
    } else if (name == CutscenePageName::kPage3) {
        imageTransform_->SetLocalScale(e * scale.x + 2.66f * d, e * scale.y + 1.33f * d, e * scale.z + 1.33f * d);
    }
}
