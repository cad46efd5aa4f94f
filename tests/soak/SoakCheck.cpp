// Checks the game's invariants in state dumps (the --dump-state / `dump` JSON) of a monkey soak:
// hearts within their range, score and clock never negative, every position a finite number (a
// NaN or infinite one is written as null), and every singleton's instance the name of a live
// object, or null. Prints one line per break and the number of breaks last.
//   soak_check DUMP.json...
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Below zero the hearts are gone (-1); a pick-up can take them past the boost's ten before it starts.
constexpr int kMinHearts = -1;
constexpr int kMaxHearts = 12;

std::string Base(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.find('#'));
}

int Check(const std::string& file) {
    int breaks = 0;
    auto fail = [&](const std::string& what) {
        std::printf("%s: %s\n", file.c_str(), what.c_str());
        ++breaks;
    };
    std::ifstream in(file);
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded() || !dump.is_object()) {
        fail("not a state dump");
        return breaks;
    }
    const nlohmann::json& state = dump["state"];
    auto number = [&](const char* key) -> const nlohmann::json* {
        auto it = state.find(key);
        return it != state.end() && it->is_number() ? &*it : nullptr;
    };
    if (const auto* hearts = number("lentim.count"); !hearts || *hearts < kMinHearts || *hearts > kMaxHearts)
        fail("hearts out of range: " + state.value("lentim.count", nlohmann::json()).dump());
    for (const char* key : {"load_diem.tongdiem", "load_diem.currentScore", "load_diem.highestScore"})
        if (const auto* score = number(key); !score || *score < 0) fail(std::string(key) + " negative or missing");
    if (auto it = state.find("TimePlay.instance.time"); it != state.end() && !it->is_null() && (!it->is_number() || *it < 0))
        fail("clock negative or not a number: " + it->dump());
    for (const char* key : {"time", "realtime"})
        if (!dump[key].is_number() || dump[key] < 0) fail(std::string(key) + " negative or not a number");

    std::set<std::string> names;
    for (const auto& [path, object] : dump["objects"].items()) {
        names.insert(Base(path));
        for (const char* axis : {"x", "y", "z"})
            if (!object[axis].is_number()) fail(path + " has a position that is not finite (" + axis + ")");
    }
    for (const auto& [key, value] : state.items()) {
        if (!key.ends_with(".instance")) continue;
        if (!value.is_null() && !(value.is_string() && names.contains(value.get<std::string>())))
            fail(key + " refers to no live object: " + value.dump());
    }
    return breaks;
}

}  // namespace

int main(int argc, char** argv) {
    int breaks = 0;
    for (int i = 1; i < argc; ++i) breaks += Check(argv[i]);
    std::printf("%d\n", breaks);
    return 0;
}
