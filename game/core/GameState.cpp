/*
 * Gathers static fields and singleton members from many game classes into one list of named
 * accessors. Each entry holds closures bound to the live field, made by Static, Instance or
 * Through, so reads and writes reach the owning class directly and no value is cached. Text from a
 * caller becomes JSON in FieldValue, its name is matched exactly, and Assign checks type and range
 * before writing. ResetGameState works apart from that list, with its own line per field.
 */
#include "game/core/GameState.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/services/JsonTree.h"

#include "game/charm/enemy.h"
#include "game/charm/tia_set.h"
#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/len_xuong.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/core/load_nhanvat.h"
#include "game/frontend/GameMenu.h"
#include "game/frontend/btn_sound.h"
#include "game/frontend/dont_destroy.h"
#include "game/frontend/marginTopLeft.h"
#include "game/services/CallBackCtr.h"
#include "game/services/FireBaseAnaly.h"
#include "game/services/FireBaseHighScore.h"
#include "game/services/GoogleMobileAdsScript.h"
#include "game/services/SNSShare.h"
#include "game/tutorial/TutorialManager.h"

namespace game {

using nlohmann::json;

// Hands out references, not copies, so the registry's setters and ResetGameState change the fields
// themselves.
struct GameStateAccess {
    static float& enemyTimeCount() { return enemy::timeCount; }
    static engine::Ref<GoogleMobileAdsScript>& adsInstance() { return GoogleMobileAdsScript::instance; }
    static std::string& adsOutputMessage() { return GoogleMobileAdsScript::outputMessage; }
};

namespace {

// A number fits a field only when it converts exactly into range: a cast of 1e300 to int is
// undefined, and an infinite count would overflow later wherever it is used.
std::optional<int> AsInt(const json& v) {
    // The JSON library keeps integers as signed or unsigned 64-bit, and a huge unsigned one read
    // as signed would wrap, so each kind is compared in its own type. 3000000000 exceeds
    // 2147483647 and is refused.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
            return std::nullopt;
        }
        auto i = v.get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
        return std::nullopt;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole floats count as integers: 3.0 gives 3, while 2.5 differs from its floor 2 and is
        // refused. The range test has to come before the cast.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<float> AsFloat(const json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // Tested as a double, before narrowing: 1e39 is finite here but beyond the float range.
    // Ordinary rounding is accepted, so 0.1 becomes the nearest float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// Writes the field only once the whole value has converted, so a false return leaves the old value
// in place; for a vector, all three components must pass first. A bool also takes integers, 0
// being false and anything else true, but not floats such as 1.0.
template <class T>
bool Assign(T& field, const json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) field = v.get<bool>();
        else if (v.is_number_integer()) field = v != json(0);
        else return false;
    } else if constexpr (std::is_same_v<T, int>) {
        std::optional<int> i = AsInt(v);
        if (!i) return false;
        field = *i;
    } else if constexpr (std::is_same_v<T, float>) {
        std::optional<float> f = AsFloat(v);
        if (!f) return false;
        field = *f;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        field = v.get<std::string>();
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
        if (!v.is_array() || v.size() != 3) return false;
        std::optional<float> x = AsFloat(v[0]), y = AsFloat(v[1]), z = AsFloat(v[2]);
        if (!x || !y || !z) return false;
        field = {*x, *y, *z};
    }
    return true;
}

// Whether the value would fit, without assigning it.
template <class T>
bool Fits(const json& v) {
    // Runs the real Assign on a throwaway value, so the check and the assignment cannot drift
    // apart.
    T probe{};
    return Assign(probe, v);
}

template <class T>
json ToJson(const T& field) {
    // Three numbers in an array is also the shape Assign reads, so a dumped vector can be set
    // again.
    if constexpr (std::is_same_v<T, engine::Vector3>) return json::array({field.x, field.y, field.z});
    else return json(field);
}

