#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw };

// Gain over one note: up to 1 over `attack`, down to `sustain` over `decay`, held while the note is
// held, then down to silence over `release`. Times in seconds; a note always starts and ends silent
// unless attack or release is zero.
struct Envelope {
    constexpr Envelope(float attack_ = 0.005f, float decay_ = 0.08f, float sustain_ = 0.7f, float release_ = 0.08f)
        : attack(attack_), decay(decay_), sustain(sustain_), release(release_) {}
    float attack, decay, sustain, release;
    // The gain `t` seconds into a note held for `held` seconds.
    float Gain(float t, float held) const;
};

// How a line of notes sounds. The constructor covers the usual choices; set the rest by name.
struct Instrument {
    constexpr Instrument(Wave wave_ = Wave::Sine, float volume_ = 0.3f, Envelope envelope_ = {})
        : wave(wave_), envelope(envelope_), volume(volume_) {}
    Wave wave;
    Envelope envelope;
    float volume;
    float duty = 0.5f;            // square: the high part of a cycle
    float legato = 0.9f;          // the part of a step a note is held before it releases
    float vibratoHz = 0;          // pitch wobble; 0 for none
    float vibratoSemitones = 0;
};

constexpr int kRest = -1;
struct Note {
    int pitch = kRest;  // a MIDI note number (60 = middle C, 69 = A 440 Hz), or kRest
    float beats = 1;
};
struct Chord {
    std::vector<int> pitches;  // empty: a rest
    float beats = 1;
};
enum class Drum { None, Kick, Snare, Hat };
struct Hit {
    Drum drum = Drum::None;  // None: a rest
    float beats = 1;
};

// A tune: a lead line with an optional bass line, chords and drums, each with its own sound. The clip
// is as long as the longest line; shorter lines repeat to fill it, so a one-bar bass can run under a
// four-bar lead. A looping melody wraps the tails of its last notes to the start, so it loops cleanly.
struct Melody {
    float tempo = 120;  // beats per minute
    Instrument lead;
    std::vector<Note> notes;
    Instrument bassInstrument{Wave::Triangle, 0.35f};
    std::vector<Note> bass;
    Instrument chordInstrument{Wave::Square, 0.08f};
    std::vector<Chord> chords;
    float drumVolume = 0.4f;
    std::vector<Hit> drums;
    bool loop = true;

    float beats() const;    // of the longest line
    float seconds() const;  // of the loop; a non-looping clip also carries its last tails
    std::vector<float> Render(int sampleRate = 44100) const;
};

// Melodies that sound together, made a slice at a time so that long music can be spread over
// frames: each part as Melody::Render makes it, the parts added, and the sum scaled so its loudest
// sample is `peak` (0 leaves the level alone). Slicing changes nothing: whatever the budgets, the
// samples are those of one whole run.
class MelodyMix {
public:
    explicit MelodyMix(std::vector<Melody> parts, float peak = 0, int sampleRate = 44100);
    MelodyMix(const MelodyMix&) = delete;  // its voices point into its own parts
    MelodyMix& operator=(const MelodyMix&) = delete;
    // Makes notes until about `budget` samples are made (at least one note); true once whole.
    bool Step(std::size_t budget);
    bool done() const { return done_; }
    int sampleRate() const { return sampleRate_; }
    std::vector<float> Take();  // the mix, once done; empty before

private:
    struct Voice {
        const Instrument* instrument;  // null for a drum hit
        float hz = 0, held = 0;
        Drum drum = Drum::None;
        std::size_t offset = 0;
    };
    void BeginPart();
    void EndPart();
    std::vector<Melody> parts_;
    float peak_;
    int sampleRate_;
    std::size_t part_ = 0;
    bool started_ = false, done_ = false;
    std::vector<Voice> voices_;  // of the part being made, in the order Melody::Render places them
    std::size_t next_ = 0;
    std::vector<float> partOut_, mix_;
};

// Generated sounds as mono samples in [-1, 1], and helpers to combine them into clips.
class Synth {
public:
    static constexpr int kSampleRate = 44100;

    static float MidiToHz(float note);
    // A tone held for `seconds`, followed by the envelope's release. With endHz > 0 the pitch glides
    // from startHz to endHz over the hold, evenly in pitch (as the ear hears it).
    static std::vector<float> Tone(const Instrument& instrument, float startHz, float seconds, float endHz = 0,
                                   int sampleRate = kSampleRate);
    // White noise through a low-pass: brightness 1 hisses, toward 0 it rumbles at the same loudness.
    // The same seed gives the same burst, and the game's random sequence is left alone.
    static std::vector<float> Noise(float seconds, const Envelope& envelope, float volume, float brightness = 1,
                                    uint32_t seed = 1, int sampleRate = kSampleRate);
    static std::vector<float> DrumHit(Drum drum, float volume, int sampleRate = kSampleRate);
    static std::vector<float> Silence(float seconds, int sampleRate = kSampleRate);

    // Adds src x gain into dst from `offset` on, growing dst to fit.
    static void MixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t offset = 0, float gain = 1);
    // As MixInto, but what runs past the end of dst wraps to its start (for loops); dst keeps its size.
    static void MixWrapped(std::vector<float>& dst, const std::vector<float>& src, std::size_t offset, float gain = 1);
    // src after dst, with `gapSeconds` of silence between.
    static void Append(std::vector<float>& dst, const std::vector<float>& src, float gapSeconds = 0,
                       int sampleRate = kSampleRate);
    static float Peak(const std::vector<float>& samples);
    // Scales so the loudest sample is `peak`; silence stays silence.
    static void Normalize(std::vector<float>& samples, float peak = 0.9f);
    static void Clamp(std::vector<float>& samples);
    static std::shared_ptr<AudioClip> MakeClip(std::string name, std::vector<float> samples,
                                               int sampleRate = kSampleRate);
    // The clip `name` made from a mix a slice at a time, for AudioClip::Later.
    static std::shared_ptr<ClipMaker> MakeClipLater(std::string name, std::unique_ptr<MelodyMix> mix);
};

}  // namespace engine
