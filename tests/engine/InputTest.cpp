/*
 * Feeds queued events to the input state and checks what polling reports frame by frame. Events
 * wait in a queue until BeginFrame applies them; after that, button and key state, edges, text and
 * scroll can be polled for that frame, and DispatchPointer calls the registered consumers. The
 * last test runs the same path through real frames, where the installed input step polls the
 * platform, applies the queue and dispatches before Update. The input state is global, so the
 * fixture resets it before each test and removes the step and the poll hook afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/Frame.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Trace;

namespace {

using Kind = InputEvent::Kind;

InputEvent Pointer(Kind kind, float x, float y) {
    InputEvent e{kind};
    e.position = {x, y};
    return e;
}
InputEvent Key(Kind kind, KeyCode key) {
    InputEvent e{kind};
    e.key = key;
    return e;
}

// held is the state after the frame's events, while down and up tell whether an edge occurred in
// it. A tap within one frame therefore polls as not held with both edges set.
struct Poll {
    bool held, down, up;
    bool operator==(const Poll&) const = default;
};
Poll PollButton() { return {Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0)}; }
Poll PollKey(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }

// Lets a failed comparison print the three flags by name. It has to be in the namespace of Poll
// for the test library to find it.
std::ostream& operator<<(std::ostream& os, const Poll& p) {
    return os << "{held " << p.held << ", down " << p.down << ", up " << p.up << "}";
}

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        UninstallInput();
        // The hook may capture locals of the test by reference, so it must not outlive it.
        InputSystem::SetPollHook(nullptr);
    }
};

// What the button polls as, frame by frame, for events queued before each frame.
struct ButtonCase {
    const char* name;
    // The outer index is the frame and the inner lists are in queue order. expected needs an entry
    // for each frame, since the test indexes it by the same number.
    std::vector<std::vector<Kind>> framesOfEvents;
    std::vector<Poll> expected;
};

// Edges are flags, so one frame can show one press and one release. In the double tap the second
// pair is held over: frame 0 and frame 1 each poll as {false, true, true}, and no tap is lost. A
// release followed by a new press fits into one frame, which ends with the button held.
TEST_F(InputTest, ButtonEdgesShowInTheFrameOfTheEvent) {
    const ButtonCase cases[] = {
        {"press held then released",
         {{Kind::PointerDown}, {}, {Kind::PointerUp}, {}},
         {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
        {"tap within one frame shows both edges",
         {{Kind::PointerDown, Kind::PointerUp}, {}},
         {{false, true, true}, {false, false, false}}},
        {"release and new press within one frame",
         {{Kind::PointerDown}, {Kind::PointerUp, Kind::PointerDown}, {}},
         {{true, true, false}, {true, true, true}, {true, false, false}}},
        {"double tap in one frame is two taps over two frames",
         {{Kind::PointerDown, Kind::PointerUp, Kind::PointerDown, Kind::PointerUp}, {}, {}},
         {{false, true, true}, {false, true, true}, {false, false, false}}},
        {"repeated press while held is no new press",
         {{Kind::PointerDown}, {Kind::PointerDown}, {Kind::PointerUp}},
         {{true, true, false}, {true, false, false}, {false, false, true}}},
        {"release with nothing held is no release",
         {{Kind::PointerUp}},
         {{false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases end with the button held, such as the release and new press, and would
        // otherwise pass that on to the next one.
        Input::Reset();
        for (std::size_t f = 0; f < c.framesOfEvents.size(); ++f) {
            for (Kind k : c.framesOfEvents[f]) Input::Queue(Pointer(k, 10, 20));
            // Queueing alone changes nothing that can be polled; the events are applied here.
            Input::BeginFrame();
            EXPECT_EQ(PollButton(), c.expected[f]) << "frame " << f;
        }
    }
}

TEST_F(InputTest, PointerPositionAndPressPosition) {
    Input::Queue(Pointer(Kind::PointerMove, 5, 6));
    Input::BeginFrame();
    EXPECT_EQ(Input::mousePosition(), (Vector3{5, 6, 0}));
    // A whole tap with a move in between: the press keeps where it went down.
    Input::Queue(Pointer(Kind::PointerDown, 100, 50));
    Input::Queue(Pointer(Kind::PointerMove, 300, 60));
    Input::Queue(Pointer(Kind::PointerUp, 310, 70));
    Input::BeginFrame();
    // By the time anyone polls, the pointer is already at (310, 70), so the place where the tap
    // began can be learned from this alone.
    EXPECT_EQ(Input::pressPosition(), (Vector3{100, 50, 0}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{310, 70, 0}));
    // Other buttons are never reported.
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    Input::BeginFrame();
    EXPECT_EQ(Input::mousePosition(), (Vector3{310, 70, 0})) << "the pointer stays where it was last seen";
}

TEST_F(InputTest, KeysFollowTheSameEdgesAsTheButton) {
    Input::Queue(Key(Kind::KeyDown, KeyCode::Escape));
    Input::Queue(Key(Kind::KeyDown, KeyCode::M));
    Input::Queue(Key(Kind::KeyUp, KeyCode::M));
    Input::BeginFrame();
    EXPECT_EQ(PollKey(KeyCode::Escape), (Poll{true, true, false}));
    EXPECT_EQ(PollKey(KeyCode::M), (Poll{false, true, true}));
    EXPECT_EQ(PollKey(KeyCode::F11), (Poll{false, false, false}));

    // The key is already down, so the repeat keeps it held without a second down edge.
    Input::Queue(Key(Kind::KeyDown, KeyCode::Escape));  // key repeat
    Input::BeginFrame();
    EXPECT_EQ(PollKey(KeyCode::Escape), (Poll{true, false, false}));
    EXPECT_EQ(PollKey(KeyCode::M), (Poll{false, false, false}));

    Input::Queue(Key(Kind::KeyUp, KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_EQ(PollKey(KeyCode::Escape), (Poll{false, false, true}));

    // A key outside the table is dropped, and what follows it still applies.
    Input::Queue(Key(Kind::KeyDown, KeyCode::Count));
    // Far outside the enumerators, where Count is just past the accepted keys. Both must be
    // refused when queued and also when polled below.
    Input::Queue(Key(Kind::KeyDown, static_cast<KeyCode>(9999)));
    Input::Queue(Key(Kind::KeyDown, KeyCode::A));
    Input::BeginFrame();
    // Polling with a key outside the table answers false instead of reading beyond it.
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(9999)));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

TEST(KeyNames, ScriptsNameKeysAsTheEnumeratorsAre) {
    struct Case { const char* name; KeyCode key; };
    const Case cases[] = {
        {"Escape", KeyCode::Escape}, {"M", KeyCode::M},       {"F3", KeyCode::F3},   {"F12", KeyCode::F12},
        {"Alpha1", KeyCode::Alpha1}, {"Return", KeyCode::Return}, {"BackQuote", KeyCode::BackQuote},
        // Not keys: the empty name, the placeholders, other spellings.
        {"", KeyCode::None},         {"None", KeyCode::None}, {"Count", KeyCode::None}, {"escape", KeyCode::None},
        {"F13", KeyCode::None},      {"M ", KeyCode::None},
    };
    // Names must match exactly, including case and spaces; anything else gives None.
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << '"' << c.name << '"';
}

TEST_F(InputTest, TextAndScrollAreThisFramesOnly) {
    InputEvent t1{Kind::Text}, t2{Kind::Text}, s1{Kind::Scroll}, s2{Kind::Scroll};
    t1.text = "ab";
    t2.text = "\xC3\xA9";  // one character, two bytes
    s1.scroll = 1.5f;
    s2.scroll = -0.5f;
    // Text and scroll are interleaved on purpose: the text is joined in queue order, and the
    // scroll amounts add up to 1.5 - 0.5 = 1.0.
    for (const auto& e : {t1, s1, t2, s2}) Input::Queue(e);
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "ab\xC3\xA9");
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 1.0f);
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 0.0f);
}

TEST_F(InputTest, ResetClearsStateAndQueueButKeepsConsumers) {
    int calls = 0;
    const int id = Input::AddPointerConsumer([&] { ++calls; });
    Input::Queue(Pointer(Kind::PointerDown, 1, 1));
    Input::BeginFrame();
    Input::Queue(Pointer(Kind::PointerUp, 1, 1));
    // At this point the button is held and its release is still queued. Both must go: a surviving
    // release would otherwise reach the next frame.
    Input::Reset();
    EXPECT_EQ(PollButton(), (Poll{false, false, false}));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the queued release went with the reset";
    Input::DispatchPointer();
    // The consumer outlived the reset. A count of 1 after two BeginFrame calls also shows that
    // BeginFrame does not itself call consumers.
    EXPECT_EQ(calls, 1);
    Input::RemovePointerConsumer(id);
    Input::DispatchPointer();
    EXPECT_EQ(calls, 1);
}

TEST_F(InputTest, ConsumersRunInRegistrationOrderAndMayRemoveOthers) {
    Trace trace;
    // Declared ahead of the first consumer, which captures it by reference and reads the id at
    // dispatch, when it has been assigned.
    int second = 0;
    const int first = Input::AddPointerConsumer([&] {
        trace.Add("first");
        Input::RemovePointerConsumer(second);
    });
    second = Input::AddPointerConsumer([&] { trace.Add("second"); });
    const int third = Input::AddPointerConsumer([&] { trace.Add("third"); });
    // The first consumer removes the second while the pass is running: the second must not be
    // called any more, and the third must not be skipped because the list changed.
    Input::DispatchPointer();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"first", "third"}));
    // A reset keeps consumers, and these capture locals of this test, so they are removed by hand.
    Input::RemovePointerConsumer(first);
    Input::RemovePointerConsumer(third);
}

// Reads the input in Update, as game code does.
class Poller : public Behaviour {
public:
    std::vector<Poll>* seen = nullptr;
    void Update() override { seen->push_back(PollButton()); }
};

TEST_F(InputTest, FrameStepPollsQueuesThenDispatchesBeforeUpdate) {
    InstallInput();
    // A second input step would show up as two "poll" entries per frame in the trace below.
    InstallInput();  // twice changes nothing
    Trace trace;
    std::vector<Poll> seen;
    int frame = 0;
    // The platform pump: a tap in frame 2, pumped during that frame's input step.
    InputSystem::SetPollHook([&] {
        trace.Add("poll");
        // Counts the polls, one per frame, so the tap is queued from within the second frame's
        // input step.
        if (++frame == 2) {
            Input::Queue(Pointer(Kind::PointerDown, 3, 4));
            Input::Queue(Pointer(Kind::PointerUp, 3, 4));
        }
    });
    const int id = Input::AddPointerConsumer([&] {
        trace.Add(Input::GetMouseButtonDown(0) ? "consumer saw down" : "consumer");
    });
    GameObject::Create("poller")->AddComponent<Poller>()->seen = &seen;

    Step(3);
    // In the second frame the consumer already sees the press that was queued moments earlier, so
    // the queue is applied between the poll and the dispatch.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"poll", "consumer", "poll", "consumer saw down", "poll", "consumer"}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (Poll{false, false, false}));
    EXPECT_EQ(seen[1], (Poll{false, true, true})) << "Update polls the whole tap in its frame";
    EXPECT_EQ(seen[2], (Poll{false, false, false}));

    Input::RemovePointerConsumer(id);
    // The poll hook is still set here, so the unchanged count shows that the step itself is gone.
    UninstallInput();
    Step();
    EXPECT_EQ(frame, 3) << "an uninstalled input step polls nothing";
}

}  // namespace
