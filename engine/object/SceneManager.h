#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct Scene {
    int buildIndex = -1;
    std::string name;
};

// Scenes are builder functions registered by build index and name.
class SceneManager {
public:
    using Builder = std::function<void()>;
    // A negative index means the scene is reachable by name only.
    static void Register(int buildIndex, std::string name, Builder builder);
    // Takes effect after the current frame (step 10).
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static Scene GetActiveScene() { return active_; }
    static bool HasPendingLoad() { return pending_.has_value(); }
    static bool Exists(int buildIndex);
    static bool Exists(const std::string& name);
    // Frame step 10, and the first load of a run.
    static void ApplyPendingLoad();
    static void Clear();

private:
    struct Entry {
        int handle;
        int buildIndex;
        std::string name;
        Builder builder;
    };
    static const Entry* Lookup(const std::variant<int, std::string>& key);
    static inline std::vector<Entry> entries_;
    static inline std::optional<std::variant<int, std::string>> pending_;
    static inline Scene active_;
    static inline int nextNamedHandle_ = 1000;
};

}  // namespace engine
