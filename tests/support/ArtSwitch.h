#pragma once
#include <filesystem>
#include <memory>

#include "support/Process.h"

namespace testsupport {

// The game's art for one test. The loaded atlases are forgotten when it is made and when it goes,
// so every test sees either the build's own atlases (On) or none at all (Off), whatever ran before.
class ArtSwitch {
public:
    ArtSwitch();
    ~ArtSwitch();
    // Loads the build's art. False, for the caller to skip, when this build made no art folder;
    // a folder whose atlases do not load is a failure.
    bool On();
    // Points "art.dir" at an empty folder of this test's own, so the scenes keep their
    // placeholders; returns the folder (a test may put atlases of its own there).
    std::filesystem::path Off();

private:
    std::unique_ptr<TempDir> empty_;
};

}  // namespace testsupport
