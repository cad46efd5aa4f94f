/*
 * Resets the engine's global state around each test, advances it by running frames by hand, and
 * searches the log and recorded events by exact text. Objects, frames and audio settings are
 * shared by the whole process, so the same reset runs on both sides of a test.
 */
#include "support/Fixture.h"

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"

namespace testsupport {

namespace {
void CleanSlate() {
    engine::World::Reset();
    engine::SceneManager::Clear();
    engine::Frame::Reset();
    engine::Tween::Clear();
    engine::AudioListener::volume = 1;
    engine::AudioListener::pause = false;
}
}  // namespace

void EngineTest::SetUp() {
    CleanSlate();
    engine::MainThread::Drain();
    // Cleared last, so lines logged by the reset or the drain are not counted by the test.
    engine::Debug::ClearHistory();
}

void EngineTest::TearDown() { CleanSlate(); }

void EngineTest::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine::Frame::Run(dt);
}

void EngineTest::RunFor(double seconds, double dt) {
    // The 1e-9 absorbs rounding: sixty steps of 1/60 may sum to just under 1, which would
    // otherwise cost a 61st frame.
    const double end = engine::Time::timeAsDouble + seconds - 1e-9;
    // The guard ends the loop when scaled time stands still.
    for (int guard = 0; engine::Time::timeAsDouble < end && guard < 10'000'000; ++guard) engine::Frame::Run(dt);
}

int EngineTest::LogCount(const std::string& text) {
    const auto& h = engine::Debug::History();
    return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const auto& l) { return l.text == text; }));
}

bool EngineTest::Logged(const std::string& text) { return LogCount(text) > 0; }

bool Trace::Has(const std::string& e) const { return IndexOf(e) >= 0; }

int Trace::IndexOf(const std::string& e) const {
    auto it = std::find(events.begin(), events.end(), e);
    // -1 means absent, since 0 is the first event's index.
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
}

}  // namespace testsupport
