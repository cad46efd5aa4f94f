#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/object/GameObject.h"

namespace engine {

namespace {

class WholeMaker : public ClipMaker {
public:
    explicit WholeMaker(std::function<std::shared_ptr<AudioClip>()> make) : make_(std::move(make)) {}
    bool Step(std::size_t) override {
        if (make_) {
            made_ = make_();
            make_ = nullptr;
        }
        return true;
    }
    std::shared_ptr<AudioClip> Take() override { return std::move(made_); }

private:
    std::function<std::shared_ptr<AudioClip>()> make_;
    std::shared_ptr<AudioClip> made_;
};

}  // namespace

std::shared_ptr<ClipMaker> ClipMaker::Whole(std::function<std::shared_ptr<AudioClip>()> make) {
    return std::make_shared<WholeMaker>(std::move(make));
}

std::shared_ptr<AudioClip> ClipMaker::Run() {
    while (!Step(std::numeric_limits<std::size_t>::max())) {
    }
    return Take();
}

std::shared_ptr<AudioClip> AudioClip::Later(std::string name, std::function<std::shared_ptr<AudioClip>()> make) {
    return Later(std::move(name), ClipMaker::Whole(std::move(make)));
}

std::shared_ptr<AudioClip> AudioClip::Later(std::string name, std::shared_ptr<ClipMaker> maker) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    if (!maker) return clip;
    clip->maker_ = std::move(maker);
    making_.push_back(clip);
    // Slices run while the queue holds clips; the first one waits a drain more, as a scene built
    // before its first frame would otherwise begin in that frame's drain.
    if (!sliceQueued_) {
        sliceQueued_ = true;
        MainThread::Post([] { MainThread::Post(MakeSlice); });
    }
    return clip;
}

void AudioClip::MakeSlice() {
    while (!making_.empty()) {
        std::shared_ptr<AudioClip> clip = making_.front().lock();
        if (!clip || !clip->pending()) {
            making_.erase(making_.begin());  // dropped, or finished by someone who needed it now
            continue;
        }
        if (clip->maker_->Step(kSliceBudget)) {
            clip->Adopt();
            making_.erase(making_.begin());
        }
        break;
    }
    sliceQueued_ = !making_.empty();
    if (sliceQueued_) MainThread::Post(MakeSlice);
}

void AudioClip::SetSamples(const std::vector<float>& samples) {
    pcm.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(std::lround(samples[i] * kScale), -32767l, 32767l));
}

std::vector<float> AudioClip::Samples() const {
    std::vector<float> out(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / kScale;
    return out;
}

void AudioClip::Adopt() {
    std::shared_ptr<ClipMaker> maker = std::move(maker_);
    maker_ = nullptr;
    std::shared_ptr<AudioClip> made = maker->Take();
    if (!made) return;  // nothing made: an empty clip, which sources treat as finished
    pcm = std::move(made->pcm);
    sampleRate = made->sampleRate;
}

void AudioClip::Finish() {
    if (!maker_) return;
    while (!maker_->Step(std::numeric_limits<std::size_t>::max())) {
    }
    Adopt();  // it leaves the queue at the next slice
}

AudioSource::AudioSource() {
    receivesFrameCalls_ = false;  // the mixer drives it; it needs no Update
    sources_.push_back(this);
}

AudioSource::~AudioSource() { std::erase(sources_, this); }

const std::vector<AudioSource*>& AudioSource::all() { return sources_; }

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) {
        if (!warned_)
            Debug::LogWarning("AudioSource on '" + gameObject().name +
                              (clip ? "' is disabled or inactive; Play ignored" : "' has no clip; Play ignored"));
        warned_ = true;
        return;
    }
    playing_ = true;
    paused_ = false;
    cursor_ = 0;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    cursor_ = 0;
}

bool AudioSource::isPlaying() const { return playing_ && !paused_; }

float AudioSource::time() const {
    if (!clip || clip->sampleRate <= 0) return 0;
    return static_cast<float>(cursor_ / clip->sampleRate);
}

void AudioSource::OnEnable() {
    if (awakePlayed_) return;
    awakePlayed_ = true;
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

namespace {

// Moves a cursor by `step` samples over a clip of `n` samples; false once a one-shot has run out.
bool MoveCursor(double& cursor, double step, std::size_t n, bool loop) {
    cursor += step;
    if (cursor < static_cast<double>(n)) return true;
    if (!loop) return false;
    cursor = std::fmod(cursor, static_cast<double>(n));
    return true;
}

// Adds the clip into out from the cursor on; false if it reached its end without looping.
bool MixVoice(float* out, int frames, const AudioClip& clip, double& cursor, double step, float gain, bool loop) {
    const std::vector<int16_t>& s = clip.pcm;
    const std::size_t n = s.size();
    gain /= AudioClip::kScale;
    if (gain == 0) return MoveCursor(cursor, step * frames, n, loop);
    for (int i = 0; i < frames; ++i) {
        if (cursor >= static_cast<double>(n)) {
            if (!loop) return false;
            cursor = std::fmod(cursor, static_cast<double>(n));
        }
        const auto i0 = static_cast<std::size_t>(cursor);
        const float frac = static_cast<float>(cursor - static_cast<double>(i0));
        // Past the last sample a loop blends into its first; a one-shot fades into silence.
        const float here = s[i0];
        const float next = i0 + 1 < n ? s[i0 + 1] : (loop ? s[0] : 0.f);
        out[i] += gain * (here + (next - here) * frac);
        cursor += step;
    }
    if (cursor < static_cast<double>(n)) return true;
    if (!loop) return false;
    cursor = std::fmod(cursor, static_cast<double>(n));
    return true;
}

bool Playable(const AudioSource& src) {
    return src.clip && !src.clip->pcm.empty() && src.clip->sampleRate > 0;
}

// A clip still to be made holds its sources at the start, playing.
bool Waiting(const AudioSource& src) { return src.clip && src.clip->pending(); }

}  // namespace

void Mixer::Mix(float* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    std::fill(out, out + frames, 0.f);
    if (AudioListener::pause || sampleRate <= 0) return;
    const float master = std::clamp(AudioListener::volume, 0.f, 1.f);
    for (AudioSource* src : AudioSource::sources_) {
        if (!src->playing_ || src->paused_ || Waiting(*src)) continue;
        if (!Playable(*src)) {
            src->Stop();  // an empty clip ends at once, as its length is zero
            continue;
        }
        const AudioClip& clip = *src->clip;
        const float gain = src->mute ? 0.f : std::clamp(src->volume, 0.f, 1.f) * master;
        const double step = static_cast<double>(clip.sampleRate) / sampleRate;
        if (!MixVoice(out, frames, clip, src->cursor_, step, gain, src->loop)) src->Stop();
    }
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void Mixer::Advance(float seconds) {
    if (AudioListener::pause || !(seconds > 0)) return;
    for (AudioSource* src : AudioSource::sources_) {
        if (!src->playing_ || src->paused_ || Waiting(*src)) continue;
        if (!Playable(*src)) {
            src->Stop();
            continue;
        }
        const AudioClip& clip = *src->clip;
        if (!MoveCursor(src->cursor_, static_cast<double>(seconds) * clip.sampleRate, clip.pcm.size(), src->loop))
            src->Stop();
    }
}

}  // namespace engine