template <class T>
GameStateField Static(std::string name, T& field) {
    // The closures keep a reference to the field, so it must outlive the registry; static members
    // do.
    return {std::move(name), [&field] { return ToJson(field); }, [&field](const json& v) { return Assign(field, v); },
            Fits<T>};
}

// A singleton's `instance`: its object's name while it lives, else null. Not assignable.
template <class C>
GameStateField Instance(std::string name, engine::Ref<C>& ref) {
    // Captures the reference itself rather than the object, so each read follows whichever object
    // is the current singleton.
    return {std::move(name), [&ref]() -> json { return ref ? json(ref->gameObject().name) : json(nullptr); },
            [](const json&) { return false; }, [](const json&) { return true; }};
}

// A field reached through a singleton: null (and not assignable) while the singleton is absent.
template <class C, class T>
GameStateField Through(std::string name, engine::Ref<C>& ref, T C::*member) {
    // The singleton is looked up again on every call, since it may come and go with scenes. Fits
    // looks only at the type, so a value can be checked before the singleton exists.
    return {std::move(name),
            [&ref, member]() -> json { return ref ? ToJson((*ref).*member) : json(nullptr); },
            [&ref, member](const json& v) { return ref ? Assign((*ref).*member, v) : false; }, Fits<T>};
}

// The order here is the order of the snapshot. A name must be unique, because lookups stop at the
// first match.
std::vector<GameStateField> BuildFields() {
    return {
        Static("click.canMove", click::canMove),
        Static("click.auto", click::auto_),
        Static("click.Speed", click::Speed),
        Static("click.nv_chet", click::nv_chet),
        Static("click.endPoint", click::endPoint),
        Instance("lentim.instance", lentim::instance),
        Static("lentim.count", lentim::count),
        Static("lentim.kt_lenthan", lentim::kt_lenthan),
        Static("lentim.time_scale_traitim", lentim::time_scale_traitim),
        Static("lentim.kiemtra_scale_traitim", lentim::kiemtra_scale_traitim),
        Static("enemy.timeCount", GameStateAccess::enemyTimeCount()),
        Static("enemy.xxx", enemy::xxx),
        Static("enemy.numChieu", enemy::numChieu),
        Static("enemy.nvLose", enemy::nvLose),
        Instance("load_diem.instance", load_diem::instance),
        Static("load_diem.tongdiem", load_diem::tongdiem),
        Static("load_diem.highestScore", load_diem::highestScore),
        Static("load_diem.currentScore", load_diem::currentScore),
        Static("GameMenu.modeEndLess", GameMenu::modeEndLess),
        Instance("GameManager.instance", GameManager::instance),
        Instance("TimePlay.instance", TimePlay::instance),
        Instance("TutorialManager.instance", TutorialManager::instance),
        Instance("CallBackCtr.instance", CallBackCtr::instance),
        Instance("GoogleMobileAdsScript.instance", GameStateAccess::adsInstance()),
        Instance("FireBaseHighScore.instance", FireBaseHighScore::instance),
        Instance("FireBaseAnaly.instance", FireBaseAnaly::instance),
        Instance("SNSShare.instance", SNSShare::instance),
        Static("GoogleMobileAdsScript.outputMessage", GameStateAccess::adsOutputMessage()),
        Through("TimePlay.instance.time", TimePlay::instance, &TimePlay::time),
        Through("TimePlay.instance.isPause", TimePlay::instance, &TimePlay::isPause),
        Through("lentim.instance.isEndGame", lentim::instance, &lentim::isEndGame),
        Through("lentim.instance.isShownContinue", lentim::instance, &lentim::isShownContinue),
        Through("lentim.instance.isHit", lentim::instance, &lentim::isHit),
        Through("lentim.instance.isUpDown", lentim::instance, &lentim::isUpDown),
        Through("lentim.instance.isHard", lentim::instance, &lentim::isHard),
        Through("lentim.instance.Xscore", lentim::instance, &lentim::Xscore),
        Through("lentim.instance.isWin", lentim::instance, &lentim::isWin),
        Static("len_xuong.kt_dicham", len_xuong::kt_dicham),
        Static("load_nhanvat.kt_nv", load_nhanvat::kt_nv),
        Static("marginTopLeft.zooming", marginTopLeft::zooming),
        Static("dont_destroy.kt", dont_destroy::kt),
        Static("tia_set.kiemtra_chamdau", tia_set::kiemtra_chamdau),
        Static("btn_sound.musicPause", btn_sound::musicPause),
    };
}

}  // namespace

