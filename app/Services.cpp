/*
 * Turns stored settings into configuration for the ads, analytics and database services, and links
 * URL opening and sharing to the platform layer. Settings are read during the call, so overrides
 * must be in place beforehand. General setup finishes by running the database setup, which can
 * also be called alone. Shutdown stops the database before analytics.
 */
#include "app/Services.h"

#include "engine/base/Settings.h"
#include "engine/frame/Application.h"
#include "engine/platform/Platform.h"
#include "engine/services/Analytics.h"
#include "engine/services/Database.h"
#include "engine/services/HouseAds.h"
#include "engine/services/ImageClipboard.h"
#include "engine/base/Log.h"
#include "engine/services/OpenUrl.h"
#include "engine/services/Share.h"
#include "engine/store/Directories.h"

namespace app {

using engine::Settings;

void ConfigureServices(engine::Platform& platform) {
    // The hooks here and in the share setup capture the platform by reference, so it must outlive
    // any use of them.
    engine::OpenUrl::SetPlatformHook([&platform](const std::string& url) { return platform.OpenURL(url); });
    engine::Share::SetPlatformHooks({
        [&platform](const std::string& text) { return platform.SetClipboardText(text); },
        [&platform](const std::string& fileUrl) { return platform.OpenURL(fileUrl); },
        [](const std::filesystem::path& png) {
            // The reason for a failed copy goes to the log only; the caller just gets false.
            std::string why;
            if (engine::ImageClipboard::CopyPng(png, why)) return true;
            engine::Debug::Log("share: " + why);
            return false;
        },
    });
    engine::Share::SetDirectory(engine::Directories::Cache());
    engine::Share::SetPicturesDirectory(engine::Share::UserPicturesDirectory());

    engine::AnalyticsSettings analytics;
    analytics.sinkPath = Settings::Get("analytics.sink", (engine::Directories::Data() / "analytics.jsonl").string());
    analytics.httpUrl = Settings::Get("analytics.http_url", "");
    engine::Analytics::Configure(analytics);

    engine::AdsConfig ads;
    // Headless runs go far faster than real time, so their ads answer on the next frame.
    ads.latency = Settings::GetNumber("ads.latency", engine::Application::isHeadless ? 0 : ads.latency);
    // Each field's current value doubles as its fallback, so an absent setting leaves the
    // AdsConfig default in place.
    ads.fill = Settings::GetNumber("ads.fill", ads.fill);
    ads.failureMessage = Settings::Get("ads.failure_message", ads.failureMessage);
    ads.rewardSeconds = Settings::GetNumber("ads.reward_seconds", ads.rewardSeconds);
    ads.interstitialSeconds = Settings::GetNumber("ads.interstitial_seconds", ads.interstitialSeconds);
    ads.clickUrl = Settings::Get("ads.click_url", ads.clickUrl);
    ads.seed = static_cast<uint32_t>(Settings::GetNumber("ads.seed", ads.seed));
    engine::HouseAds::SetConfig(ads);

    ConfigureDatabase();
}

void ConfigureDatabase() {
    engine::DatabaseConfig db;
    // An explicit backend wins. Without one, having database.url set selects "rest", otherwise
    // "embedded"; so backend "embedded" plus a URL still gives "embedded".
    db.backend = Settings::Get("database.backend", Settings::Has("database.url") ? "rest" : "embedded");
    db.url = Settings::Get("database.url", "");
    db.authToken = Settings::Get("database.auth_token", "");
    db.timeoutSeconds = Settings::GetNumber("database.timeout", db.timeoutSeconds);
    db.dataDir = engine::Directories::Data();
    engine::Database::Configure(db);
}

void StopServices() {
    engine::Database::Shutdown();
    engine::Analytics::Shutdown();
}

}  // namespace app
