#pragma once
#include "engine/services/Analytics.h"

namespace engine {

// What the configured sinks need from the machine. Slow (touches the disk): run it off the main thread.
DependencyStatus CheckAnalyticsDependencies(const AnalyticsSettings& settings);

}  // namespace engine
