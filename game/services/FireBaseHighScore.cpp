#include "game/services/FireBaseHighScore.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Random.h"
#include "engine/services/JsonTree.h"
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
    Changed();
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
    GetHighest();
}

void FireBaseHighScore::GetHighest() {
    if (!reference) {
        engine::Debug::Log("fail to get data firebase: not connected");
        return;
    }
    const std::string path = BoardPath(GameMenu::modeEndLess);
    if (!reading_.insert(path).second) return;  // its answer serves this call too
    // The answer comes back on the main thread; the component may be gone by then.
    engine::Ref<FireBaseHighScore> self(this);
    reference->Child(path).GetValueAsync([self, path](const engine::DatabaseResult& result) {
        if (self) self->HandleBoardRead(path, result);
    });
}

void FireBaseHighScore::HandleBoardRead(const engine::DatabaseResult& result) {
    HandleBoardRead(BoardPath(GameMenu::modeEndLess), result);
}

void FireBaseHighScore::HandleBoardRead(const std::string& path, const engine::DatabaseResult& result) {
    reading_.erase(path);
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
        readBoards_[path] = {};
        // An empty board: placeholders everyone can beat, after what is shown already, once.
        if (!placeholdersShown_) {
            for (int i = 0; i < kPlaceholderCount; ++i) lstHighest.push_back({"user" + std::to_string(i), 0});
            placeholdersShown_ = true;
            Changed();
        }
        Flush(path);
        return;
    }
    std::optional<std::vector<HighScore>> board = BoardFromSnapshot(snapshot);
    if (!board) {
        // Something that is not a board is stored there: written back, it would become blank rows.
        engine::Debug::Log("fail to get data firebase: not a leaderboard");
        return;
    }
    for (const engine::DataSnapshot& child : snapshot.children()) engine::Debug::Log(child.GetRawJsonValue());
    lstHighest = *board;
    placeholdersShown_ = false;
    readBoards_[path] = std::move(*board);
    Changed();
    Flush(path);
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

bool FireBaseHighScore::InsertShown(const HighScore& entry) {
    OrderBoard(lstHighest);
    bool qualifies = false;
    for (const HighScore& shown : lstHighest) qualifies = qualifies || shown.score < entry.score;
    if (!qualifies) return false;
    lstHighest.push_back(entry);
    OrderBoard(lstHighest);
    // A full board drops the entry just after the kept ones; a short board (a database board of
    // fewer entries) has nothing there and loses nothing.
    if (static_cast<int>(lstHighest.size()) > kBoardSize) lstHighest.erase(lstHighest.begin() + kBoardSize);
    Changed();
    return true;
}

bool FireBaseHighScore::UploadHighScore(int sc) {
    // As it will be written, so it is recognised when the board is read back.
    const HighScore entry{CapName(highscore.username), sc};
    if (!InsertShown(entry)) return false;
    // Kept in the store before anything is sent, so a quit, a crash or a failed write loses nothing.
    std::vector<Pending> outbox = Outbox();
    outbox.push_back({BoardPath(GameMenu::modeEndLess), entry});
    StoreOutbox(outbox);
    PushHighScore();
    return true;
}

void FireBaseHighScore::PushHighScore() {
    const std::string path = BoardPath(GameMenu::modeEndLess);
    if (!reference || !boardRead(path)) {
        engine::Debug::Log("leaderboard: the score waits until the board has been read");
        return;
    }
    Flush(path);
}

