#pragma once

namespace engine {

// Where a text sits in its box: the painter lays it out so, and the UI's Text and labels name it.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace engine
