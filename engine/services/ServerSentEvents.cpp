#include "engine/services/ServerSentEvents.h"

namespace engine {

bool EventStreamParser::Feed(std::string_view bytes, std::vector<ServerSentEvent>& events) {
    for (char c : bytes) {
        // A line may end in "\r\n" split across two pieces; the '\n' then ends nothing new.
        if (afterCarriageReturn_ && c == '\n') {
            afterCarriageReturn_ = false;
            continue;
        }
        afterCarriageReturn_ = c == '\r';
        if (c == '\r' || c == '\n') {
            if (!TakeLine(events)) return false;
        } else {
            line_ += c;
            if (line_.size() + data_.size() > maxEventBytes_) return false;
        }
    }
    return true;
}

bool EventStreamParser::TakeLine(std::vector<ServerSentEvent>& events) {
    std::string_view line = line_;
    if (line.empty()) {
        // A blank line ends the event; one with no data is not dispatched.
        if (hasData_) {
            data_.pop_back();  // the '\n' after the last data line
            events.push_back({type_.empty() ? "message" : type_, std::move(data_)});
        }
        type_.clear();
        data_.clear();
        hasData_ = false;
    } else if (line.front() != ':') {  // ':' starts a comment
        std::size_t colon = line.find(':');
        std::string_view field = line.substr(0, colon);
        std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (field == "event") {
            type_ = value;
        } else if (field == "data") {
            data_.append(value);
            data_ += '\n';
            hasData_ = true;
        }
    }
    line_.clear();
    return data_.size() <= maxEventBytes_;
}

}  // namespace engine
