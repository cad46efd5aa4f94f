#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/object/GameObject.h"

namespace app {

// Every object of the loaded scenes by path ("root/child"), in scene order; a sibling that
// repeats an earlier sibling's name gets "#2", "#3", ...
std::vector<std::pair<std::string, engine::GameObject*>> AllObjectPaths();

// Whether a script's NAME is a path as above ("a/b", "nv#2") rather than a plain name.
bool IsObjectPath(const std::string& nameOrPath);

// A path as above, or a plain name: the first active object of that name, else the first inactive one.
engine::GameObject* ResolveObject(const std::string& nameOrPath);

}  // namespace app
