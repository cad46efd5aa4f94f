/*
 * Keeps a table of scene builders and at most one pending request. LoadScene only checks that the
 * scene exists and notes its key, so the last valid call before ApplyPendingLoad wins.
 * ApplyPendingLoad then replaces the active scene and runs the builder inside a build scope.
 */
#include "engine/object/SceneManager.h"

#include "engine/base/Log.h"
#include "engine/object/World.h"

namespace engine {

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    // Registering index 2 as "B" drops both the old index 2 and any other scene named "B".
    // Negative indexes never clash with each other.
    std::erase_if(entries_, [&](const Entry& e) { return (buildIndex >= 0 && e.buildIndex == buildIndex) || e.name == name; });
    int handle = buildIndex >= 0 ? buildIndex : nextNamedHandle_++;
    entries_.push_back({handle, buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::Lookup(const std::variant<int, std::string>& key) {
    for (const Entry& e : entries_) {
        if (std::holds_alternative<int>(key) ? e.buildIndex == std::get<int>(key) : e.name == std::get<std::string>(key))
            return &e;
    }
    return nullptr;
}

bool SceneManager::Exists(int buildIndex) { return Lookup(buildIndex) != nullptr; }
bool SceneManager::Exists(const std::string& name) { return Lookup(name) != nullptr; }

void SceneManager::LoadScene(int buildIndex) {
    if (!Exists(buildIndex)) {
        Debug::LogError("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pending_ = buildIndex;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        Debug::LogError("no scene named " + name);
        return;
    }
    pending_ = name;
}

void SceneManager::ApplyPendingLoad() {
    if (!pending_) return;
    auto key = *pending_;
    // Emptied before the builder runs, so a LoadScene made by the builder stays pending for the
    // next call.
    pending_.reset();
    const Entry* e = Lookup(key);
    if (!e) return;
    Builder builder = e->builder;  // the builder may register scenes
    World::ReplaceActiveScene(e->handle);
    active_ = {e->buildIndex, e->name};
    World::BuildScope scope;
    builder();
}

void SceneManager::Clear() {
    entries_.clear();
    pending_.reset();
    active_ = {};
}

}  // namespace engine
