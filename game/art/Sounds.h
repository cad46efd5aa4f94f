#pragma once
#include <array>
#include <memory>

#include "engine/audio/Audio.h"

namespace game {

// The game's music and sound effects, synthesised (engine/audio/Synth.h) from the recipes in
// game/art/SoundRecipes.cpp. Each clip is made on first use and kept, so a scene asks for it as
// often as it likes; WarmSounds makes them all up front. The global listener volume and mute
// (engine::AudioListener::volume) apply to every source that plays them.
enum class SoundId {
    // Loops: set AudioSource::loop. Music sits a little below the effects so those carry over it.
    MenuMusic,    // the menu's "nhacnen": relaxed, 16 bars
    GameMusic,    // the game's background music: bouncy, 16 bars
    BoostMusic,   // the boost period's "nhac_lenthan": fast and bright, 8 bars
    BeamHum,      // a charm beam's hum, a half-second loop
    // One-shots.
    HeartPickup,  // a heart picked up ("tim")
    SuperHeart,   // a super heart ("suppertim")
    CharmWin,     // a target won ("nhac_thang")
    ContestTap,   // one tap in a contest
    Loss,         // knocked down or a contest lost ("nhac_thua")
    ButtonClick,  // any button ("nutnhac")
    TimeUp,       // the clock ran out
    Fireworks,    // "EffFireWork"
    Victory,      // the victory banner
    GameOver,     // the game-over banner
    Rescue,       // the male teacher helps the character up ("cuu")
    BoostStart,   // the boost effect "_lenthan" appearing
    SchoolBell,   // the schoolyard's bell "nutnhac", rung by a press on it
};
inline constexpr int kSoundCount = static_cast<int>(SoundId::SchoolBell) + 1;

// The clip, made once; never null.
std::shared_ptr<engine::AudioClip> SoundClip(SoundId id);
// Makes every clip now (about a third of a second of work), e.g. behind a first black frame.
void WarmSounds();

struct SoundInfo {
    const char* name;   // the clip's name
    bool loops;         // made to loop without a seam
    float tempo = 0;    // music: beats per minute
    int bars = 0;       // music: its length in 4/4 bars
};
SoundInfo InfoOf(SoundId id);

}  // namespace game
