#pragma once

namespace engine {

class GameObject;

// A small panel that shows the UI working: a text, a button whose click changes the text, and a
// half-filled radial image. Returns the canvas object ("DemoCanvas").
GameObject* BuildDemoCanvas();

}  // namespace engine
