#pragma once
#include <memory>
#include <string>

#include "engine/services/Analytics.h"
#include "engine/services/WorkQueue.h"

namespace engine {

// Posts JSON lines in batches (a JSON array per request) with libcurl on the work queue.
// A failed batch is dropped, not retried; each distinct failure is logged once.
class AnalyticsHttpSink {
public:
    AnalyticsHttpSink(WorkQueue& worker, std::string url, double timeoutSeconds, std::size_t batchSize);
    // What still waits gets one last try, with at most a second's timeout so quitting stays quick.
    ~AnalyticsHttpSink();

    void Push(std::string line);
    void Drop();
    Analytics::UploadStats stats() const;

    // The address without its query or user part, fit for a log line.
    static std::string Printable(const std::string& url);

    // The upload state, and the loop that sends it; public for the transport's callbacks.
    struct Core;
    static void SendAll(const std::shared_ptr<Core>& core);

private:
    std::shared_ptr<Core> core_;
    WorkQueue& worker_;
};

}  // namespace engine
