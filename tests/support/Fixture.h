#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"

namespace testsupport {

// A clean engine for every test: no objects, no scenes, frame zero, an empty log.
class EngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs whole frames of `dt` real seconds each.
    static void Step(int frames = 1, double dt = 1.0 / 60.0);
    // Runs frames until scaled time has advanced by `seconds`.
    static void RunFor(double seconds, double dt = 1.0 / 60.0);
    static bool Logged(const std::string& text);
    static int LogCount(const std::string& text);
};

// Records named events in order, for lifecycle and frame-order checks.
struct Trace {
    std::vector<std::string> events;
    void Add(std::string e) { events.push_back(std::move(e)); }
    bool Has(const std::string& e) const;
    int IndexOf(const std::string& e) const;
};

}  // namespace testsupport
