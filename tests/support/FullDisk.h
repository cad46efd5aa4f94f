#pragma once
#include <sys/resource.h>

#include <functional>

namespace testsupport {

// Runs `body` in a forked child and returns its exit status: 0 when every check in it held, else
// the number of the first that failed (128 + the signal when it died of one). In the child, a write
// past LimitFileSize fails with EFBIG instead of killing it, which is how a full disk looks to SQLite.
int InChild(const std::function<int()>& body);
// Files of this process cannot grow past `bytes` (RLIM_INFINITY lifts it again).
void LimitFileSize(rlim_t bytes);

}  // namespace testsupport
