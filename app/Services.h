#pragma once

namespace engine {
class Platform;
}

namespace app {

// Points the engine's service back ends at the platform and the settings: open URL, share sheet,
// analytics sink, house ads, the realtime database. StopServices joins their threads.
void ConfigureServices(engine::Platform& platform);
// The realtime database alone, from the settings (all a board print needs).
void ConfigureDatabase();
void StopServices();

}  // namespace app