void FireBaseHighScore::Flush(const std::string& path) {
    if (!reference) return;
    std::vector<Pending> outbox = Outbox();
    std::vector<HighScore>& board = readBoards_[path];
    std::vector<HighScore> sent;
    bool outboxChanged = false;
    for (auto it = outbox.begin(); it != outbox.end();) {
        if (it->board != path) {
            ++it;
            continue;
        }
        // Already there: an earlier write landed, though its answer never came back.
        if (std::find(board.begin(), board.end(), it->entry) != board.end()) {
            it = outbox.erase(it);
            outboxChanged = true;
            continue;
        }
        board.push_back(it->entry);
        sent.push_back(it->entry);
        ++it;
    }
    OrderBoard(board);
    if (static_cast<int>(board.size()) > kBoardSize) board.resize(kBoardSize);
    // An entry the board no longer has room for has nothing left to wait for.
    for (auto it = sent.begin(); it != sent.end();) {
        if (std::find(board.begin(), board.end(), *it) != board.end()) {
            ++it;
            continue;
        }
        outbox.erase(std::find(outbox.begin(), outbox.end(), Pending{path, *it}));
        outboxChanged = true;
        it = sent.erase(it);
    }
    if (outboxChanged) StoreOutbox(outbox);
    if (sent.empty()) return;

    // Merged into what is shown too, when the board shown is still the seed list or this board.
    for (const HighScore& entry : sent)
        if (std::find(lstHighest.begin(), lstHighest.end(), entry) == lstHighest.end()) InsertShown(entry);

    // The whole board in one write, so no reader ever sees half of it.
    std::vector<std::pair<std::string, std::string>> children;
    for (std::size_t i = 0; i < board.size(); ++i) children.emplace_back(kRankPrefix + std::to_string(i + 1), board[i].ToJson());
    engine::Ref<FireBaseHighScore> self(this);
    reference->Child(path).UpdateChildrenAsync(children, [self, path, sent](const engine::DatabaseResult& result) {
        if (result.IsCompleted()) {
            std::vector<Pending> left = Outbox();
            for (const HighScore& entry : sent)
                if (auto it = std::find(left.begin(), left.end(), Pending{path, entry}); it != left.end()) left.erase(it);
            StoreOutbox(left);
            return;
        }
        engine::Debug::Log("leaderboard: the board was not written; the score waits for the next read");
        // What the server holds now is unknown: the board is read again before the next write.
        if (self) self->readBoards_.erase(path);
    });
}

std::vector<FireBaseHighScore::Pending> FireBaseHighScore::Outbox() {
    std::vector<Pending> outbox;
    if (!engine::Prefs::HasKey(kOutboxKey)) return outbox;
    nlohmann::json stored = engine::json_tree::Parse(engine::Prefs::GetString(kOutboxKey));
    if (!stored.is_array()) {
        engine::Debug::Log(std::string(kOutboxKey) + " is not a list of entries; it starts empty");
        return outbox;
    }
    for (const nlohmann::json& item : stored) {
        if (!item.is_object() || !item.contains("board") || !item["board"].is_string()) continue;
        const std::string board = item["board"].get<std::string>();
        if (board != kBoardNormal && board != kBoardEndless) continue;
        if (auto entry = HighScore::FromBoardJson(item)) outbox.push_back({board, *entry});
    }
    return outbox;
}

void FireBaseHighScore::StoreOutbox(std::vector<Pending> outbox) {
    if (outbox.empty()) {
        engine::Prefs::DeleteKey(kOutboxKey);
        return;
    }
    // Small: per board, only the best that could still enter it.
    std::vector<Pending> kept;
    for (const char* board : {kBoardNormal, kBoardEndless}) {
        std::vector<HighScore> entries;
        for (const Pending& pending : outbox)
            if (pending.board == board) entries.push_back(pending.entry);
        OrderBoard(entries);
        if (static_cast<int>(entries.size()) > kBoardSize) entries.resize(kBoardSize);
        for (HighScore& entry : entries) kept.push_back({board, std::move(entry)});
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Pending& pending : kept) {
        nlohmann::ordered_json item = pending.entry.ToJsonValue();
        item["board"] = pending.board;
        out.push_back(std::move(item));
    }
    engine::Prefs::SetString(kOutboxKey, out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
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
    std::optional<std::vector<HighScore>> board = BoardFromSnapshot(result.snapshot);
    if (!board) {
        out["error"] = std::string(path) + " does not hold a leaderboard";
        return out;
    }
    OrderBoard(*board);
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const HighScore& entry : *board) entries.push_back(entry.ToJsonValue());
    out["entries"] = entries;
    return out;
}

}  // namespace game
