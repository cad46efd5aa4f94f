#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"

namespace engine {

// Mono PCM samples in [-1, 1].
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float length() const { return samples.empty() ? 0.f : static_cast<float>(samples.size()) / sampleRate; }
};

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;
    bool mute = false;

    void Play();     // from the start
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    float time() const;  // seconds into the clip

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<AudioSource*>& all();

private:
    friend class Mixer;
    bool playing_ = false;
    bool paused_ = false;
    double cursor_ = 0;  // samples
    static inline std::vector<AudioSource*> sources_;
};

class AudioListener {
public:
    static inline float volume = 1;
    static inline bool pause = false;  // the platform pauses game audio when the window loses focus
};

// Mixes every playing source; the platform's audio callback pulls from it, headless runs advance it.
class Mixer {
public:
    static void Mix(float* out, int frames, int sampleRate);
    static void Advance(float seconds);  // moves cursors without producing sound (headless)
};

}  // namespace engine
