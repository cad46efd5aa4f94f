// The TOML settings file: any text applies, or is one error line, never a crash; what applies is
// only ever a setting's value in its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/Config.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Settings::Clear();
    engine::Debug::ClearHistory();
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::ApplyConfigText(text, "fuzz.toml");
    for (const app::KnownSetting& s : app::KnownSettings()) {
        if (s.kind != app::SettingKind::Number && s.kind != app::SettingKind::Whole) continue;
        const double v = engine::Settings::GetNumber(s.key, s.min);
        FUZZ_CHECK(std::isfinite(v) && v >= s.min && v <= s.max);
    }
    return 0;
}
