// The typed name: any bytes become valid UTF-8 of at most the name limit, and the cap keeps
// what fits untouched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/base/Utf8.h"
#include "game/services/HighScore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const std::string valid = engine::ValidUtf8(typed);
    FUZZ_CHECK(engine::IsValidUtf8(valid));
    FUZZ_CHECK(engine::IsValidUtf8(typed) == (valid == typed));
    const std::string name = game::CapName(typed);
    FUZZ_CHECK(engine::IsValidUtf8(name));
    FUZZ_CHECK(engine::Utf8Length(name) == std::min<std::size_t>(engine::Utf8Length(valid), game::kNameLimit));
    FUZZ_CHECK(valid.compare(0, name.size(), name) == 0);
    // Sent to the board and read back, the name is the same.
    std::optional<game::HighScore> back = game::HighScore::Parse(game::HighScore{typed, 1}.ToJson());
    FUZZ_CHECK(back && back->username == name);
    return 0;
}
