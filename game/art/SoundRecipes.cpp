/*
 * Turns short text scores and synth calls into float sample buffers, one per SoundId. Score text
 * passes through Tokens and Split, then a pitch or drum lookup, into the note, chord and hit lists
 * of a Melody. Music wraps looping tunes in a MelodyMix that Render steps to its end, while
 * effects are mixed directly or rendered from a one-shot Melody, then levelled. The two groups use
 * different rates, so a buffer from Render has to be played at the rate SampleRate gives for the
 * same id. Unreadable score tokens are dropped silently, which moves everything after them
 * earlier.
 */
#include "game/art/SoundRecipes.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

namespace game::recipes {

namespace {

using engine::Envelope;
using engine::Instrument;
using engine::Melody;
using engine::Synth;
using engine::Wave;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// The effects' rate. At, BeamHum and the one-shot melodies all work in it, and SampleRate reports
// it for every id that is not music.
constexpr int kRate = Synth::kSampleRate;
// Music is made at half the effects' rate: its voices are soft and low, and it halves the work
// at start-up. The mixer resamples it.
constexpr int kMusicRate = Synth::kSampleRate / 2;

// Peaks: music under the effects, taps and clicks under the rewards, so nothing shouts.
constexpr float kMusicPeak = 0.5f;

// Calls `token` with each space-separated token of `line`.
template <class Fn>
void Tokens(std::string_view line, Fn token) {
    // Bar lines count as separators, so they only help the reader: nothing checks that a bar adds
    // up. They also keep tokens apart where one string literal ends and the next begins without a
    // space.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\n' || line[i] == '|')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\n' && line[j] != '|') ++j;
        // The token is empty only when separators end the line, so trailing spaces or bars never
        // reach the callback.
        if (j > i) token(line.substr(i, j - i));
        i = j;
    }
}

// "X:beats" into X and its beats (1 without a colon); false when the beats do not parse.
bool Split(std::string_view token, std::string_view& head, float& beats) {
    const std::size_t colon = token.find(':');
    // Without a colon the count is npos, and substr then yields the whole token. The head is a
    // view into the caller's text and must not outlive it.
    head = token.substr(0, colon);
    beats = 1;
    if (colon == std::string_view::npos) return !head.empty();
    // strtof needs a terminated string, which a view into the middle of a line is not, hence the
    // copy.
    const std::string number(token.substr(colon + 1));
    char* end = nullptr;
    beats = std::strtof(number.c_str(), &end);
    // The whole number must be used up, so "C5:1x" fails. "C5:" fails too: nothing is parsed,
    // beats becomes 0 and the last test rejects it.
    return !head.empty() && end && *end == '\0' && beats > 0;
}

// Gathers the settings the Instrument constructor does not take, so a recipe can name a voice in
// one expression. Vibrato is off unless both its rate and its depth are given.
Instrument Voice(Wave wave, float volume, Envelope envelope, float legato = 0.9f, float vibratoHz = 0,
                 float vibratoSemitones = 0, float duty = 0.5f) {
    Instrument i(wave, volume, envelope);
    i.legato = legato;
    i.vibratoHz = vibratoHz;
    i.vibratoSemitones = vibratoSemitones;
    i.duty = duty;
    return i;
}

// Takes pitches as MIDI numbers where Synth::Tone takes hertz. A glideTo of 0 is passed on as 0 Hz
// for "no glide"; converting it would give the real frequency of MIDI note 0, about 8 Hz. A glide
// to note 0 therefore cannot be asked for.
std::vector<float> Tone(const Instrument& i, float midi, float seconds, float glideTo = 0) {
    return Synth::Tone(i, Synth::MidiToHz(midi), seconds, glideTo > 0 ? Synth::MidiToHz(glideTo) : 0);
}

// Start time to sample index, rounded to the nearest sample. It holds only for buffers at kRate,
// and seconds must not be negative, as the result is unsigned.
std::size_t At(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// Normalize changes its argument in place, so this works on its own by-value buffer and hands it
// back. Callers move their finished mix in to avoid a copy. It comes last, because anything mixed
// in later would shift the peak.
std::vector<float> Leveled(std::vector<float> samples, float peak) {
    Synth::Normalize(samples, peak);
    return samples;
}

// The bass under a chord line: root, octave and fifth figures per bar.
std::string BassLine(std::initializer_list<const char*> roots, const char* figure) {
    // The result is score text for Notes to parse again, with pitches as MIDI numbers. Root C3
    // (48) with "R:1.5 R:0.5 O F" gives "48:1.500000 48:0.500000 60:1.000000 55:1.000000 ".
    std::string out;
    for (const char* root : roots) {
        const int r = Pitch(root);
        // R the root, O its octave, F its fifth.
        Tokens(figure, [&](std::string_view token) {
            std::string_view head;
            float beats = 1;
            if (!Split(token, head, beats)) return;
            // Any head other than O or F counts as the root.
            const int offset = head == "O" ? 12 : head == "F" ? 7 : 0;
            out += std::to_string(r + offset) + ":" + std::to_string(beats) + " ";
        });
    }
    return out;
}

// Notes may also be written as MIDI numbers, which the bass builder does.
int PitchOrNumber(std::string_view head) {
    // Note names start with a capital letter, so a leading digit is enough to tell a number. The
    // result is 0 to 127, kRest, or -2 for a token that Notes must skip.
    if (!head.empty() && head[0] >= '0' && head[0] <= '9') {
        const std::string n(head);
        char* end = nullptr;
        const long v = std::strtol(n.c_str(), &end, 10);
        return (end && *end == '\0' && v >= 0 && v < 128) ? static_cast<int>(v) : -2;
    }
    // Rests are tested before Pitch, which would refuse them as too short to be a note name.
    if (head == "r" || head == "-") return engine::kRest;
    const int p = Pitch(head);
    return p >= 0 ? p : -2;
}

// ---- music ----

// The menu: a relaxed tune in C over I-vi-IV-V, then a lift through IV-V-iii-vi.
std::vector<Melody> MenuMusic() {
    // Lead, bass and chords each add up to 64 beats, 16 bars of 4, and the drum line to one bar.
    // Keep the totals equal when editing, or the parts drift apart.
    Melody m;
    m.tempo = 104;
    m.lead = Voice(Wave::Triangle, 0.32f, {0.01f, 0.15f, 0.6f, 0.25f}, 0.85f, 5, 0.08f);
    m.notes = Notes(
        "E5 G5 A5 G5 | E5:2 C5 D5 | F5 A5 C6 A5 | G5:3 r |"
        "E5 G5 A5 G5 | C6:2 B5 A5 | A5 G5 F5 D5 | D5:3 r |"
        "A5:1.5 G5:0.5 F5 A5 | G5:1.5 F5:0.5 E5 D5 | E5 G5 B5 G5 | A5:3 r |"
        "F5 A5 C6 D6 | D6:1.5 C6:0.5 B5 G5 | C6:2 G5 E5 | D5:2 G5 B4");
    m.bassInstrument = Voice(Wave::Triangle, 0.36f, {0.005f, 0.1f, 0.8f, 0.08f}, 0.9f);
    // One root per bar, in step with the chords below: E2, the eleventh, sits under G3+B3+E4. The
    // figure lasts 1.5 + 0.5 + 1 + 1 = 4 beats, so 16 roots fill the tune.
    m.bass = Notes(BassLine({"C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2", "F2", "G2", "E2", "A2", "F2", "G2", "C3",
                             "G2"},
                            "R:1.5 R:0.5 O F"));
    m.chordInstrument = Voice(Wave::Triangle, 0.055f, {0.06f, 0.3f, 0.7f, 0.3f}, 0.95f);
    m.chords = Chords(
        "C4+E4+G4:4 A3+C4+E4:4 A3+C4+F4:4 B3+D4+G4:4 C4+E4+G4:4 A3+C4+E4:4 A3+C4+F4:4 B3+D4+G4:4 "
        "A3+C4+F4:4 B3+D4+G4:4 G3+B3+E4:4 A3+C4+E4:4 A3+C4+F4:4 B3+D4+G4:4 C4+E4+G4:4 B3+D4+G4:4");
    m.drumVolume = 0.2f;
    m.drums = Beat("k:1 h:0.5 h:0.5 s:1 h:0.5 k:0.5");
    return {m};
}

// The game: a bouncy tune in G with off-beat chord stabs and a busy beat.
std::vector<Melody> GameMusic() {
    // Again 16 bars of 4 beats in the lead, the bass and the stabs. The bass figure is eight half
    // beats, and its roots follow the same chord order as the stab list.
    Melody m;
    m.tempo = 132;
    m.lead = Voice(Wave::Square, 0.14f, {0.005f, 0.08f, 0.55f, 0.06f}, 0.8f, 0, 0, 0.25f);
    m.notes = Notes(
        "B4:0.5 D5:0.5 G5 F#5:0.5 G5:0.5 D5 | A4:0.5 D5:0.5 F#5 E5:0.5 F#5:0.5 A5 |"
        "G5 E5:0.5 B4:0.5 E5 G5 | E5:1.5 D5:0.5 C5 r |"
        "B4:0.5 D5:0.5 G5 A5:0.5 B5:0.5 G5 | F#5:0.5 A5:0.5 D6 C6:0.5 B5:0.5 A5 |"
        "G5:0.5 E5:0.5 C5 E5:0.5 G5:0.5 E5 | F#5 E5:0.5 D5:0.5 A4:2 |"
        "B5 G5:0.5 E5:0.5 B4 E5 | C6 G5:0.5 E5:0.5 C5 G5 |"
        "B5:0.5 A5:0.5 G5:0.5 F#5:0.5 G5 D5 | A5:1.5 F#5:0.5 D5:2 |"
        "E5:0.5 G5:0.5 B5 A5:0.5 G5:0.5 E5 | E5:0.5 G5:0.5 C6 B5:0.5 A5:0.5 G5 |"
        "F#5:0.5 G5:0.5 A5 D6 C6:0.5 A5:0.5 | F#5:2 D5 r");
    m.bassInstrument = Voice(Wave::Triangle, 0.4f, {0.004f, 0.06f, 0.7f, 0.04f}, 0.7f);
    m.bass = Notes(BassLine({"G2", "D2", "E2", "C2", "G2", "D2", "C2", "D2", "E2", "C2", "G2", "D2", "E2", "C2", "D2",
                             "D2"},
                            "R:0.5 O:0.5 R:0.5 O:0.5 R:0.5 O:0.5 F:0.5 O:0.5"));
    m.chordInstrument = Voice(Wave::Square, 0.045f, {0.004f, 0.08f, 0.3f, 0.05f}, 0.6f);
    std::string stabs;
    // Each beat becomes half a beat of rest and half a beat of chord, which puts the stab off the
    // beat. Four of these fill a bar, and 16 chords give 64 beats.
    for (const char* chord : {"B3+D4+G4", "A3+D4+F#4", "B3+E4+G4", "C4+E4+G4", "B3+D4+G4", "A3+D4+F#4", "C4+E4+G4",
                              "A3+D4+F#4", "B3+E4+G4", "C4+E4+G4", "B3+D4+G4", "A3+D4+F#4", "B3+E4+G4", "C4+E4+G4",
                              "A3+D4+F#4", "A3+D4+F#4"})
        for (int beat = 0; beat < 4; ++beat) stabs += std::string("r:0.5 ") + chord + ":0.5 ";
    m.chords = Chords(stabs);
    m.drumVolume = 0.3f;
    m.drums = Beat("k:0.5 h:0.5 s:0.5 h:0.5 k:0.5 k:0.5 s:0.5 h:0.5");
    return {m};
}

// The boost: fast and bright in A, a sparkling arpeggio under a soaring line.
std::vector<Melody> BoostMusic() {
    // Two melodies sound together here, because the arpeggio needs a lead voice of its own. Both
    // last 8 bars, or 32 beats.
    Melody m;
    m.tempo = 152;
    m.lead = Voice(Wave::Saw, 0.1f, {0.005f, 0.1f, 0.6f, 0.08f}, 0.85f, 6, 0.1f);
    m.notes = Notes(
        "A5 E5:0.5 A5:0.5 C#6 B5 | G#5 E5:0.5 G#5:0.5 B5 A5:0.5 G#5:0.5 |"
        "F#5 C#5:0.5 F#5:0.5 A5 G#5 | F#5 A5:0.5 F#5:0.5 D5 E5 |"
        "A5 C#6:0.5 E6:0.5 C#6 A5 | B5 G#5:0.5 B5:0.5 E6 D6:0.5 C#6:0.5 |"
        "D6 C#6:0.5 B5:0.5 A5 F#5 | B5:1.5 G#5:0.5 E5:2");
    m.bassInstrument = Voice(Wave::Triangle, 0.42f, {0.003f, 0.05f, 0.7f, 0.03f}, 0.75f);
    m.bass = Notes(BassLine({"A2", "E2", "F#2", "D2", "A2", "E2", "D2", "E2"},
                            "R:0.5 O:0.5 R:0.5 O:0.5 R:0.5 O:0.5 R:0.5 O:0.5"));
    m.drumVolume = 0.34f;
    m.drums = Beat("k:0.5 h:0.5 s:0.5 h:0.5 k:0.5 h:0.25 h:0.25 s:0.5 h:0.5");

    // The arpeggio: each bar's chord climbing and falling in sixteenths.
    Melody arp;
    // The tempo is copied so the two melodies stay in step if the first one's is changed.
    arp.tempo = m.tempo;
    arp.lead = Voice(Wave::Square, 0.055f, {0.002f, 0.05f, 0.25f, 0.03f}, 0.55f, 0, 0, 0.125f);
    // One row of MIDI pitches per bar, low to high, matching the bass roots A, E, F#, D, A, E, D,
    // E. The first row is A4, C#5, E5, A5.
    constexpr std::array<std::array<int, 4>, 8> kChords = {{{69, 73, 76, 81},
                                                            {68, 71, 76, 80},
                                                            {66, 69, 73, 78},
                                                            {66, 69, 74, 78},
                                                            {69, 73, 76, 81},
                                                            {68, 71, 76, 80},
                                                            {66, 69, 74, 78},
                                                            {68, 71, 76, 80}}};
    // Indices into a row, so each must be 0 to 3. Sixteen quarter beats make one 4-beat bar; the
    // first bar starts 69, 73, 76, 81, 76, 73.
    constexpr std::array<int, 16> kOrder = {0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 1};
    for (const auto& chord : kChords)
        for (int i : kOrder) arp.notes.push_back({chord[static_cast<std::size_t>(i)], 0.25f});
    return {m, arp};
}

// A half second of two sines with a slow tremolo; every part runs whole cycles, so it loops clean.
std::vector<float> BeamHum() {
    // In half a second 660 Hz makes 330 cycles, 990 Hz 495 and the 4 Hz tremolo 2. With this
    // length a new frequency has to be a multiple of 2 Hz, or the loop point will click.
    std::vector<float> out(At(0.5f));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float tone = std::sin(kTwoPi * 660 * t) + 0.4f * std::sin(kTwoPi * 990 * t);
        // The tremolo gain moves between 0.7 and 1.0, so the hum never drops out.
        out[i] = tone * (0.85f + 0.15f * std::sin(kTwoPi * 4 * t));
    }
    return Leveled(std::move(out), 0.16f);
}

// ---- effects ----

// A bright two-note "ding".
std::vector<float> HeartPickup() {
    const Instrument bell = Voice(Wave::Sine, 0.6f, {0.002f, 0.2f, 0.f, 0.06f});
    const Instrument sparkle = Voice(Wave::Triangle, 0.2f, {0.002f, 0.12f, 0.f, 0.04f});
    // The buffer starts empty and takes its length from what is mixed in. The second pair enters
    // at 0.07 s, as the first bell's time ends, and is a fifth higher (88 to 95); the sparkle
    // stays an octave above the bell.
    std::vector<float> out;
    Synth::MixInto(out, Tone(bell, 88, 0.07f));
    Synth::MixInto(out, Tone(sparkle, 100, 0.05f));
    Synth::MixInto(out, Tone(bell, 95, 0.22f), At(0.07f));
    Synth::MixInto(out, Tone(sparkle, 107, 0.12f), At(0.07f));
    return Leveled(std::move(out), 0.55f);
}

// A rising major arpeggio that shimmers out.
std::vector<float> SuperHeart() {
    const Instrument bell = Voice(Wave::Triangle, 0.5f, {0.002f, 0.15f, 0.3f, 0.12f});
    const Instrument shimmer = Voice(Wave::Sine, 0.35f, {0.01f, 0.2f, 0.6f, 0.3f}, 0.9f, 7, 0.15f);
    std::vector<float> out;
    const std::array<int, 4> notes = {84, 88, 91, 96};
    // The notes start at 0, 0.065, 0.13 and 0.195 s, so the shimmer at 0.26 s falls exactly on the
    // next step. Change the two spacings together.
    for (std::size_t i = 0; i < notes.size(); ++i) Synth::MixInto(out, Tone(bell, static_cast<float>(notes[i]), 0.07f), At(0.065f * static_cast<float>(i)));
    Synth::MixInto(out, Tone(shimmer, 96, 0.35f), At(0.26f));
    Synth::MixInto(out, Tone(shimmer, 103, 0.3f), At(0.26f), 0.5f);
    Synth::MixInto(out, Synth::Noise(0.4f, {0.05f, 0.2f, 0.3f, 0.2f}, 0.06f, 1.f, 23), At(0.2f));
    return Leveled(std::move(out), 0.6f);
}

// A happy little jingle: up a chord and a held note with vibrato.
std::vector<float> CharmWin() {
    const Instrument lead = Voice(Wave::Square, 0.25f, {0.003f, 0.08f, 0.6f, 0.08f}, 0.9f, 0, 0, 0.25f);
    const Instrument held = Voice(Wave::Square, 0.25f, {0.003f, 0.1f, 0.7f, 0.2f}, 0.9f, 6, 0.18f, 0.25f);
    const Instrument body = Voice(Wave::Triangle, 0.3f, {0.003f, 0.1f, 0.5f, 0.15f});
    std::vector<float> out;
    const std::array<int, 3> run = {79, 84, 88};
    // Each lead note is doubled an octave lower by the body voice. The three steps of 0.09 s end
    // at 0.27 s, where the held note and its lower octave come in.
    for (std::size_t i = 0; i < run.size(); ++i) {
        Synth::MixInto(out, Tone(lead, static_cast<float>(run[i]), 0.08f), At(0.09f * static_cast<float>(i)));
        Synth::MixInto(out, Tone(body, static_cast<float>(run[i] - 12), 0.08f), At(0.09f * static_cast<float>(i)));
    }
    Synth::MixInto(out, Tone(held, 91, 0.32f), At(0.27f));
    Synth::MixInto(out, Tone(body, 79, 0.32f), At(0.27f));
    return Leveled(std::move(out), 0.6f);
}

// A short rising blip; it repeats quickly, so it stays small.
std::vector<float> ContestTap() {
    const Instrument blip = Voice(Wave::Square, 0.4f, {0.001f, 0.03f, 0.f, 0.02f}, 1, 0, 0, 0.25f);
    // These are hertz, not MIDI numbers: the blip rises from 700 to 1150 Hz, so it goes to
    // Synth::Tone directly.
    std::vector<float> out = Synth::Tone(blip, 700, 0.035f, 1150);
    Synth::MixInto(out, Synth::Noise(0.008f, {0.001f, 0.008f, 0.f, 0.004f}, 0.15f, 1.f, 5));
    return Leveled(std::move(out), 0.35f);
}

// A bump and a sad "wah-wah".
std::vector<float> Loss() {
    std::vector<float> out = Synth::DrumHit(engine::Drum::Kick, 0.9f);
    const Instrument wah = Voice(Wave::Triangle, 0.5f, {0.01f, 0.1f, 0.8f, 0.1f}, 1, 6, 0.3f);
    // The two wahs slide down 5 and then 11 semitones. The buzz below uses the same starts and
    // lengths exactly an octave lower, so both pairs must be edited together to stay one voice.
    Synth::MixInto(out, Tone(wah, 67, 0.22f, 62), At(0.05f));
    Synth::MixInto(out, Tone(wah, 66, 0.42f, 55), At(0.33f));
    const Instrument buzz = Voice(Wave::Square, 0.08f, {0.01f, 0.1f, 0.8f, 0.1f}, 1, 6, 0.3f, 0.3f);
    Synth::MixInto(out, Tone(buzz, 55, 0.22f, 50), At(0.05f));
    Synth::MixInto(out, Tone(buzz, 54, 0.42f, 43), At(0.33f));
    return Leveled(std::move(out), 0.6f);
}

// A soft "tik".
std::vector<float> ButtonClick() {
    const Instrument tick = Voice(Wave::Triangle, 0.6f, {0.001f, 0.02f, 0.f, 0.01f});
    std::vector<float> out = Synth::Tone(tick, 1050, 0.018f);
    // The second tone is about a fifth higher (1580 to 1050 Hz) and ends sooner, so it colours
    // only the start of the tick.
    Synth::MixInto(out, Synth::Tone(Voice(Wave::Sine, 0.3f, {0.001f, 0.015f, 0.f, 0.01f}), 1580, 0.012f));
    return Leveled(std::move(out), 0.4f);
}

// Three alarm beeps, the last one lower and longer.
std::vector<float> TimeUp() {
    const Instrument beep = Voice(Wave::Square, 0.3f, {0.003f, 0.05f, 0.8f, 0.04f});
    std::vector<float> out;
    // The beeps start every 0.2 s. The first two last 0.12 s, which leaves a gap of 0.08 s before
    // the next one.
    Synth::MixInto(out, Tone(beep, 81, 0.12f));
    Synth::MixInto(out, Tone(beep, 81, 0.12f), At(0.2f));
    Synth::MixInto(out, Tone(Voice(Wave::Square, 0.3f, {0.003f, 0.08f, 0.7f, 0.25f}), 76, 0.4f), At(0.4f));
    return Leveled(std::move(out), 0.55f);
}

// A whistle up, a boom and crackles.
std::vector<float> Fireworks() {
    std::vector<float> out;
    const Instrument whistle = Voice(Wave::Sine, 0.25f, {0.05f, 0.1f, 0.9f, 0.03f});
    Synth::MixInto(out, Synth::Tone(whistle, 520, 0.55f, 2100));
    Synth::MixInto(out, Synth::Noise(0.55f, {0.3f, 0.1f, 0.6f, 0.03f}, 0.05f, 1.f, 3));
    // The boom is a noise burst and a kick at the same 0.6 s, just after the whistle's 0.55 s; the
    // first crackle follows at 0.78 s.
    Synth::MixInto(out, Synth::Noise(0.08f, {0.002f, 0.5f, 0.f, 0.35f}, 0.9f, 0.12f, 9), At(0.6f));
    Synth::MixInto(out, Synth::DrumHit(engine::Drum::Kick, 0.8f), At(0.6f));
    // Crackles at fixed, irregular moments (the same every time, and the game's random numbers
    // are left alone).
    const std::array<float, 14> crackles = {0.78f, 0.83f, 0.9f, 0.94f, 1.01f, 1.07f, 1.1f,
                                            1.18f, 1.23f, 1.31f, 1.36f, 1.45f, 1.52f, 1.6f};
    for (std::size_t i = 0; i < crackles.size(); ++i) {
        // Falls from 1 for the first crackle to 0.35 for the fourteenth. It would reach 0 at the
        // twenty-first, so a longer list needs a gentler slope.
        const float fade = 1 - 0.05f * static_cast<float>(i);
        Synth::MixInto(out, Synth::Noise(0.012f, {0.001f, 0.012f, 0.f, 0.01f}, 0.45f * fade, 1.f, 31 + static_cast<uint32_t>(i)),
                       At(crackles[i]));
    }
    return Leveled(std::move(out), 0.6f);
}

// A fanfare that lands on a full major chord.
std::vector<float> Victory() {
    Melody m;
    // Turns looping off, as this jingle is to be heard once.
    m.loop = false;
    m.tempo = 240;
    m.lead = Voice(Wave::Square, 0.22f, {0.004f, 0.08f, 0.7f, 0.3f}, 0.9f, 5.5f, 0.12f, 0.25f);
    // Every part lasts 7.5 beats. The final C6 starts at 0.5 + 0.5 + 0.5 + 1.5 + 0.5 = 3.5, the
    // same beat on which the chord line's rest ends and the last kick falls.
    m.notes = Notes("C5:0.5 E5:0.5 G5:0.5 C6:1.5 G5:0.5 C6:4");
    m.bassInstrument = Voice(Wave::Triangle, 0.4f, {0.005f, 0.1f, 0.8f, 0.3f}, 0.95f);
    m.bass = Notes("C3:1.5 G2:1.5 C3:4.5");
    m.chordInstrument = Voice(Wave::Triangle, 0.12f, {0.02f, 0.2f, 0.7f, 0.4f}, 0.95f);
    m.chords = Chords("r:3.5 C4+E4+G4+C5:4");
    m.drumVolume = 0.35f;
    m.drums = Beat("k:0.5 s:0.5 s:0.5 k:1.5 s:0.5 k:4");
    // Rendered at kRate, unlike the looping tunes, because SampleRate reports that rate for this
    // id.
    return Leveled(m.Render(kRate), 0.62f);
}

// A droopy "wah, wah, wah, waaah" down to a low note.
std::vector<float> GameOver() {
    Melody m;
    m.loop = false;
    m.tempo = 150;
    m.lead = Voice(Wave::Square, 0.2f, {0.02f, 0.1f, 0.8f, 0.35f}, 0.92f, 5, 0.22f);
    // Three single beats lead to the long E4 on beat 3, where the bass drops an octave and the
    // chord enters. All three parts last 6 beats.
    m.notes = Notes("G4 F#4 F4 E4:3");
    m.bassInstrument = Voice(Wave::Triangle, 0.38f, {0.01f, 0.1f, 0.8f, 0.35f}, 0.95f);
    m.bass = Notes("C3:3 C2:3");
    m.chordInstrument = Voice(Wave::Triangle, 0.08f, {0.05f, 0.3f, 0.6f, 0.4f}, 0.95f);
    m.chords = Chords("r:3 C4+E4+G4:3");
    return Leveled(m.Render(kRate), 0.55f);
}

// Two chime notes going up: help has arrived.
std::vector<float> Rescue() {
    const Instrument chime = Voice(Wave::Triangle, 0.45f, {0.002f, 0.25f, 0.2f, 0.2f});
    const Instrument ring = Voice(Wave::Sine, 0.25f, {0.002f, 0.3f, 0.f, 0.1f});
    std::vector<float> out;
    // The ring doubles the chime an octave up, and the second pair is a fifth above the first (81
    // to 88).
    Synth::MixInto(out, Tone(chime, 81, 0.14f));
    Synth::MixInto(out, Tone(ring, 93, 0.1f));
    Synth::MixInto(out, Tone(chime, 88, 0.4f), At(0.15f));
    Synth::MixInto(out, Tone(ring, 100, 0.3f), At(0.15f));
    return Leveled(std::move(out), 0.5f);
}

// A sweep up and a sparkle: the boost begins.
std::vector<float> BoostStart() {
    std::vector<float> out;
    const Instrument sweep = Voice(Wave::Triangle, 0.4f, {0.02f, 0.1f, 0.8f, 0.05f});
    // The sweep climbs two octaves in 0.5 s, and the bell run starts at 0.5 s, so the sparkle
    // takes over as the sweep's time ends.
    Synth::MixInto(out, Synth::Tone(sweep, 300, 0.5f, 1200));
    Synth::MixInto(out, Synth::Noise(0.5f, {0.4f, 0.05f, 0.7f, 0.05f}, 0.08f, 1.f, 17));
    const Instrument bell = Voice(Wave::Sine, 0.45f, {0.002f, 0.15f, 0.2f, 0.15f});
    const std::array<int, 4> run = {84, 88, 91, 96};
    for (std::size_t i = 0; i < run.size(); ++i)
        Synth::MixInto(out, Tone(bell, static_cast<float>(run[i]), 0.08f), At(0.5f + 0.07f * static_cast<float>(i)));
    return Leveled(std::move(out), 0.6f);
}

// A hand bell shaken three times: two struck partials a fifth apart with a faint inharmonic
// shimmer, each stroke ringing into the next.
std::vector<float> SchoolBell() {
    const Instrument strike = Voice(Wave::Sine, 0.5f, {0.002f, 0.45f, 0.f, 0.2f});
    const Instrument fifth = Voice(Wave::Sine, 0.25f, {0.002f, 0.35f, 0.f, 0.15f});
    const Instrument shimmer = Voice(Wave::Triangle, 0.08f, {0.001f, 0.12f, 0.f, 0.05f});
    std::vector<float> out;
    for (int i = 0; i < 3; ++i) {
        // Strokes fall at 0, 0.32 and 0.64 s. The strike lasts 0.5 s, longer than that spacing,
        // which is what makes the strokes overlap.
        const std::size_t at = At(0.32f * static_cast<float>(i));
        Synth::MixInto(out, Tone(strike, 88, 0.5f), at);
        Synth::MixInto(out, Tone(fifth, 95, 0.4f), at);
        // Given in hertz because it is meant to miss the scale: about 2.8 times the strike's 1319
        // Hz, so not a whole multiple of it.
        Synth::MixInto(out, Synth::Tone(shimmer, 3720, 0.1f), at);
    }
    return Leveled(std::move(out), 0.55f);
}

}  // namespace

