/*
 * Runs the main menu: shows the progress, starts the progress level or the endless run, and opens
 * the shop, the level selection and the settings. Start picks the saved button container and
 * records the place the containers share, while OnEnable refreshes the texts. The two play buttons
 * pass the heart check, store the current level and raise the same event. SwitchButtons changes
 * the container, at once or with one _MoveContainer routine for each side.
 */
#include "CoreGameplay/screens/MainMenu.h"

#include <algorithm>
#include <string>

#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/LoadingScreen.h"
#include "CoreGameplay/screens/SettingsMenu.h"
#include "CoreGameplay/screens/ShopView.h"
#include "CoreGameplay/ui/EaseObjectScript.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace lumen {

namespace {
// The progress counts from 0; without a save manager the menu shows the first level.
int Progress() { return SaveManager::Instance() ? SaveManager::LevelProgress() : 0; }
}  // namespace

void MainMenu::Start() {
    m_CurrentButtonContainerIndex = SaveManager::Instance() ? SaveManager::MainMenuPageIndex() : 0;
    if (m_ButtonContainers.empty()) return;
    const int last = static_cast<int>(m_ButtonContainers.size()) - 1;
    if (m_CurrentButtonContainerIndex < 0 || m_CurrentButtonContainerIndex > last) {
        log::Error("MainMenu: the saved menu page ", m_CurrentButtonContainerIndex, " is not one of 0..", last,
                   "; showing the nearest");
        // The saved page may not fit the containers there are: with three of them a saved 5
        // becomes 2, the last.
        m_CurrentButtonContainerIndex = std::clamp(m_CurrentButtonContainerIndex, 0, last);
    }
    // Read before anything is switched, because SwitchButtons places containers here and slides
    // them to and from this point.
    if (SceneObject* current = m_ButtonContainers[static_cast<size_t>(m_CurrentButtonContainerIndex)].get())
        m_ButtoneContainerPosition = current->transform().position();
    SwitchButtons(m_CurrentButtonContainerIndex, false, MoveDirection::Left, MoveDirection::Right);
}

void MainMenu::OnEnable() {
    AddClickListener(m_StartButton.get(), this, &MainMenu::OnStartButtonClick);
    AddClickListener(m_EndlessStartButton.get(), this, &MainMenu::OnEndlessStartButtonClick);
    AddClickListener(m_ShopButton.get(), this, &MainMenu::OnShopButtonClick);
    AddClickListener(m_LevelSelectButton.get(), this, &MainMenu::OnLevelSelectButtonClick);
    AddClickListener(m_SettingsButton.get(), this, &MainMenu::OnSettingsButtonClick);
    AddClickListener(m_NextButton.get(), this, &MainMenu::OnNextButtonClick);
    AddClickListener(m_PreviousButton.get(), this, &MainMenu::OnPreviousButtonClick);
    ShowLevel();
    ShowProgress();
    // Progress() + 1 is the number the menu shows, so the message first appears on the number
    // after kFinalMessageAfter.
    if (SceneObject* message = m_FinalMessage.get()) message->SetActive(Progress() + 1 > kFinalMessageAfter);
    else log::Error("MainMenu: no final message object");
}

void MainMenu::OnDisable() {
    RemoveClickListener(m_StartButton.get(), this, &MainMenu::OnStartButtonClick);
    RemoveClickListener(m_EndlessStartButton.get(), this, &MainMenu::OnEndlessStartButtonClick);
    RemoveClickListener(m_ShopButton.get(), this, &MainMenu::OnShopButtonClick);
    RemoveClickListener(m_LevelSelectButton.get(), this, &MainMenu::OnLevelSelectButtonClick);
    RemoveClickListener(m_SettingsButton.get(), this, &MainMenu::OnSettingsButtonClick);
    RemoveClickListener(m_NextButton.get(), this, &MainMenu::OnNextButtonClick);
    RemoveClickListener(m_PreviousButton.get(), this, &MainMenu::OnPreviousButtonClick);
    DissableAllFadeImages();
}

