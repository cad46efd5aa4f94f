#include "game/frontend/GameMenu.h"

#include <string>

#include "engine/base/Settings.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/services/OpenUrl.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/core/load_diem.h"
#include "game/frontend/SoundState.h"
#include "game/services/FireBaseHighScore.h"

namespace game {

void GameMenu::Start() {
    count = SoundState::Seed(MuteImage());
    // The board as the leaderboard holds it now (the one read, else the seed list), at once.
    ShowListScore();
    Invoke(&GameMenu::ShowListScore, kListDelay);
}

void GameMenu::Update() {
    FireBaseHighScore* board = FireBaseHighScore::instance.get();
    if (board && board->boardVersion() != shownVersion_) ShowListScore();
}

void GameMenu::Play() {
    if (engine::Prefs::HasKey("Tutorial")) {
        engine::SceneManager::LoadScene(kGameScene);
    } else {
        Show(BgBlack, true);
        engine::SceneManager::LoadScene(kTutorialScene);
    }
    // The load waits for the end of the frame, so the music is marked in time.
    KeepMusic();
}

void GameMenu::Mute() { SoundState::Press(count, MuteImage()); }

void GameMenu::Normal() {
    modeEndLess = false;
    Show(BgBlack, true);
    Show(modeGame, false);
}

void GameMenu::EndLess() {
    modeEndLess = true;
    Show(BgBlack, true);
    Show(modeGame, false);
}

void GameMenu::Tutorial() {
    Show(BgBlack, true);
    engine::SceneManager::LoadScene(kTutorialScene);
    KeepMusic();
}

void GameMenu::MoreGame() { engine::OpenUrl::Open(MoreGamesUrl()); }

std::string GameMenu::MoreGamesUrl() { return engine::Settings::Get(kMoreGamesKey, kMoreGamesDefault); }

void GameMenu::ShowListScore() {
    FireBaseHighScore* board = FireBaseHighScore::instance.get();
    if (!board) return;  // no leaderboard service: the rows keep their scene texts
    board->CheckHighScore(load_diem::tongdiem);
    shownVersion_ = board->boardVersion();
    const auto list = board->GetListHighScore();
    if (!lstRank) return;
    engine::Transform& rows = lstRank->transform();
    for (int i = 0; i < rows.childCount(); ++i) {
        // A short board fills the first rows; the rest keep what they show.
        if (i >= static_cast<int>(list.size())) break;
        engine::Transform* row = rows.GetChild(i);
        if (engine::Transform* name = row->Find("txtUserName"))
            if (auto* text = name->gameObject().GetComponent<engine::Text>()) text->text = list[i].username;
        if (engine::Transform* score = row->Find("txtScore"))
            if (auto* text = score->gameObject().GetComponent<engine::Text>()) text->text = std::to_string(list[i].score);
    }
}

engine::Image* GameMenu::MuteImage() const { return btnMute ? btnMute->GetComponent<engine::Image>() : nullptr; }

void GameMenu::KeepMusic() {
    if (BgMusic) engine::DontDestroyOnLoad(BgMusic.get());
}

void GameMenu::Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace game
