#include "game/scenes/MenuTunes.h"

#include <vector>

#include "engine/audio/Synth.h"

namespace game::tunes {

namespace {

using engine::Chord;
using engine::Drum;
using engine::Hit;
using engine::Note;

// Half the usual rate: the tunes are simple, and the loop renders twice as fast at start-up.
constexpr int kMusicRate = 22050;

// Pitches as MIDI note numbers, so the tune reads like a score.
enum : int { A3 = 57, B3 = 59, C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71,
             C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83, C6 = 84 };
constexpr int R = engine::kRest;

engine::Melody Theme() {
    engine::Melody m;
    m.tempo = 120;
    m.lead = engine::Instrument{engine::Wave::Square, 0.16f, engine::Envelope{0.01f, 0.1f, 0.6f, 0.1f}};
    m.lead.duty = 0.25f;
    m.lead.legato = 0.85f;
    m.lead.vibratoHz = 5;
    m.lead.vibratoSemitones = 0.08f;
    // Eight bars: a question in C, an answer through F and G, a climb to the top C and home.
    m.notes = {
        {E5, 1}, {G5, .5f}, {E5, .5f}, {C5, 1}, {D5, 1},          // C
        {E5, 1}, {D5, .5f}, {C5, .5f}, {A4, 1.5f}, {R, .5f},      // Am
        {F5, 1}, {A5, .5f}, {F5, .5f}, {D5, 1}, {E5, 1},          // F
        {F5, 1}, {E5, .5f}, {D5, .5f}, {G5, 1.5f}, {R, .5f},      // G
        {E5, 1}, {G5, .5f}, {E5, .5f}, {C6, 1}, {B5, 1},          // C
        {A5, 1}, {G5, .5f}, {F5, .5f}, {E5, 1}, {D5, 1},          // F
        {C5, .5f}, {D5, .5f}, {E5, .5f}, {F5, .5f}, {G5, 1}, {B4, 1},  // G
        {C5, 2.5f}, {R, 1.5f},                                     // C
    };
    m.bassInstrument = engine::Instrument{engine::Wave::Triangle, 0.32f, engine::Envelope{0.005f, 0.12f, 0.5f, 0.06f}};
    m.bassInstrument.legato = 0.7f;
    auto bar = [](int root) { return std::vector<Note>{{root, 1}, {root + 7, 1}, {root + 12, 1}, {root + 7, 1}}; };
    for (int root : {36, 33, 41, 43, 36, 41, 43, 36}) {  // C2 A1 F2 G2 C2 F2 G2 C2
        auto notes = bar(root);
        m.bass.insert(m.bass.end(), notes.begin(), notes.end());
    }
    m.chordInstrument = engine::Instrument{engine::Wave::Triangle, 0.07f, engine::Envelope{0.02f, 0.2f, 0.5f, 0.2f}};
    m.chordInstrument.legato = 0.5f;
    const std::vector<std::vector<int>> harmony = {{C4, E4, G4}, {A3, C4, E4}, {A3, C4, F4}, {B3, D4, G4},
                                                   {C4, E4, G4}, {A3, C4, F4}, {B3, D4, G4}, {C4, E4, G4}};
    // Off-beat stabs, two a beat's width apart, to keep the loop bouncing.
    for (const auto& chord : harmony)
        for (int i = 0; i < 4; ++i) {
            m.chords.push_back({{}, .5f});
            m.chords.push_back({chord, .5f});
        }
    m.drumVolume = 0.28f;
    m.drums = {{Drum::Kick, .5f}, {Drum::Hat, .5f}, {Drum::Snare, .5f}, {Drum::Hat, .5f},
               {Drum::Kick, .5f}, {Drum::Kick, .5f}, {Drum::Snare, .5f}, {Drum::Hat, .5f}};
    m.loop = true;
    return m;
}

}  // namespace

std::shared_ptr<engine::AudioClip> MenuTheme() {
    static const auto clip = [] {
        std::vector<float> samples = Theme().Render(kMusicRate);
        engine::Synth::Normalize(samples, 0.8f);
        return engine::Synth::MakeClip("nhacnen", std::move(samples), kMusicRate);
    }();
    return clip;
}

std::shared_ptr<engine::AudioClip> SchoolBell() {
    static const auto clip = [] {
        // Two struck tones a fifth apart, ringing out, three times.
        engine::Instrument bell{engine::Wave::Sine, 0.4f, engine::Envelope{0.002f, 0.6f, 0.0f, 0.3f}};
        std::vector<float> ring = engine::Synth::Tone(bell, 1318.5f, 0.5f);
        engine::Synth::MixInto(ring, engine::Synth::Tone(bell, 1975.5f, 0.4f), 0, 0.5f);
        std::vector<float> out;
        for (int i = 0; i < 3; ++i) engine::Synth::Append(out, ring, i == 0 ? 0 : 0.05f);
        engine::Synth::Normalize(out, 0.8f);
        return engine::Synth::MakeClip("nutnhac", std::move(out));
    }();
    return clip;
}

std::shared_ptr<engine::AudioClip> HeartChime() {
    static const auto clip = [] {
        engine::Instrument chime{engine::Wave::Triangle, 0.35f, engine::Envelope{0.003f, 0.08f, 0.4f, 0.12f}};
        std::vector<float> out = engine::Synth::Tone(chime, 880, 0.08f);
        engine::Synth::Append(out, engine::Synth::Tone(chime, 1318.5f, 0.14f));
        return engine::Synth::MakeClip("tim", std::move(out));
    }();
    return clip;
}

}  // namespace game::tunes