// Reads a capital letter, an optional # or b, then an octave that may be negative, and returns a
// MIDI number or -1. "F#5" gives 12 * (5 + 1) + 5 + 1 = 78, and "A4" gives 69.
int Pitch(std::string_view name) {
    if (name.size() < 2) return -1;
    // Semitones above C, because octave numbers change at C and not at A.
    constexpr std::array<int, 7> kSemitone = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kSemitone[static_cast<std::size_t>(letter - 'A')];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // Stops names with no octave, such as "C#", before the next character is read. The same test
    // after the minus sign stops "C-".
    if (i >= name.size()) return -1;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size()) return -1;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative) octave = -octave;
    // Octave -1 starts at MIDI 0, hence the + 1. An accidental may cross the octave: "Cb4" gives
    // 59, the same as "B3".
    const int midi = 12 * (octave + 1) + semitone;
    // The range is checked after the accidental, so "G9" (127) passes while "G#9" (128) and "Cb-1"
    // (-1) do not.
    return midi >= 0 && midi < 128 ? midi : -1;
}

// Turns a score line into notes with their lengths in beats. Rests are kept as kRest entries since
// they take up time, but a bad token leaves no gap: in "C5 X9 E5" the E5 starts on beat 1.
std::vector<engine::Note> Notes(std::string_view line) {
    std::vector<engine::Note> out;
    Tokens(line, [&](std::string_view token) {
        std::string_view head;
        float beats = 1;
        if (!Split(token, head, beats)) return;
        const int pitch = PitchOrNumber(head);
        if (pitch == -2) return;
        out.push_back({pitch, beats});
    });
    return out;
}