// A level counts as cleared from its first saved star. Without a save manager the texts keep what
// they had; without a game manager the count is 0 and the line reads "0 of 0 levels cleared".
void MainMenu::ShowProgress() {
    if (!SaveManager::Instance()) return;
    const AbstractGameManager* gm = AbstractGameManager::Instance();
    const int count = gm ? gm->LevelCount : 0;
    int cleared = 0;
    for (int i = 0; i < count; ++i)
        if (SaveManager::LoadStarCount(i) > 0) ++cleared;
    if (TextLabel* text = m_ClearedText.get())
        text->SetText(std::to_string(cleared) + " of " + std::to_string(count) + " levels cleared");
    const int stars = SaveManager::Stars();
    if (TextLabel* text = m_StarsText.get()) text->SetText(std::to_string(stars) + (stars == 1 ? " star" : " stars"));
}

void MainMenu::ShowLevel() {
    if (TextLabel* text = m_LevelText.get()) text->SetText(std::to_string(Progress() + 1));
}

// Without a heart no level starts: the hearts window says when the next one comes.
bool MainMenu::CanPlay() {
    // With no UI manager there is nothing to ask about hearts, so play is allowed.
    UIManager* ui = UIManager::Instance();
    return !ui || ui->HasLives();
}

void MainMenu::OnStartButtonClick() {
    if (!CanPlay()) return;
    SetSkipDelay(false);
    SetAnimIndex(2);
    SetAnimIndex(3);
    // Next and previous step this same progress, so they also decide which level starts here. It
    // is stored before the event is raised, so that what follows finds it.
    SaveManager::SetCurrentLevel(SaveManager::LevelProgress());
    if (UIManager* ui = UIManager::Instance())
        if (LoadingScreen* loading = ui->GetView<LoadingScreen>()) loading->SetSkipDelay(false);
    if (m_StartButtonEvent) m_StartButtonEvent->Raise();
}

void MainMenu::OnEndlessStartButtonClick() {
    if (CanPlay()) StartEndless();
}

// Does not look at the hearts itself; the caller checks CanPlay first, as the endless button does.
void MainMenu::StartEndless() {
    SetSkipDelay(false);
    SetAnimIndex(2);
    SetAnimIndex(3);
    // -1 stands for the endless run in place of a level index.
    SaveManager::SetCurrentLevel(-1);
    if (m_StartButtonEvent) m_StartButtonEvent->Raise();
}

void MainMenu::OnShopButtonClick() {
    SetSkipDelay(false);
    SetAnimIndex(2);
    if (UIManager* ui = UIManager::Instance()) {
        if (UniversalView* strip = ui->GetView<UniversalView>()) strip->SetAnimIndex(1);
        float delay = 0;
        ui->Show<ShopView>(delay, true);
    }
}

void MainMenu::OnLevelSelectButtonClick() {
    SetSkipDelay(false);
    SetAnimIndex(1);
    if (UIManager* ui = UIManager::Instance())
        if (UniversalView* strip = ui->GetView<UniversalView>()) strip->SetAnimIndex(1);
    if (m_LevelSelectEvent) m_LevelSelectEvent->Raise();
}

void MainMenu::OnSettingsButtonClick() {
    SetSkipDelay(false);
    SetAnimIndex(2);
    SettingsMenu::Open();
}

void MainMenu::OnNextButtonClick() {
    // Steps the saved progress itself, up to the unlocked level: with both at 7 the press changes
    // nothing.
    if (SaveManager::LevelProgress() < SaveManager::UnlockedLevel())
        SaveManager::SetLevelProgress(SaveManager::LevelProgress() + 1);
    ShowLevel();
}

