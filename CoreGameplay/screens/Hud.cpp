#include "CoreGameplay/screens/Hud.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/InstructionsWindow.h"
#include "CoreGameplay/screens/PauseMenu.h"
#include "CoreGameplay/screens/SettingsMenu.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/scenes.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

namespace {

SceneObject* ReadoutObject(const Ref<TextLabel>& text) {
    TextLabel* label = text.get();
    if (!label) return nullptr;
    Transform* parent = label->transform().parent();
    return parent ? &parent->gameObject() : &label->gameObject();
}

std::string Fixed2(float value) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", static_cast<double>(value));
    return out;
}

void HoldTable(TableHold reason) {
    if (LevelManager* level = LevelManager::Instance()) level->Hold(reason, true);
}

}  // namespace

void Hud::OnEnable() {
    AddClickListener(m_BackButton.get(), this, &Hud::OnBackButtonClicked);
    AddClickListener(m_RestartButton.get(), this, &Hud::OnRestartButtonClicked);
    AddClickListener(m_InstructionsButton.get(), this, &Hud::OnInstructionButtonClicked);
    AddClickListener(m_TipsButton.get(), this, &Hud::OnTipsButtonClicked);
    AddClickListener(m_PauseButton.get(), this, &Hud::OnPauseButtonClick);
    AddClickListener(m_SettingsButton.get(), this, &Hud::OnSettingsButtonClick);
    if (SceneObject* readout = ReadoutObject(m_RefreshRateText)) SetObjectStatus(*readout, !m_HideRefreshRate);
    SetSkipDelay(false);
    EnableInstructions(true);
    HideTips();
    // Tips revealed on this table (the player is back from the instructions or the settings)
    // stay revealed: they were paid for.
    if (const LevelManager* tipsLevel = m_TipsLevel.get(); tipsLevel && tipsLevel == LevelManager::Instance())
        ShowTips(m_TipsTotal, m_Tips);
    // Back over the table: it goes on where it stopped, and the first time the star clock starts.
    if (LevelManager* level = LevelManager::Instance()) {
        level->Hold(TableHold::Pause, false);
        level->Hold(TableHold::Covered, false);
        level->OnPlayShown();
    }
}


void Hud::OnDisable() {
    RemoveClickListener(m_BackButton.get(), this, &Hud::OnBackButtonClicked);
    RemoveClickListener(m_RestartButton.get(), this, &Hud::OnRestartButtonClicked);
    RemoveClickListener(m_InstructionsButton.get(), this, &Hud::OnInstructionButtonClicked);
    RemoveClickListener(m_TipsButton.get(), this, &Hud::OnTipsButtonClicked);
    RemoveClickListener(m_PauseButton.get(), this, &Hud::OnPauseButtonClick);
    RemoveClickListener(m_SettingsButton.get(), this, &Hud::OnSettingsButtonClick);
}

void Hud::SetLevel(int level) {
    m_Level = level;
    if (SceneObject* caption = m_LevelCaption.get()) SetObjectStatus(*caption, level > 0);
    TextLabel* display = m_LevelDisplay.get();
    if (!display) return;
    if (level > 0) {
        display->SetText(std::to_string(level));
        return;
    }
    const int best = SaveManager::Instance() ? SaveManager::HighScore() : 0;
    display->SetText(best > 0 ? "High Score: " + std::to_string(best) : std::string());
}

bool Hud::EnableInstructions() const {
    const SceneObject* hint = m_InstructonObject.get();
    return hint && hint->activeSelf();
}

void Hud::EnableInstructions(bool status) {
    if (SceneObject* hint = m_InstructonObject.get()) SetObjectStatus(*hint, status);
}

bool Hud::EnableTipsButton() const {
    const ScreenButton* button = m_TipsButton.get();
    return button && button->gameObject().activeSelf();
}

void Hud::EnableTipsButton(bool status) {
    if (ScreenButton* button = m_TipsButton.get()) SetObjectStatus(button->gameObject(), status);
}

void Hud::ShowTips(int totalCount, std::vector<std::string> text) {
    m_Tips = std::move(text);
    m_TipsTotal = totalCount;
    m_TipsLevel = Ref<LevelManager>(LevelManager::Instance());
    // The tips take the hint's place at the foot of the screen.
    EnableInstructions(false);
    TipsControler* panel = m_TipContainer.get();
    if (!panel) return;
    panel->EnableTips(true);
    panel->SetTipText(m_Tips, totalCount);
}

