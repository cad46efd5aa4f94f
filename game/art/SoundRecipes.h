#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/Synth.h"
#include "game/art/Sounds.h"

namespace game::recipes {

// How the game's sounds are made. Tunes are written in a small notation, one step a token:
//   notes  "E5:1 G5:0.5 r:1"       pitch (C4 is middle C, # and b allowed) or r for a rest, then
//                                  its length in beats (1 when left out)
//   chords "C4+E4+G4:2 r:2"        pitches joined by +
//   beats  "k:1 h:0.5 s:0.5 -:1"   k kick, s snare, h hat, - rest
// A token that does not parse is skipped, so a typo loses a note rather than the tune.
std::vector<engine::Note> Notes(std::string_view line);
std::vector<engine::Chord> Chords(std::string_view line);
std::vector<engine::Hit> Beat(std::string_view line);
// The MIDI number of "C4", "F#5", "Bb3"; -1 when it is not a pitch.
int Pitch(std::string_view name);

// The samples of a sound (mono, at SampleRate(id)), at its final level.
std::vector<float> Render(SoundId id);
// Music, to be made a slice at a time: Render's samples once stepped to the end. Null for effects.
std::unique_ptr<engine::MelodyMix> Music(SoundId id);
// Music is made at half the rate of the effects.
int SampleRate(SoundId id);

}  // namespace game::recipes
