#pragma once

namespace engine {

class GameObject;

// A small scene that exercises the camera pass: a main camera, a backdrop on "Background", discs
// on "Default" and "1" that overlap, a turning square, a mirrored sprite and a gradient line.
// Its images are made in code, so it needs no files. Returns the root object.
GameObject* BuildDemoScene();

}  // namespace engine
