#include "game/art/Sounds.h"

#include <array>

#include "engine/audio/ClipCache.h"
#include "engine/audio/Synth.h"
#include "game/art/SoundRecipes.h"

namespace game {

namespace {

constexpr std::array<SoundInfo, kSoundCount> kInfo = {{
    {"menu_music", true, 104, 16},
    {"game_music", true, 132, 16},
    {"boost_music", true, 152, 8},
    {"beam_hum", true},
    {"heart_pickup", false},
    {"super_heart", false},
    {"charm_win", false},
    {"contest_tap", false},
    {"loss", false},
    {"button_click", false},
    {"time_up", false},
    {"fireworks", false},
    {"victory", false},
    {"game_over", false},
    {"rescue", false},
    {"boost_start", false},
    {"school_bell", false},
}};

std::array<std::shared_ptr<engine::AudioClip>, kSoundCount>& Cache() {
    static std::array<std::shared_ptr<engine::AudioClip>, kSoundCount> clips;
    return clips;
}

std::size_t Index(SoundId id) {
    const int i = static_cast<int>(id);
    return static_cast<std::size_t>(i >= 0 && i < kSoundCount ? i : 0);
}

}  // namespace

SoundInfo InfoOf(SoundId id) { return kInfo[Index(id)]; }

namespace {

// Music takes most of start-up to synthesise, so it is made once per installation, a slice a frame.
// Effects are made whole when first asked for, and kept too: the end screen's jingles alone take
// a few milliseconds of every game otherwise.
std::shared_ptr<engine::ClipMaker> Maker(SoundId id) {
    const SoundInfo& info = kInfo[Index(id)];
    if (info.tempo <= 0)
        return engine::ClipMaker::Whole([id, &info] {
            return engine::ClipCache::Get(
                info.name, [id, &info] { return engine::Synth::MakeClip(info.name, recipes::Render(id), recipes::SampleRate(id)); });
        });
    return engine::ClipCache::Maker(info.name, [id, &info] { return engine::Synth::MakeClipLater(info.name, recipes::Music(id)); });
}

}  // namespace

std::shared_ptr<engine::AudioClip> SoundClip(SoundId id) {
    std::shared_ptr<engine::AudioClip>& clip = Cache()[Index(id)];
    if (!clip) clip = Maker(id)->Run();
    if (!clip) {
        clip = std::make_shared<engine::AudioClip>();  // nothing could be made: silence, never null
        clip->name = kInfo[Index(id)].name;
    }
    clip->Finish();  // asked for soon, needed now
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundClipSoon(SoundId id) {
    std::shared_ptr<engine::AudioClip>& clip = Cache()[Index(id)];
    if (clip) return clip;
    if (kInfo[Index(id)].tempo <= 0) return SoundClip(id);
    clip = engine::AudioClip::Later(kInfo[Index(id)].name, Maker(id));
    return clip;
}

void WarmSounds() {
    for (int i = 0; i < kSoundCount; ++i) SoundClip(static_cast<SoundId>(i));
}

}  // namespace game
