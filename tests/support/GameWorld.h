#pragma once
#include <filesystem>

namespace testsupport {

// Scene 1 with every engine system and the services, on a fresh store and database in `dir`.
// `videoFill` is the house ads' fill: 1 always has a video to offer, 0 never does.
void StartGameWorld(const std::filesystem::path& dir, double videoFill);
// Takes the systems and services down again, store and database closed.
void StopGameWorld();

}  // namespace testsupport
