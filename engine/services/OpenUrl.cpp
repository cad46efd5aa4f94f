#include "engine/services/OpenUrl.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/frame/Application.h"

namespace engine {

namespace {
OpenUrl::Hook& PlatformHook() {
    static OpenUrl::Hook hook;
    return hook;
}

constexpr std::size_t kMaxLength = 4096;

bool Unsafe(unsigned char c) {
    // Not allowed anywhere in an address; a browser or handler could read them in surprising ways.
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
           c == '{' || c == '|' || c == '}';
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string CheckAuthority(const std::string& authority) {
    std::string hostPort = authority;
    if (auto at = hostPort.rfind('@'); at != std::string::npos) hostPort.erase(0, at + 1);
    std::string host = hostPort, port;
    if (!hostPort.empty() && hostPort.front() == '[') {
        auto close = hostPort.find(']');
        if (close == std::string::npos) return "unclosed IPv6 host";
        host = hostPort.substr(0, close + 1);
        std::string rest = hostPort.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return "junk after the host";
            port = rest.substr(1);
            if (port.empty()) return "empty port";
        }
        if (host.size() <= 2) return "no host";
        for (std::size_t i = 1; i + 1 < host.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.')
                return "bad IPv6 host";
    } else if (auto colon = hostPort.rfind(':'); colon != std::string::npos) {
        host = hostPort.substr(0, colon);
        port = hostPort.substr(colon + 1);
        if (port.empty()) return "empty port";
    }
    if (host.empty()) return "no host";
    if (host.front() != '[')
        for (char c : host)
            if (c == ':' || c == '[' || c == ']') return "bad host";
    if (!port.empty()) {
        if (port.size() > 5) return "bad port";
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return "bad port";
        const int n = std::stoi(port);
        if (n < 1 || n > 65535) return "bad port";
    }
    return {};
}
}  // namespace

void OpenUrl::SetPlatformHook(Hook hook) { PlatformHook() = std::move(hook); }

std::string OpenUrl::Refusal(const std::string& url) {
    if (url.empty()) return "empty address";
    if (url.size() > kMaxLength) return "address too long";
    for (unsigned char c : url)
        if (Unsafe(c)) return c == ' ' ? "space in the address" : "character not allowed in an address";

    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "no scheme";
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = url[i];
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return "malformed scheme";
    }
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return "scheme not allowed: " + scheme;
    if (url.compare(colon + 1, 2, "//") != 0) return "no // after the scheme";

    const std::size_t start = colon + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    return CheckAuthority(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

bool OpenUrl::Open(const std::string& url) {
    if (std::string why = Refusal(url); !why.empty()) {
        // The refused text is not echoed: it may hold control characters that would garble the log.
        Debug::LogWarning("open url refused: " + why);
        return false;
    }
    if (Application::isHeadless) {
        Debug::Log("open url: " + url);
        return true;
    }
    auto& hook = PlatformHook();
    if (!hook) {
        Debug::LogWarning("open url: no platform handler for " + url);
        return false;
    }
    if (!hook(url)) {
        Debug::LogWarning("open url: the system could not open " + url);
        return false;
    }
    return true;
}

}  // namespace engine
