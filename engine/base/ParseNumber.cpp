/*
 * Reads doubles through a stream held to the classic locale, and finds the shortest text for a
 * value by parsing each candidate back.
 */
#include "engine/base/ParseNumber.h"

#include <cctype>
#include <locale>
#include <sstream>
#include <string>

namespace engine {

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // The peek rejects leftovers: "1.5x" fails and leaves out untouched.
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out = value;
    return true;
}

}  // namespace engine

#include <cstdio>

namespace engine {

std::string ShortestText(double value) {
    char buf[64];
    // Seventeen significant digits identify any finite double; 0.1 already stops at precision 1.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        double back = 0;
        if (ParseDouble(buf, back) && back == value) break;
    }
    return buf;
}

}  // namespace engine
