// Scenario scripts: any text parses to commands or to one error naming a line, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::ScriptParseResult result = app::ParseScript(text);
    if (!result.ok()) {
        FUZZ_CHECK(result.commands.empty());
        FUZZ_CHECK(result.error.rfind("line ", 0) == 0);
        return 0;
    }
    double last = 0;
    for (const app::ScriptCommand& c : result.commands) {
        // Every time can come due, in order.
        FUZZ_CHECK(std::isfinite(c.time) && c.time >= 0 && c.time >= last);
        last = c.time;
        FUZZ_CHECK(!c.name.empty() && c.line > 0);
    }
    return 0;
}
