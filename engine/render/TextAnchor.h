#pragma once

namespace engine {

// Where a text sits in its box; shared by the canvas's texts and the world's.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace engine
