// Stored preference strings: the local best ("HIGH_SCORE") is a HighScore JSON and the name is
// any string. Whatever the file holds, reading gives an entry or nothing, and an entry's name is
// capped and writes back as the same entry.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/base/Utf8.h"
#include "game/services/HighScore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<game::HighScore> entry = game::HighScore::Parse(text);
    if (!entry) return 0;
    FUZZ_CHECK(engine::IsValidUtf8(entry->username));
    FUZZ_CHECK(engine::Utf8Length(entry->username) <= static_cast<std::size_t>(game::kNameLimit));
    std::optional<game::HighScore> again = game::HighScore::Parse(entry->ToJson());
    FUZZ_CHECK(again && *again == *entry);
    return 0;
}
