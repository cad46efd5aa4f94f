/*
 * Makes sounds sample by sample and assembles them into music. An oscillator scaled by an envelope
 * gives tones, and filtered noise from a fixed seed gives the hiss of drums. MelodyMix takes its
 * parts one after another: BeginPart turns a part's lines into voices with sample offsets, Step
 * renders them into the part's buffer within a budget, and EndPart adds that buffer to the mix.
 * Melody::Render runs this path to its end, while MixClipMaker passes the steps on and turns the
 * result into a clip. Take gives samples only once Step has returned true.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

std::size_t SampleCount(double seconds, int sampleRate) {
    // The negated comparison also catches NaN, for which seconds > 0 is false.
    if (!(seconds > 0) || sampleRate <= 0) return 0;
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

// Smooths the jump of a square or saw edge over one sample, so high notes do not alias into hiss.
float PolyBlep(float t, float dt) {
    if (dt <= 0) return 0;
    // Just after the edge the correction rises from -1 to 0, and just before it from 0 to 1;
    // elsewhere it is 0. Half a sample after the edge it is 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float Frac(float x) { return x - std::floor(x); }

// One sample of a wave at `phase` (0..1), advancing by `dt` cycles per sample. Every wave starts at 0.
float Oscillate(Wave wave, float phase, float dt, float duty) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: {
            const float d = std::clamp(duty, 0.01f, 0.99f);
            float v = phase < d ? 1.f : -1.f;
            // The rising edge is at phase 0, where 1 plus a correction of -1 gives 0. The falling
            // edge is at d, so the next line shifts the phase to bring d to 0 and subtracts, as
            // that jump goes the other way.
            v += PolyBlep(phase, dt);
            v -= PolyBlep(Frac(phase + 1 - d), dt);
            return v;
        }
        case Wave::Triangle:
            if (phase < 0.25f) return 4 * phase;
            if (phase < 0.75f) return 2 - 4 * phase;
            return 4 * phase - 4;
        case Wave::Saw: {
            // The shift puts the jump at phase 0.5; at phase 0, t is 0.5 and the value is 2 * 0.5
            // - 1 = 0.
            const float t = Frac(phase + 0.5f);
            return 2 * t - 1 - PolyBlep(t, dt);
        }
    }
    return 0;
}

// A small xorshift, local so generated sounds never move the game's seeded random sequence.
struct NoiseSource {
    uint32_t state;
    // Shifts and xors of 0 stay 0 for ever, so a zero seed is replaced.
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// Negative lengths count as 0, as they do when BeginPart walks the line, so totals and positions
// agree.
float LineBeats(const auto& line) {
    float total = 0;
    for (const auto& step : line) total += std::max(0.f, step.beats);
    return total;
}

}  // namespace

float Envelope::Gain(float t, float held) const {
    if (t < 0) return 0;
    auto level = [this](float u) {
        if (u < attack) return u / attack;  // attack > 0 here
        u -= attack;
        if (u < decay) return 1 + (sustain - 1) * (u / decay);
        return sustain;
    };
    if (t < held) return level(t);
    if (release <= 0) return 0;
    const float r = (t - held) / release;
    // The release starts from the level reached when the note is let go, so a short note does not
    // jump. With the default envelope and a hold of 0.05 s that level is 1 - 0.3 * 0.045 / 0.08,
    // about 0.83; 0.04 s later r is 0.5 and the gain about 0.42.
    return r >= 1 ? 0.f : level(std::max(0.f, held)) * (1 - r);
}

float Synth::MidiToHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

std::vector<float> Synth::Tone(const Instrument& instrument, float startHz, float seconds, float endHz, int sampleRate) {
    const std::size_t hold = SampleCount(seconds, sampleRate);
    const std::size_t total = hold + SampleCount(instrument.envelope.release, sampleRate);
    std::vector<float> out(total);
    // A pitch that is not above 0 still gives a buffer of the full length, filled with silence.
    if (total == 0 || !(startHz > 0)) return out;
    const float sr = static_cast<float>(sampleRate);
    const bool sweep = endHz > 0 && endHz != startHz && seconds > 0;
    const float ratio = sweep ? endHz / startHz : 1.f;
    const bool vibrato = instrument.vibratoHz > 0 && instrument.vibratoSemitones != 0;
    float phase = 0;
    for (std::size_t i = 0; i < total; ++i) {
        const float t = static_cast<float>(i) / sr;
        // Equal times multiply the pitch by equal factors: from 150 to 45 Hz the half-way pitch is
        // 150 * sqrt(0.3), about 82 Hz, not 97.5. The cap at 1 holds the end pitch through the
        // release.
        float hz = sweep ? startHz * std::pow(ratio, std::min(t / seconds, 1.f)) : startHz;
        if (vibrato) hz *= std::exp2(instrument.vibratoSemitones / 12.f * std::sin(kTwoPi * instrument.vibratoHz * t));
        // Half a cycle per sample is the highest pitch the sample rate can carry. The cap also
        // keeps the two windows of PolyBlep from overlapping.
        const float dt = std::min(hz / sr, 0.5f);
        out[i] = instrument.volume * instrument.envelope.Gain(t, seconds) *
                 Oscillate(instrument.wave, phase, dt, instrument.duty);
        // The phase is accumulated, not computed from t, so a changing pitch bends the wave
        // without jumps.
        phase = Frac(phase + dt);
    }
    return out;
}

std::vector<float> Synth::Noise(float seconds, const Envelope& envelope, float volume, float brightness, uint32_t seed,
                                int sampleRate) {
    const std::size_t total = SampleCount(seconds, sampleRate) + SampleCount(envelope.release, sampleRate);
    std::vector<float> out(total);
    NoiseSource noise(seed);
    const float a = std::clamp(brightness, 0.01f, 1.f);
    // A one-pole low-pass keeps a/(2-a) of white noise's power; make that back up.
    const float makeUp = std::sqrt((2 - a) / a);
    float y = 0;
    for (std::size_t i = 0; i < total; ++i) {
        y += a * (noise.Next() - y);
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // At brightness 0.01 the make-up factor is sqrt(199), about 14, so single samples can pass
        // 1 and need the clamp.
        out[i] = std::clamp(volume * envelope.Gain(t, seconds) * y * makeUp, -1.f, 1.f);
    }
    return out;
}

std::vector<float> Synth::DrumHit(Drum drum, float volume, int sampleRate) {
    switch (drum) {
        case Drum::Kick: {
            // A sine that drops fast in pitch reads as a kick.
            const Instrument body(Wave::Sine, volume, {0.001f, 0.12f, 0.f, 0.02f});
            return Tone(body, 150, 0.14f, 45, sampleRate);
        }
        case Drum::Snare: {
            // The fixed seed makes each snare use the same noise. With releases the noise lasts
            // 0.15 s and the tone 0.09 s, so mixing the tone in does not lengthen the hit.
            auto hit = Noise(0.12f, {0.001f, 0.1f, 0.f, 0.03f}, volume * 0.7f, 0.6f, 7, sampleRate);
            const Instrument tone(Wave::Triangle, volume * 0.5f, {0.001f, 0.06f, 0.f, 0.02f});
            MixInto(hit, Tone(tone, 190, 0.07f, 0, sampleRate));
            return hit;
        }
        case Drum::Hat: return Noise(0.03f, {0.001f, 0.03f, 0.f, 0.02f}, volume * 0.5f, 1.f, 11, sampleRate);
        case Drum::None: break;
    }
    return {};
}

std::vector<float> Synth::Silence(float seconds, int sampleRate) {
    return std::vector<float>(SampleCount(seconds, sampleRate));
}

void Synth::MixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t offset, float gain) {
    // Without this return an empty src would still grow dst to offset.
    if (src.empty()) return;
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size());
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

void Synth::MixWrapped(std::vector<float>& dst, const std::vector<float>& src, std::size_t offset, float gain) {
    const std::size_t n = dst.size();
    if (n == 0) return;
    // With 100 samples in dst and 20 in src at offset 90, ten land on 90 to 99 and ten on 0 to 9.
    // A src longer than dst wraps more than once.
    for (std::size_t i = 0; i < src.size(); ++i) dst[(offset + i) % n] += gain * src[i];
}

void Synth::Append(std::vector<float>& dst, const std::vector<float>& src, float gapSeconds, int sampleRate) {
    dst.resize(dst.size() + SampleCount(gapSeconds, sampleRate));
    dst.insert(dst.end(), src.begin(), src.end());
}

float Synth::Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

void Synth::Normalize(std::vector<float>& samples, float peak) {
    const float current = Peak(samples);
    if (current <= 0) return;
    const float scale = peak / current;
    for (float& s : samples) s *= scale;
}

void Synth::Clamp(std::vector<float>& samples) {
    for (float& s : samples) s = std::clamp(s, -1.f, 1.f);
}

std::shared_ptr<AudioClip> Synth::MakeClip(std::string name, std::vector<float> samples, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate > 0 ? sampleRate : kSampleRate;
    clip->SetSamples(samples);
    return clip;
}

namespace {

class MixClipMaker : public ClipMaker {
public:
    MixClipMaker(std::string name, std::unique_ptr<MelodyMix> mix) : name_(std::move(name)), mix_(std::move(mix)) {}
    bool Step(std::size_t budget) override { return !mix_ || mix_->Step(budget); }
    std::shared_ptr<AudioClip> Take() override {
        // Asking too early gives null and leaves the mix intact. After the reset below, Step
        // returns true and Take gives null.
        if (!mix_ || !mix_->done()) return nullptr;
        auto clip = Synth::MakeClip(std::move(name_), mix_->Take(), mix_->sampleRate());
        mix_.reset();
        return clip;
    }

private:
    std::string name_;
    std::unique_ptr<MelodyMix> mix_;
};

}  // namespace

std::shared_ptr<ClipMaker> Synth::MakeClipLater(std::string name, std::unique_ptr<MelodyMix> mix) {
    return std::make_shared<MixClipMaker>(std::move(name), std::move(mix));
}

float Melody::beats() const {
    return std::max({LineBeats(notes), LineBeats(bass), LineBeats(chords), LineBeats(drums)});
}

float Melody::seconds() const { return tempo > 0 ? beats() * 60.f / tempo : 0.f; }

std::vector<float> Melody::Render(int sampleRate) const {
    MelodyMix mix({*this}, 0, sampleRate);
    while (!mix.Step(std::numeric_limits<std::size_t>::max())) {
    }
    return mix.Take();
}

MelodyMix::MelodyMix(std::vector<Melody> parts, float peak, int sampleRate)
    : parts_(std::move(parts)), peak_(peak), sampleRate_(sampleRate) {}

// Lists the part's notes, hits and chord tones with where they start; the samples come later.
void MelodyMix::BeginPart() {
    started_ = true;
    voices_.clear();
    next_ = 0;
    partOut_.clear();
    const Melody& m = parts_[part_];
    const float length = m.beats();
    // Returning here leaves voices_ and partOut_ empty, so Step goes straight on to EndPart and
    // the part adds nothing.
    if (length <= 0 || m.tempo <= 0 || sampleRate_ <= 0) return;
    const double secondsPerBeat = 60.0 / m.tempo;
    partOut_.assign(SampleCount(length * secondsPerBeat, sampleRate_), 0.f);
    // Start positions come from the beat count, not from summed sample lengths, so nothing drifts.
    auto offset = [&](double beat) {
        // At tempo 120 and 44,100 Hz, beat 3 starts at sample 3 * 0.5 * 44,100 = 66,150.
        return static_cast<std::size_t>(std::llround(beat * secondsPerBeat * sampleRate_));
    };
    // Walks a line, repeating it until the longest line is filled, and calls `sound` for each step.
    auto walk = [&](const auto& line, auto sound) {
        const float lineBeats = LineBeats(line);
        // A line without length would never advance repeatStart, and the loop below would not end.
        if (lineBeats <= 0) return;
        for (double repeatStart = 0; repeatStart < length - 1e-4; repeatStart += lineBeats) {
            double beat = repeatStart;
            for (const auto& step : line) {
                // The small margin absorbs rounding in the summed beats, so no extra step starts
                // at the very end. A step that starts before the end keeps its full length; Step
                // wraps its tail or lets it lengthen the part, depending on m.loop.
                if (beat >= length - 1e-4) break;
                if (step.beats > 0) sound(step, beat, step.beats * secondsPerBeat);
                beat += std::max(0.f, step.beats);
            }
        }
    };
    auto tone = [&](const Instrument& instrument, int pitch, double beat, double stepSeconds) {
        const float held = static_cast<float>(stepSeconds) * std::clamp(instrument.legato, 0.f, 1.f);
        // The voice keeps a pointer into parts_, so parts_ must not change while voices_ is in
        // use.
        voices_.push_back({&instrument, Synth::MidiToHz(static_cast<float>(pitch)), held, Drum::None, offset(beat)});
    };
    auto noteLine = [&](const Instrument& instrument) {
        return [&instrument, &tone](const Note& note, double beat, double stepSeconds) {
            if (note.pitch >= 0) tone(instrument, note.pitch, beat, stepSeconds);
        };
    };
    walk(m.notes, noteLine(m.lead));
    walk(m.bass, noteLine(m.bassInstrument));
    walk(m.chords, [&](const Chord& chord, double beat, double stepSeconds) {
        for (int pitch : chord.pitches)
            if (pitch >= 0) tone(m.chordInstrument, pitch, beat, stepSeconds);
    });
    walk(m.drums, [&](const Hit& hit, double beat, double) {
        if (hit.drum != Drum::None) voices_.push_back({nullptr, 0, 0, hit.drum, offset(beat)});
    });
}

// The part is whole: clamped, as a lone melody is, and added to the mix.
void MelodyMix::EndPart() {
    Synth::Clamp(partOut_);
    // Each part is added from sample 0, so the parts start together and the mix becomes as long as
    // the longest.
    Synth::MixInto(mix_, partOut_);
    partOut_ = {};
    voices_ = {};
    next_ = 0;
    started_ = false;
    ++part_;
}

bool MelodyMix::Step(std::size_t budget) {
    std::size_t spent = 0;
    // Testing spent == 0 makes progress certain even with a budget of 0. With a budget of 10,000
    // and kicks of 7,056 samples, two are made in a step: 7,057 is below the budget, 14,114 is
    // not.
    while (!done_ && (spent == 0 || spent < budget)) {
        if (part_ < parts_.size()) {
            if (!started_) BeginPart();
            if (next_ < voices_.size()) {
                const Melody& m = parts_[part_];
                const Voice& v = voices_[next_++];
                const std::vector<float> sound = v.instrument ? Synth::Tone(*v.instrument, v.hz, v.held, 0, sampleRate_)
                                                              : Synth::DrumHit(v.drum, m.drumVolume, sampleRate_);
                if (m.loop) Synth::MixWrapped(partOut_, sound, v.offset);
                else Synth::MixInto(partOut_, sound, v.offset);
                spent += sound.size() + 1;
                continue;
            }
            spent += partOut_.size() + 1;
            EndPart();
        }
        // The last part's end is the mix's, in the same step.
        if (part_ == parts_.size()) {
            // Scaling has to wait for the sum of all parts, since only then is the loudest sample
            // known.
            if (peak_ > 0) Synth::Normalize(mix_, peak_);
            done_ = true;
        }
    }
    return done_;
}

std::vector<float> MelodyMix::Take() { return done_ ? std::move(mix_) : std::vector<float>{}; }

}  // namespace engine
