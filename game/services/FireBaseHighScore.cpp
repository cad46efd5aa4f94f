#include "game/services/FireBaseHighScore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/store/Prefs.h"
#include "game/frontend/GameMenu.h"

namespace game {

namespace {
constexpr const char* kNewUserName = "new user";
}  // namespace

const std::vector<std::string>& FireBaseHighScore::SeedNames() {
    static const std::vector<std::string> names = {"Rudy qpx", "TopRun 412", "Vanta R Lo", "jrFields", "Ilero",
                                                   "Dask 315", "QA Runner",  "Say_What",   "BlueQFox", "Hugs:))"};
    return names;
}

void FireBaseHighScore::Awake() {
    if (instance && instance.get() != this) {
        // Only the component goes: the object it sits on carries the other services.
        engine::Destroy(this);
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void FireBaseHighScore::Start() {
    if (instance.get() != this) return;
    LoadLocalBest();
    for (const std::string& name : SeedNames())
        lstHighest.push_back({name, engine::Random::Range(kSeedMinScore, kSeedMaxScore + 1)});
}

void FireBaseHighScore::OnDestroy() {
    if (subscription_ != 0 && reference) reference->Child(kWatchedPath).Unsubscribe(subscription_);
    subscription_ = 0;
}

void FireBaseHighScore::LoadLocalBest() {
    if (engine::Prefs::HasKey(HIGH_SCORE)) {
        const std::string text = engine::Prefs::GetString(HIGH_SCORE);
        if (auto stored = HighScore::Parse(text)) {
            highscore = *stored;
            return;
        }
        // A damaged entry must not cost the game; it starts over as on a fresh install.
        engine::Debug::Log("HIGH_SCORE is not a leaderboard entry; starting a new one");
    }
    highscore = HighScore{kNewUserName, 0};
    StoreLocalBest();
}

void FireBaseHighScore::StoreLocalBest() { engine::Prefs::SetString(HIGH_SCORE, highscore.ToJson()); }

void FireBaseHighScore::Init() {
    // The database's address is a deployment setting, applied when the application configures
    // its services; here the component only takes the root.
    reference = engine::Database::GetReference();
    if (subscription_ == 0) {
        engine::Ref<FireBaseHighScore> self(this);
        auto forward = [self](ValueChangedEventArgs args) {
            if (self) self->HandleValueChanged(args);
        };
        subscription_ = reference->Child(kWatchedPath)
                            .Subscribe([forward](const engine::DataSnapshot& s) { forward({std::nullopt, s}); },
                                       [forward](const std::string& error) { forward({error, {}}); });
    }
    Invoke(&FireBaseHighScore::GetHighest, kFirstReadDelay);
}

void FireBaseHighScore::GetHighest() {
    if (!reference) {
        engine::Debug::Log("fail to get data firebase: not connected");
        return;
    }
    const char* path = BoardPath(GameMenu::modeEndLess);
    // The answer comes back on the main thread; the component may be gone by then.
    engine::Ref<FireBaseHighScore> self(this);
    reference->Child(path).GetValueAsync([self](const engine::DatabaseResult& result) {
        if (self) self->HandleBoardRead(result);
    });
}

void FireBaseHighScore::HandleBoardRead(const engine::DatabaseResult& result) {
    if (result.IsFaulted()) {
        engine::Debug::Log("fail to get data firebase");
        return;
    }
    if (result.IsCancelled()) {
        engine::Debug::Log("fail to get data firebase: cancle");
        return;
    }
    const engine::DataSnapshot& snapshot = result.snapshot;
    if (!snapshot.exists()) {
        // An empty board: placeholders everyone can beat, after what is shown already.
        for (int i = 0; i < kPlaceholderCount; ++i) lstHighest.push_back({"user" + std::to_string(i), 0});
        return;
    }
    std::vector<HighScore> board;
    for (const engine::DataSnapshot& child : snapshot.children()) {
        // A child that is not an entry is left out rather than shown as a blank row.
        if (auto entry = HighScore::FromJson(child.value())) board.push_back(std::move(*entry));
        engine::Debug::Log(child.GetRawJsonValue());
    }
    if (board.empty()) {
        // Something that is not a board is stored there; keep what the players see.
        engine::Debug::Log("fail to get data firebase: no entries");
        return;
    }
    lstHighest = std::move(board);
}

bool FireBaseHighScore::CheckHighScore(int score) {
    if (highscore.score < score) {
        highscore.score = score;
        StoreLocalBest();
    }
    for (const HighScore& entry : lstHighest)
        if (entry.score < score) return true;
    return false;
}

bool FireBaseHighScore::CheckEnterName() { return false; }

void FireBaseHighScore::SaveUserName(const std::string& s) {
    engine::Prefs::SetString(USER_NAME, s);
    // "HIGH_SCORE" takes the name the next time the local best is raised.
    highscore.username = s;
}

bool FireBaseHighScore::UploadHighScore(int sc) {
    OrderBoard(lstHighest);
    bool qualifies = false;
    for (const HighScore& entry : lstHighest) qualifies = qualifies || entry.score < sc;
    if (!qualifies) return false;
    lstHighest.push_back({highscore.username, sc});
    OrderBoard(lstHighest);
    // A full board drops the entry just after the kept ones; a short board (a database board of
    // fewer entries) has nothing there and loses nothing.
    if (static_cast<int>(lstHighest.size()) > kBoardSize) lstHighest.erase(lstHighest.begin() + kBoardSize);
    PushHighScore();
    return true;
}

void FireBaseHighScore::PushHighScore() {
    if (!reference) return;
    const engine::DatabaseReference board = reference->Child(BoardPath(GameMenu::modeEndLess));
    for (std::size_t i = 0; i < lstHighest.size(); ++i)
        board.Child(kRankPrefix + std::to_string(i + 1)).SetRawJsonValueAsync(lstHighest[i].ToJson());
}

std::vector<HighScore> FireBaseHighScore::GetListHighScore() const {
    std::vector<HighScore> list = lstHighest;
    OrderBoard(list);
    return list;
}

void FireBaseHighScore::HandleValueChanged(const ValueChangedEventArgs& args) {
    if (args.DatabaseError) engine::Debug::LogError(*args.DatabaseError);
}

nlohmann::ordered_json ReadBoardForPrint(bool endless, double timeoutSeconds) {
    const char* path = FireBaseHighScore::BoardPath(endless);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["board"] = path;

    auto answer = std::make_shared<std::optional<engine::DatabaseResult>>();
    engine::Database::GetReference(path).GetValueAsync([answer](const engine::DatabaseResult& r) { *answer = r; });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        engine::MainThread::Drain();
        if (answer->has_value() || std::chrono::steady_clock::now() >= giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    if (!answer->has_value()) {
        out["error"] = "no answer from the database";
        return out;
    }
    const engine::DatabaseResult& result = **answer;
    if (!result.IsCompleted()) {
        out["error"] = result.error.empty() ? (result.IsCancelled() ? "cancelled" : "faulted") : result.error;
        return out;
    }
    std::vector<HighScore> board = BoardFromSnapshot(result.snapshot);
    OrderBoard(board);
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const HighScore& entry : board) entries.push_back(entry.ToJsonValue());
    out["entries"] = entries;
    return out;
}

}  // namespace game