const std::vector<GameStateField>& GameStateFields() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The closures read live fields, so the list never needs rebuilding.
    static const std::vector<GameStateField> fields = BuildFields();
    return fields;
}

nlohmann::ordered_json GameStateSnapshot() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& f : GameStateFields()) out[f.name] = f.get();
    return out;
}

namespace {

json FieldValue(const std::string& text) {
    // Text that parses as JSON keeps its JSON type, so 3 is a number and does not fit a string
    // field; such a field needs "3" with its quotes.
    json value = engine::json_tree::Parse(text);
    if (value.is_discarded()) value = text;  // a bare word is a string
    return value;
}

}  // namespace

// Changes no field, and writes error only when it returns false. Passing is no promise for a field
// reached through a singleton: the later set still fails if that object is absent.
bool CheckGameStateValue(const std::string& name, const std::string& text, std::string& error) {
    for (const auto& f : GameStateFields()) {
        if (f.name != name) continue;
        if (!f.fits(FieldValue(text))) {
            error = "cannot set " + name + " to " + text;
            return false;
        }
        return true;
    }
    error = "no game state field " + name;
    return false;
}

bool SetGameStateField(const std::string& name, const std::string& text, std::string& error) {
    for (const auto& f : GameStateFields()) {
        if (f.name != name) continue;
        json value = FieldValue(text);
        if (!f.set(value)) {
            error = "cannot set " + name + " to " + text;
            return false;
        }
        return true;
    }
    error = "no game state field " + name;
    return false;
}

// A static field added to BuildFields needs its start value here too, or it leaks from one test
// case to the next. Members reached through singletons are not restored; with the references
// cleared they read as null. GameManager::ResetForNextGame covers fewer fields, leaving
// highestScore, for one, as it is.
void ResetGameState() {
    click::canMove = true;
    click::auto_ = false;
    click::Speed = 0;
    click::nv_chet = false;
    click::endPoint = {0, 0, 0};
    lentim::instance.reset();
    lentim::count = 3;
    lentim::kt_lenthan = false;
    lentim::time_scale_traitim = 1;
    lentim::kiemtra_scale_traitim = false;
    GameStateAccess::enemyTimeCount() = 1;
    enemy::xxx = false;
    enemy::numChieu = 0;
    enemy::nvLose = false;
    load_diem::instance.reset();
    load_diem::tongdiem = 0;
    load_diem::highestScore = 0;
    load_diem::currentScore = 0;
    GameMenu::modeEndLess = false;
    GameManager::instance.reset();
    TimePlay::instance.reset();
    TutorialManager::instance.reset();
    CallBackCtr::instance.reset();
    GameStateAccess::adsInstance().reset();
    FireBaseHighScore::instance.reset();
    FireBaseAnaly::instance.reset();
    SNSShare::instance.reset();
    GameStateAccess::adsOutputMessage().clear();
    len_xuong::kt_dicham = false;
    load_nhanvat::kt_nv = false;
    marginTopLeft::zooming = false;
    dont_destroy::kt = false;
    tia_set::kiemtra_chamdau = false;
    btn_sound::musicPause = false;
    // The pause flag is not in the registry but must go as well: left set, it would make the next
    // Begin return without freezing anything.
    GamePause::Reset();
}

}  // namespace game
