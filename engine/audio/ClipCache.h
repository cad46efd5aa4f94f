#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine {

// Clips that take long to make (synthesised music), kept in the cache directory as 16-bit PCM, so
// only the first run of an installation makes them. A file counts only when it was written by
// this very executable (its size and modification time are in the file), so a rebuilt or
// reinstalled game makes its clips again. Where the executable cannot be identified (no
// /proc/self/exe) or the directory cannot be written, clips are just made.
class ClipCache {
public:
    // The stored clip named `name`, else `make()`, which is then stored (a failure to store is one
    // warning; the clip is returned all the same).
    static std::shared_ptr<AudioClip> Get(const std::string& name, const std::function<std::shared_ptr<AudioClip>()>& make);
    // Get a slice at a time (for AudioClip::Later): the first step reads the stored clip; without
    // one, the maker from `make()` is stepped to its end, and the step that finishes it stores it.
    static std::shared_ptr<ClipMaker> Maker(std::string name, std::function<std::shared_ptr<ClipMaker>()> make);
};

}  // namespace engine
