#pragma once
#include <string_view>

namespace engine {

// The whole of `text` as a decimal number (as std::from_chars reads one: no leading space or
// '+'), independent of the locale. The browser build's C++ library has no from_chars for doubles.
bool ParseDouble(std::string_view text, double& out);

}  // namespace engine

#include <string>

namespace engine {

// The shortest decimal text that reads back as `value` ("1", "2.5"), as std::to_chars writes it.
std::string ShortestText(double value);

}  // namespace engine
