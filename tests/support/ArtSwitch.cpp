/*
 * Steers the art loader through the "art.dir" setting and a forced unload, using the temporary
 * folder also as the sign that the setting was changed.
 */
#include "support/ArtSwitch.h"

#include <gtest/gtest.h>

#include "engine/base/Settings.h"
#include "game/art/Art.h"

namespace testsupport {

ArtSwitch::ArtSwitch() { game::UnloadArt(); }

ArtSwitch::~ArtSwitch() {
    // Only Off creates the folder, so after On alone the setting is untouched.
    if (empty_) engine::Settings::Set("art.dir", "");
    game::UnloadArt();
}

bool ArtSwitch::On() {
    bool anyDir = false;
    for (const auto& dir : game::ArtSearchPath()) anyDir = anyDir || std::filesystem::is_directory(dir);
    if (!anyDir) return false;
    EXPECT_TRUE(game::LoadArt()) << "the art folder is there but its atlases do not load";
    return true;
}

std::filesystem::path ArtSwitch::Off() {
    if (!empty_) empty_ = std::make_unique<TempDir>();
    engine::Settings::Set("art.dir", empty_->path().string());
    game::UnloadArt();
    return empty_->path();
}

}  // namespace testsupport
