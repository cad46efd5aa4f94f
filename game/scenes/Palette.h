#pragma once
#include "engine/base/Math.h"

// The colours every scene's furniture shares, so a board, a button or a label looks the same in
// the menu, the game, the tutorial and the schoolyard.
namespace game::palette {

inline constexpr engine::Color kGold{1, 0.84f, 0.33f, 1};        // titles, scores, highlights
inline constexpr engine::Color kPink{1, 0.42f, 0.58f, 1};        // the game's own buttons and marks
inline constexpr engine::Color kInk{0.22f, 0.13f, 0.29f, 1};      // words on light panels
inline constexpr engine::Color kInkSoft{0.55f, 0.32f, 0.5f, 1};   // captions on light panels
inline constexpr engine::Color kOutline{0.16f, 0.06f, 0.2f, 0.75f};  // around words on pictures
inline constexpr engine::Color kPanel{0.16f, 0.13f, 0.22f, 0.94f};   // a board without its art
inline constexpr engine::Color kDim{0, 0, 0, 0.55f};             // behind a board
inline constexpr engine::Color kGood{0.25f, 0.68f, 0.35f, 1};    // go on: resume, watch, replay
inline constexpr engine::Color kPlain{0.42f, 0.4f, 0.5f, 1};     // the other choices

}  // namespace game::palette