void Hud::HideTips() {
    if (TipsControler* panel = m_TipContainer.get()) panel->EnableTips(false);
}

void Hud::ShowTutorialObject(bool status) {
    if (SceneObject* tutorial = m_TutorialObject.get()) SetObjectStatus(*tutorial, status);
}

void Hud::SetRefreshRate(float rate) {
    const float larger = std::max(std::abs(rate), std::abs(m_RefreshRate));
    const float tolerance = std::max(larger * 1e-6f, 8 * std::numeric_limits<float>::denorm_min());
    if (std::abs(rate - m_RefreshRate) >= tolerance) m_RefreshRate = rate;
}

void Hud::Update() {
    if (!m_HideRefreshRate) UpdateRefreshRate(Time::UnscaledDeltaTime());
}

void Hud::UpdateRefreshRate(float dt) {
    // A frame of no time (a stalled clock) says nothing about the rate.
    if (!(dt > 0)) return;
    if (!m_HasRRList) {
        m_RRList.clear();
        m_HasRRList = true;
    }
    // Both steps count the same interval down, so a window spans about half a second; the step
    // that resets it decides whether the window ends with an average or with a sample.
    if (m_CurInterval > 0) {
        m_CurInterval -= dt;
        m_RRList.push_back(1 / dt);
    } else {
        m_CurInterval = 1;
        if (!m_RRList.empty())
            SetRefreshRate(std::accumulate(m_RRList.begin(), m_RRList.end(), 0.0f) / static_cast<float>(m_RRList.size()));
        m_RRList.clear();
        m_HasRRList = false;
    }
    if (m_CurInterval > 0) {
        m_CurInterval -= dt;
    } else {
        m_StaticTFR = 1 / dt;
        m_CurInterval = 1;
    }
    if (TextLabel* text = m_RefreshRateText.get())
        text->SetText(Fixed2(m_RefreshRate) + " cfr: " + Fixed2(1 / dt) + " sfr:" + Fixed2(m_StaticTFR));
}

void Hud::Pause(bool forward, bool restart) {
    LevelManager* level = LevelManager::Instance();
    // Once the table has decided, its result screen is on its way: pausing now would throw the
    // result away (the pause state does not wait for it).
    if (level && (level->LevelComplete() || level->LevelFailed())) {
        log::Info("Hud: the level is decided, its result screen follows; no pause");
        return;
    }
    // A restart while the shot rolls is no way out of a bad shot: the try is lost as it stands.
    if (forward && restart && level && level->ShotAtStake() && !level->CustomPlay()) {
        level->OnLevelFailed(LossReason::Restarted);
        return;
    }
    // The table stands still from the tap on, also while the pause menu comes in.
    if (level) level->Hold(TableHold::Pause, true);
    UIManager* ui = UIManager::Instance();
    PauseMenu* pause = ui ? ui->GetView<PauseMenu>() : nullptr;
    if (pause) {
        pause->Forward = forward;
        if (forward) pause->Restart = restart;
    }
    // A level played on its own has no game flow to answer the pause event: the menu is shown
    // here and carries out its buttons itself.
    if (level && level->CustomPlay() && ui && pause) {
        float delay = 0;
        ui->Showk(pause, delay, true);
    }
    if (m_PauseEvent) m_PauseEvent->Raise();
}

void Hud::OnPauseButtonClick() { Pause(false, false); }

void Hud::OnRestartButtonClicked() {
    // A level played on its own has no flow to restart it: the table is laid again now, rolling
    // balls and all.
    if (const LevelManager* level = LevelManager::Instance(); level && level->CustomPlay()) {
        scenes::ReloadActiveScene();
        return;
    }
    SetSkipDelay(true);
    Pause(true, true);
}

void Hud::OnBackButtonClicked() {
    SetSkipDelay(true);
    Pause(true, false);
}

void Hud::OnSettingsButtonClick() {
    HoldTable(TableHold::Covered);
    SettingsMenu::Open();
}

void Hud::OnInstructionButtonClicked() {
    HoldTable(TableHold::Covered);
    float delay = 0;
    if (UIManager* ui = UIManager::Instance()) ui->Show<InstructionsWindow>(delay, true);
}

// A tip costs a rewarded video (free with no-ads); the reward reveals it.
void Hud::OnTipsButtonClicked() {
    // A tip costs a rewarded video (free with no-ads); its reward reveals the tip.
    if (UIManager* ui = UIManager::Instance()) ui->ShowRewaredeVideoAd();
}

}  // namespace lumen
