#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"

namespace engine {

class ClipMaker;

// Mono 16-bit PCM: a sample s stands for s / 32768, so levels that are halves, quarters... of full
// scale are held exactly; +1 is just short (32767). Half the memory of float samples.
struct AudioClip {
    static constexpr float kScale = 32768.f;
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> pcm;
    float length() const { return pcm.empty() ? 0.f : static_cast<float>(pcm.size()) / sampleRate; }
    // From and to levels in [-1, 1]; levels outside are clamped.
    void SetSamples(const std::vector<float>& samples);
    std::vector<float> Samples() const;

    // A slow clip (synthesised music) need not hold up any frame: Later returns it at once with no
    // samples and makes it from the main-thread queue a slice at a time, one slice of kSliceBudget
    // per frame for all such clips together, in the order they were asked for, starting two drains
    // on (so a scene built before its first frame shows that frame first). Sources may Play it
    // meanwhile; they wait at its start, and isPlaying is true. Finish makes the rest at once (for
    // whoever needs the samples now); a finished clip leaves the queue.
    static std::shared_ptr<AudioClip> Later(std::string name, std::shared_ptr<ClipMaker> maker);
    static std::shared_ptr<AudioClip> Later(std::string name, std::function<std::shared_ptr<AudioClip>()> make);
    // Work units (samples synthesised) per frame: a few milliseconds of synthesis on a desktop.
    static constexpr std::size_t kSliceBudget = 1u << 16;
    bool pending() const { return static_cast<bool>(maker_); }
    void Finish();

private:
    void Adopt();  // takes what the whole maker made
    static void MakeSlice();
    std::shared_ptr<ClipMaker> maker_;
    static inline std::vector<std::weak_ptr<AudioClip>> making_;  // pending clips, oldest first
    static inline bool sliceQueued_ = false;
};

// Makes a clip a slice at a time. Step does about `budget` units of work (samples made; at least
// one unit, so every call moves on) and says whether the clip is whole; Take then gives it, once
// (null when nothing could be made).
class ClipMaker {
public:
    virtual ~ClipMaker() = default;
    virtual bool Step(std::size_t budget) = 0;
    virtual std::shared_ptr<AudioClip> Take() = 0;
    // A clip made in one step, for work too small to slice.
    static std::shared_ptr<ClipMaker> Whole(std::function<std::shared_ptr<AudioClip>()> make);
    // Steps until whole, then takes.
    std::shared_ptr<AudioClip> Run();
};

// Plays one clip. Play and playOnAwake need the source enabled on an active object; deactivating
// the object or disabling the source stops the sound. playOnAwake plays at the first OnEnable, so
// set it and the clip inside a build scope (prefab or scene builder) before the object wakes.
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
    void Pause();    // keeps the position; isPlaying is false until UnPause
    void UnPause();
    void Stop();     // back to the start
    bool isPlaying() const;  // playing and not paused; a non-looping clip stops at its end
    bool isPaused() const { return playing_ && paused_; }
    float time() const;  // seconds into the clip

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<AudioSource*>& all();

private:
    friend class Mixer;
    bool playing_ = false;
    bool paused_ = false;
    bool awakePlayed_ = false;  // playOnAwake is used up by the first OnEnable
    bool warned_ = false;       // one warning per source for a Play that cannot happen
    double cursor_ = 0;  // samples
    static inline std::vector<AudioSource*> sources_;
};

class AudioListener {
public:
    static inline float volume = 1;
    static inline bool pause = false;  // the platform pauses game audio when the window loses focus
};

// Mixes every playing source. Everything here runs on the main thread: the platform mixes a block
// each frame and queues it to the device, so sources need no locking. Headless runs call Advance
// instead, and the sources' state (isPlaying, time) matches a windowed run.
class Mixer {
public:
    // Writes `frames` mono samples (it does not add to what is there): the sum of the playing sources,
    // each at volume x AudioListener::volume, resampled linearly when the clip's rate differs,
    // clamped to [-1, 1]. Silence, with every cursor held, while AudioListener::pause is set.
    static void Mix(float* out, int frames, int sampleRate);
    static void Advance(float seconds);  // moves cursors without producing sound (headless)
};

}  // namespace engine
