/*
 * Lists the loaded objects with a path for each by walking the object trees from their roots,
 * parent before children, and looks objects up in that list. The list is built anew on each call
 * and holds plain pointers, so use it before objects are destroyed.
 */
#include "app/ObjectPaths.h"

#include <map>

#include "engine/object/World.h"

namespace app {

namespace {
void Walk(engine::GameObject& go, const std::string& path, std::vector<std::pair<std::string, engine::GameObject*>>& out) {
    out.emplace_back(path, &go);
    // Counts names among these siblings only, so two children nv of root become root/nv and
    // root/nv#2.
    std::map<std::string, int> seen;
    for (engine::Transform* c : go.transform().children()) {
        int n = ++seen[c->gameObject().name];
        std::string name = c->gameObject().name + (n > 1 ? "#" + std::to_string(n) : "");
        Walk(c->gameObject(), path + "/" + name, out);
    }
}
}  // namespace

std::vector<std::pair<std::string, engine::GameObject*>> AllObjectPaths() {
    std::vector<std::pair<std::string, engine::GameObject*>> out;
    // One count for all roots, so equally named roots of different scenes get different paths.
    std::map<std::string, int> seen;
    for (engine::GameObject* root : engine::World::LoadedRoots()) {
        int n = ++seen[root->name];
        Walk(*root, root->name + (n > 1 ? "#" + std::to_string(n) : ""), out);
    }
    return out;
}

bool IsObjectPath(const std::string& nameOrPath) {
    return nameOrPath.find('/') != std::string::npos || nameOrPath.find('#') != std::string::npos;
}

engine::GameObject* ResolveObject(const std::string& nameOrPath) {
    auto all = AllObjectPaths();
    if (IsObjectPath(nameOrPath)) {
        for (auto& [p, go] : all)
            if (p == nameOrPath) return go;
        return nullptr;
    }
    if (engine::GameObject* active = engine::GameObject::Find(nameOrPath)) return active;
    for (auto& [p, go] : all)
        if (go->name == nameOrPath) return go;
    return nullptr;
}

}  // namespace app
