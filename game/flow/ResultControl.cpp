#include "game/flow/ResultControl.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "game/core/GameParameter.h"
#include "game/core/StageData.h"
#include "game/flow/SceneFlow.h"
#include "game/stage/RunnerCourse.h"

namespace game {

namespace {

// An unset reference is skipped, so a panel that lacks one label still fills the others.
void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* l = label.get()) l->text = text;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}

/// Reference units: the card's width inside its margins.
constexpr float NoNewStarsWidth = 600;

}  // namespace

void ResultControl::reflect(engine::TypeBuilder<ResultControl>& t) {
    QUIVER_FIELD(t, ResultControl, txtStage);
    QUIVER_FIELD(t, ResultControl, txtRate);
    QUIVER_FIELD(t, ResultControl, txtCoin);
    QUIVER_FIELD(t, ResultControl, txtCoinTotal);
    QUIVER_FIELD(t, ResultControl, txtComplete);
    QUIVER_FIELD(t, ResultControl, imgCoin);
    QUIVER_FIELD(t, ResultControl, txtLose);
    QUIVER_FIELD(t, ResultControl, txtFail);
    QUIVER_FIELD(t, ResultControl, btnNext);
    QUIVER_FIELD(t, ResultControl, btnRetry);
    QUIVER_FIELD(t, ResultControl, btnStageSelect);
    QUIVER_FIELD(t, ResultControl, imgLine);
    QUIVER_FIELD(t, ResultControl, txtCount);
    QUIVER_FIELD(t, ResultControl, imgStars);
    QUIVER_FIELD(t, ResultControl, rate);
    QUIVER_FIELD(t, ResultControl, isClear);
    QUIVER_FIELD(t, ResultControl, isNextDone);
    t.method("SetRate", &ResultControl::SetRate);
    t.method("Retry", &ResultControl::Retry);
    t.method("Next", &ResultControl::Next);
    t.method("StageSelect", &ResultControl::StageSelect);
}

// Only stores the values; the labels are written when onStart picks the layout.
void ResultControl::SetRate(int mulRate) {
    rate = mulRate;
    isClear = true;
}

void ResultControl::onStart() {
    if (isClear)
        showCleared();
    else
        showFailed();
}

void ResultControl::showCleared() {
    if (const RunnerCourse* course = SceneFlow::PlayedCourse()) {
        showCourse(*course);
        return;
    }
    if (GameParameter::StageId == -1) {
        showFreePlay();
        return;
    }
    const int reward = GameParameter::StgClearCoin;
    setText(txtStage, StageData::LevelLabel(GameParameter::StageId));
    setText(txtRate, "x " + std::to_string(rate));
    setText(txtCoin, std::to_string(reward));
    setText(txtCoinTotal, std::to_string(reward * rate));
    setShown(imgCoin, true);
}

void ResultControl::showCourse(const RunnerCourse& course) {
    setText(txtStage, course.courseName);
    setText(txtCount, course.CountText());
    showStarPay(course.CoinsEarned());
    if (course.NextScene().empty()) showLastCourse();
    const int stars = course.Stars();
    for (size_t i = 0; i < imgStars.size(); ++i) {
        if (engine::Image* star = imgStars[i].get())
            star->color = SceneFlow::StarColor(static_cast<int>(i) < stars);
    }
}

// A replay that earns no star beyond the course's best is paid nothing: instead
// of "+0" by the coin the line says why, centred on the card.
void ResultControl::showStarPay(int coins) {
    setShown(imgCoin, coins > 0);
    if (coins > 0) {
        setText(txtCoin, "+" + std::to_string(coins));
        return;
    }
    engine::Text* label = txtCoin.get();
    if (!label) return;
    label->text = NoNewStars;
    label->alignment = engine::TextAlignment::MiddleCenter;
    // The label starts at the coin's right; the sentence spans the card's middle as the count does.
    if (auto* rect = label->getComponent<engine::RectTransform>()) {
        rect->pivot.x = 0.5f;
        rect->sizeDelta.x = NoNewStarsWidth;
        rect->setAnchoredPosition({0, rect->anchoredPosition.y});
    }
}

// After the last course there is no next one: the big button leads back to the
// course list under the list's own name, and the small "Levels" that would
// repeat it makes way, Retry taking the middle.
void ResultControl::showLastCourse() {
    if (engine::GameObject* next = btnNext.get())
        if (engine::Transform* label = next->transform().find("Label"))
            if (auto* text = label->gameObject().getComponent<engine::Text>()) text->text = LastCourseNext;
    setShown(btnStageSelect, false);
    if (engine::GameObject* retry = btnRetry.get())
        if (auto* rect = retry->getComponent<engine::RectTransform>())
            rect->setAnchoredPosition({0, rect->anchoredPosition.y});
}

// A scene started without a level (a runner course) awards nothing, so the
// panel shows no level number and no reward.
void ResultControl::showFreePlay() {
    setText(txtStage, StageData::LevelLabel(GameParameter::StageId));
    setText(txtRate, "");
    setText(txtCoin, "");
    setText(txtCoinTotal, "");
    setShown(imgCoin, false);
}

// Unlike the cleared layouts, which leave the line and the message objects as the scene data set
// them, this one switches each of them explicitly, so only the fail message remains.
void ResultControl::showFailed() {
    setText(txtRate, "");
    setText(txtCoin, "");
    setText(txtCoinTotal, "");
    setText(txtStage, "");
    setShown(imgCoin, false);
    setShown(imgLine, false);
    setShown(txtComplete, false);
    setShown(txtLose, false);
    setShown(txtFail, true);
}

void ResultControl::Retry() {
    SceneFlow::FadeTo(SceneFlow::ActiveScene());
    SceneFlow::PlayClick();
}

void ResultControl::Next() {
    if (const RunnerCourse* course = SceneFlow::PlayedCourse()) {
        const std::string next = course->NextScene();
        SceneFlow::FadeTo(next.empty() ? SceneFlow::LevelList() : next);
        SceneFlow::PlayClick();
        return;
    }
    // A second tap while the fade runs restarts it but must not skip a level.
    if (!isNextDone) {
        GameParameter::StageId = GameParameter::NextStageId(GameParameter::StageId);
        isNextDone = true;
    }
    SceneFlow::FadeTo(SceneFlow::StageScene(GameParameter::StageId));
    SceneFlow::PlayClick();
}

void ResultControl::StageSelect() {
    SceneFlow::FadeTo(SceneFlow::LevelList());
    SceneFlow::PlayClick();
}

QUIVER_REGISTER_COMPONENT(ResultControl)

}  // namespace game