// Reads tokens such as "C4+E4+G4:4". Pitches go through Pitch alone, so the MIDI numbers that
// Notes accepts are not read here.
std::vector<engine::Chord> Chords(std::string_view line) {
    std::vector<engine::Chord> out;
    Tokens(line, [&](std::string_view token) {
        std::string_view head;
        float beats = 1;
        if (!Split(token, head, beats)) return;
        engine::Chord chord;
        chord.beats = beats;
        // A rest skips the name loop and is stored with no pitches, which holds its beats open.
        if (head != "r" && head != "-") {
            std::size_t start = 0;
            // The <= lets a trailing plus through: after "C4+" start equals the size, substr gives
            // an empty name, and Pitch refuses it.
            while (start <= head.size()) {
                const std::size_t plus = head.find('+', start);
                const std::string_view name = head.substr(start, plus == std::string_view::npos ? head.npos : plus - start);
                if (const int p = Pitch(name); p >= 0) chord.pitches.push_back(p);
                if (plus == std::string_view::npos) break;
                start = plus + 1;
            }
            // Names that do not parse are left out one by one, so "C4+X+G4" still gives 60 and 67.
            // With none left the token is dropped, or a misspelt chord would pass for a rest.
            if (chord.pitches.empty()) return;
        }
        out.push_back(std::move(chord));
    });
    return out;
}

