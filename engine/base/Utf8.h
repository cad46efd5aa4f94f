#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (typed, stored, downloaded) may be any bytes. Each byte that does not start
// a well-formed UTF-8 sequence (stray continuation, overlong form, surrogate, past U+10FFFF,
// cut short) becomes U+FFFD, so counting characters afterwards counts what is drawn.
std::string ValidUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);
// Characters of valid UTF-8.
std::size_t Utf8Length(std::string_view valid);
// The first `chars` characters of valid UTF-8.
std::string Utf8Prefix(std::string_view valid, std::size_t chars);

}  // namespace engine
