#pragma once
#include <memory>

#include "engine/audio/Audio.h"

namespace game::tunes {

// The menu's background music "nhacnen": a bright sixteen-second loop with a lead melody, bass,
// chords and a light beat. Rendered once, on first use.
std::shared_ptr<engine::AudioClip> MenuTheme();
// The schoolyard bell "nutnhac" rings.
std::shared_ptr<engine::AudioClip> SchoolBell();
// A heart picked up in the tutorial.
std::shared_ptr<engine::AudioClip> HeartChime();

}  // namespace game::tunes
