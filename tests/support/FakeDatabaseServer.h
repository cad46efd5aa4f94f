#pragma once
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// Plays a hosted realtime database on localhost: GET, PUT and PATCH of <path>.json on a JSON
// tree, server-sent events for scripted streams, and a few paths that answer in their own way
// (see the .cpp). Faults can be switched on: reads failing while writes work, slow writes.
class FakeDatabaseServer {
public:
    FakeDatabaseServer();
    ~FakeDatabaseServer();

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The events a streaming GET of `path` sends, one list per connection; the last connection
    // stays open. A path with no script refuses streams with 401; "/nostream.json" answers a
    // stream as a plain read, as a server without event streams does.
    void Script(const std::string& path, std::vector<std::vector<std::string>> connections);
    // Plain GETs of the tree answer this HTTP status (0: they work again); writes still work.
    void FailReads(int status);
    // Every write waits this long before it is applied and answered.
    void DelayWrites(double seconds);

    struct Seen {
        std::string method, path, auth, accept, body;
    };
    std::vector<Seen> seen();
    // The requests with this method (and this path, when given).
    std::vector<Seen> seen(const std::string& method, const std::string& path = {});
    // The body last PUT at the request path, as sent.
    std::string stored(const std::string& path);
    std::vector<std::string> contentTypes();
    // The value in the tree at a path such as "HighScore" ("" is the root); null when nothing is there.
    nlohmann::json tree(const std::string& path = {});
    void SetTree(const std::string& path, const nlohmann::json& value);

private:
    void Record(const httplib::Request& req);
    void Get(const httplib::Request& req, httplib::Response& res);
    void Write(const httplib::Request& req, httplib::Response& res, bool patch);
    void Stream(const std::string& path, httplib::Response& res);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int failReads_ = 0;
    double writeDelay_ = 0;
    std::map<std::string, std::vector<std::vector<std::string>>> scripts_;
    std::map<std::string, std::string> stored_;
    nlohmann::json tree_ = nlohmann::json::object();
    std::vector<Seen> seen_;
    std::vector<std::string> contentTypes_;
};

// One server-sent event as the stream carries it.
std::string Event(const std::string& type, const std::string& data);

}  // namespace testsupport