// Reads k, s and h as kick, snare and hat, and "-" or "r" as a silent step. An unknown letter is
// dropped along with its beats, so the later hits move forward.
std::vector<engine::Hit> Beat(std::string_view line) {
    std::vector<engine::Hit> out;
    Tokens(line, [&](std::string_view token) {
        std::string_view head;
        float beats = 1;
        if (!Split(token, head, beats)) return;
        engine::Drum drum;
        if (head == "k") drum = engine::Drum::Kick;
        else if (head == "s") drum = engine::Drum::Snare;
        else if (head == "h") drum = engine::Drum::Hat;
        else if (head == "-" || head == "r") drum = engine::Drum::None;
        else return;
        out.push_back({drum, beats});
    });
    return out;
}

// Has to agree with Music and Render about which ids are music. A new tune needs adding in all
// three, or its samples will play at the wrong speed and pitch.
int SampleRate(SoundId id) {
    const bool music = id == SoundId::MenuMusic || id == SoundId::GameMusic || id == SoundId::BoostMusic;
    return music ? kMusicRate : kRate;
}

// Sets up a tune without stepping it, so a caller can spread the work over several Step calls. Any
// id that is not music gives a null pointer.
std::unique_ptr<engine::MelodyMix> Music(SoundId id) {
    std::vector<Melody> parts;
    switch (id) {
        case SoundId::MenuMusic: parts = MenuMusic(); break;
        case SoundId::GameMusic: parts = GameMusic(); break;
        case SoundId::BoostMusic: parts = BoostMusic(); break;
        default: return nullptr;
    }
    return std::make_unique<engine::MelodyMix>(std::move(parts), kMusicPeak, kMusicRate);
}