void MainMenu::OnPreviousButtonClick() {
    // Level index 0 is the floor, so a press at level number 1 leaves it there.
    if (SaveManager::LevelProgress() > 0) SaveManager::SetLevelProgress(SaveManager::LevelProgress() - 1);
    ShowLevel();
}

void MainMenu::LevelSelectEventRaise() {
    if (m_LevelSelectEvent) m_LevelSelectEvent->Raise();
}

// Makes the container at index the visible one and gives the label its picture. An index outside
// the list is logged and clamped to the nearest; the directions count only when animate is set.
void MainMenu::SwitchButtons(int index, bool animate, MoveDirection entryDirection, MoveDirection exitDirection) {
    if (m_ButtonContainers.empty()) return;
    const int last = static_cast<int>(m_ButtonContainers.size()) - 1;
    if (index < 0 || index > last) {
        log::Error("MainMenu: there is no button container ", index);
        index = std::clamp(index, 0, last);
    }
    if (Image* label = m_ButtonLabel.get()) {
        if (static_cast<size_t>(index) < m_ButtonLabelSprites.size())
            label->SetSprite(m_ButtonLabelSprites[static_cast<size_t>(index)]);
        else log::Error("MainMenu: button container ", index, " has no label picture");
    } else {
        log::Error("MainMenu: no button label image");
    }
    // shown stays empty when the wanted container is already active, and then nothing is moved in.
    // hidden holds a single container, so the switch counts on at most one other being active.
    Ref<SceneObject> shown, hidden;
    for (size_t i = 0; i < m_ButtonContainers.size(); ++i) {
        SceneObject* c = m_ButtonContainers[i].get();
        if (!c) continue;
        if (static_cast<int>(i) == index) {
            if (!c->activeSelf()) shown = m_ButtonContainers[i];
        } else if (c->activeSelf()) {
            hidden = m_ButtonContainers[i];
        }
    }
    // Set before any move, so during an animated switch it already names the container that is
    // coming in.
    m_CurrentButtonContainerIndex = index;
    if (!animate) {
        if (SceneObject* s = shown.get()) {
            s->SetActive(true);
            s->transform().SetPosition(m_ButtoneContainerPosition);
        }
        // The hidden container goes back to the shared place too, so it does not stay where an
        // earlier slide left it.
        if (SceneObject* h = hidden.get()) {
            h->SetActive(false);
            h->transform().SetPosition(m_ButtoneContainerPosition);
        }
        return;
    }
    const Vec2 screen{Screen::Width(), Screen::Height()};
    const Vec3 entryStart = CalculatePositionOutsideScreen(m_ButtoneContainerPosition, screen, entryDirection, 0);
    const Vec3 exitEnd = CalculatePositionOutsideScreen(m_ButtoneContainerPosition, screen, exitDirection, 0);
    if (shown) StartRoutine(_MoveContainer(shown, entryStart, m_ButtoneContainerPosition, true));
    if (hidden) StartRoutine(_MoveContainer(hidden, m_ButtoneContainerPosition, exitEnd, false));
}

// Carries one container from start to end and leaves it in endStatus: true for the one coming in,
// false for the one leaving.
Routine MainMenu::_MoveContainer(Ref<SceneObject> moveObject, Vec3 startPosition, Vec3 endPosition, bool endStatus) {
    m_IsAnimating = true;
    // An inactive container would not be seen moving, so even the one that ends hidden is active
    // during the move.
    if (SceneObject* o = moveObject.get(); o && !o->activeSelf()) o->SetActive(true);
    co_await WaitRoutine(StartRoutine(
        EaseObjectScript::EasyEase(moveObject, startPosition, endPosition, m_AnimationDuration, 0, "StrongEaseOut", false)));
    // The container is looked up again, since it can be gone after the wait.
    if (SceneObject* o = moveObject.get(); o && o->activeSelf() != endStatus) o->SetActive(endStatus);
    m_IsAnimating = false;
}

}  // namespace lumen
