#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ServerSentEvent {
    std::string type;  // "message" when the server names none
    std::string data;  // the data lines joined with '\n'
};

// Turns a text/event-stream body, fed in whatever pieces the network delivers, into events.
class EventStreamParser {
public:
    explicit EventStreamParser(std::size_t maxEventBytes = std::size_t{1} << 20) : maxEventBytes_(maxEventBytes) {}
    // Appends the events that `bytes` completes. Returns false once one event outgrows the limit;
    // the stream cannot be trusted after that.
    bool Feed(std::string_view bytes, std::vector<ServerSentEvent>& events);

private:
    bool TakeLine(std::vector<ServerSentEvent>& events);

    std::size_t maxEventBytes_;
    std::string line_;
    std::string type_;
    std::string data_;
    bool hasData_ = false;
    bool afterCarriageReturn_ = false;
};

}  // namespace engine