std::vector<float> Render(SoundId id) {
    switch (id) {
        case SoundId::MenuMusic:
        case SoundId::GameMusic:
        case SoundId::BoostMusic: {
            // Never null here, because Music handles the same three ids that lead to this case.
            std::unique_ptr<engine::MelodyMix> music = Music(id);
            // Step is given the largest possible budget and called until it reports the mix is
            // finished; only then are the samples taken.
            while (!music->Step(std::numeric_limits<std::size_t>::max())) {
            }
            return music->Take();
        }
        case SoundId::BeamHum: return BeamHum();
        case SoundId::HeartPickup: return HeartPickup();
        case SoundId::SuperHeart: return SuperHeart();
        case SoundId::CharmWin: return CharmWin();
        case SoundId::ContestTap: return ContestTap();
        case SoundId::Loss: return Loss();
        case SoundId::ButtonClick: return ButtonClick();
        case SoundId::TimeUp: return TimeUp();
        case SoundId::Fireworks: return Fireworks();
        case SoundId::Victory: return Victory();
        case SoundId::GameOver: return GameOver();
        case SoundId::Rescue: return Rescue();
        case SoundId::BoostStart: return BoostStart();
        case SoundId::SchoolBell: return SchoolBell();
    }
    // Reached only by a value with no case above, which gets an empty buffer. With no default in
    // the switch, compilers that check enum switches can warn about an id left out.
    return {};
}

}  // namespace game::recipes
