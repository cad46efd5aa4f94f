// Trigger contacts for many moving colliders per fixed step: our contact pass (with each broad
// phase) next to a Box2D world of sensor bodies moved to the same places, and next to the part of
// Box2D that does the same job: its broad phase (b2BroadPhase over a b2DynamicTree, moved with the
// step's displacement so boxes are enlarged ahead as in a world) with the contact manager's pair
// bookkeeping (new pairs from UpdatePairs kept once, each kept pair dropped when the enlarged boxes
// part, and shapes tested with b2TestOverlap). No island solver, no timers.
//
// Like with like: every side runs the same motion for the same number of steps (fixed iteration
// counts), and every side delivers the same calls: a begin, a stay for every step a contact goes
// on, and an end, each to both sides of the contact through a virtual call on that side's own
// listener object, which counts it. The
// counters show the counts per step, so a reader can see the work is equal. Box2D's boxes get no
// skin radius, so both sides touch on the same shapes.
//
// BM_ContactsAgainstBox2DBroadPhase is the figure: the two run alternately, each over the same
// steps, and the ratio of the medians stands beside the goal in its label.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactPass.h"

namespace {

constexpr float kStep = 0.02f;
constexpr double kGoal = 0.7;

// The same motion for every side: half circles of radius 0.5, half unit boxes, each drifting at
// up to 3 units/s and bouncing off the walls of a square sized so a collider touches about one
// other at a time.
struct Swarm {
    struct Body {
        float x, y, vx, vy;
        bool circle;
    };
    std::vector<Body> bodies;
    float half;

    explicit Swarm(int n) : half(0.5f * std::sqrt(static_cast<float>(n) * 3.f)) {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> pos(-half, half), vel(-3.f, 3.f);
        for (int i = 0; i < n; ++i) bodies.push_back({pos(rng), pos(rng), vel(rng), vel(rng), i % 2 == 0});
    }

    void Advance() {
        for (Body& b : bodies) {
            b.x += b.vx * kStep;
            b.y += b.vy * kStep;
            if (std::abs(b.x) > half) b.vx = -b.vx;
            if (std::abs(b.y) > half) b.vy = -b.vy;
        }
    }
};

// Calls heard, each side of a contact counting its own.
struct Counts {
    std::int64_t begins = 0, stays = 0, ends = 0;
    bool operator==(const Counts&) const = default;
};

void Report(benchmark::State& state, const Counts& c, std::int64_t steps, const char* prefix = "") {
    const double n = static_cast<double>(std::max<std::int64_t>(steps, 1));
    state.counters[std::string(prefix) + "begins/step"] = static_cast<double>(c.begins) / n;
    state.counters[std::string(prefix) + "stays/step"] = static_cast<double>(c.stays) / n;
    state.counters[std::string(prefix) + "ends/step"] = static_cast<double>(c.ends) / n;
}

// Our side: a behaviour on every object that counts the three trigger calls.
Counts gEngineCounts;

class TriggerCounter : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D&) override { ++gEngineCounts.begins; }
    void OnTriggerStay2D(engine::Collider2D&) override { ++gEngineCounts.stays; }
    void OnTriggerExit2D(engine::Collider2D&) override { ++gEngineCounts.ends; }
};

struct EngineSide {
    Swarm swarm;
    std::vector<engine::Transform*> transforms;

    EngineSide(int n, engine::ContactPass::BroadPhaseKind kind) : swarm(n) {
        engine::World::Reset();
        engine::ContactPass::UseBroadPhase(kind);
        for (const auto& b : swarm.bodies) {
            engine::GameObject* go = engine::GameObject::Create("body");
            go->transform().localPosition = {b.x, b.y, 0};
            engine::Collider2D* c = nullptr;
            if (b.circle) c = go->AddComponent<engine::CircleCollider2D>();
            else c = go->AddComponent<engine::BoxCollider2D>();
            c->isTrigger = true;
            go->AddComponent<TriggerCounter>();
            transforms.push_back(&go->transform());
        }
        engine::ContactPass::Step();  // the first contacts are not steady-state work
        gEngineCounts = {};
    }
    ~EngineSide() {
        engine::World::Reset();
        engine::ContactPass::UseBroadPhase(engine::ContactPass::BroadPhaseKind::Adaptive);
    }

    void Step() {
        swarm.Advance();
        for (std::size_t i = 0; i < transforms.size(); ++i)
            transforms[i]->localPosition = {swarm.bodies[i].x, swarm.bodies[i].y, 0};
        engine::ContactPass::Step();
    }
};

// Box2D's side: what a game on Box2D would do with the listener's calls, handing each to both
// bodies. Behind a pointer the compiler cannot see through, as our hooks are.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Begin(int self, int other) = 0;
    virtual void Stay(int self, int other) = 0;
    virtual void End(int self, int other) = 0;
};

// One listener of its own per body, made when the body is, as each of our objects has its own
// behaviour: the call reaches an object somewhere in the heap, not one kept hot in the cache.
class BodyListener {
public:
    explicit BodyListener(Counts& counts) : counts_(counts) {}
    virtual ~BodyListener() = default;
    virtual void Begin(int) { ++counts_.begins; }
    virtual void Stay(int) { ++counts_.stays; }
    virtual void End(int) { ++counts_.ends; }

private:
    Counts& counts_;
};

// Hands each call to the listener of the body it is for.
class PerBodySink : public Sink {
public:
    Counts counts;
    std::vector<std::unique_ptr<BodyListener>> listeners;
    void Add() { listeners.push_back(std::make_unique<BodyListener>(counts)); }
    void Begin(int self, int other) override { listeners[static_cast<std::size_t>(self)]->Begin(other); }
    void Stay(int self, int other) override { listeners[static_cast<std::size_t>(self)]->Stay(other); }
    void End(int self, int other) override { listeners[static_cast<std::size_t>(self)]->End(other); }
};

Sink* Opaque(Sink* s) {
    benchmark::DoNotOptimize(s);
    return s;
}

b2PolygonShape UnitBox() {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    box.m_radius = 0;  // no skin: the same box as ours
    return box;
}

b2CircleShape HalfCircle() {
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    return circle;
}

// What b2ContactManager keeps: every pair whose enlarged boxes overlap, whether its shapes touch.
struct PairBook {
    struct Pair {
        int32 a, b;
        bool touching;
    };
    std::vector<Pair> pairs;
    std::unordered_set<std::uint64_t> known;
    static std::uint64_t Key(int32 a, int32 b) {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    }
    // Called by UpdatePairs with the proxies' user data (their indices).
    void AddPair(void* ua, void* ub) {
        const auto a = static_cast<int32>(reinterpret_cast<std::intptr_t>(ua));
        const auto b = static_cast<int32>(reinterpret_cast<std::intptr_t>(ub));
        if (known.insert(Key(a, b)).second) pairs.push_back({a, b, false});
    }
};

struct BroadPhaseSide {
    Swarm swarm;
    b2CircleShape circle = HalfCircle();
    b2PolygonShape box = UnitBox();
    b2BroadPhase broad;
    PairBook book;
    std::vector<int32> proxies;
    std::vector<b2Transform> xf;
    PerBodySink counting;
    Sink* sink = Opaque(&counting);

    const b2Shape* ShapeOf(std::size_t i) const {
        return swarm.bodies[i].circle ? static_cast<const b2Shape*>(&circle) : &box;
    }
    b2AABB AabbOf(std::size_t i) const {
        b2AABB aabb;
        ShapeOf(i)->ComputeAABB(&aabb, xf[i], 0);
        return aabb;
    }

    explicit BroadPhaseSide(int n) : swarm(n), xf(swarm.bodies.size()) {
        for (std::size_t i = 0; i < swarm.bodies.size(); ++i) {
            counting.Add();
            xf[i].Set(b2Vec2(swarm.bodies[i].x, swarm.bodies[i].y), 0);
            proxies.push_back(broad.CreateProxy(AabbOf(i), reinterpret_cast<void*>(static_cast<std::intptr_t>(i))));
        }
        Collide();
        counting.counts = {};
    }

    void Step() {
        swarm.Advance();
        for (std::size_t i = 0; i < swarm.bodies.size(); ++i) {
            const b2Vec2 was = xf[i].p;
            xf[i].Set(b2Vec2(swarm.bodies[i].x, swarm.bodies[i].y), 0);
            broad.MoveProxy(proxies[i], AabbOf(i), xf[i].p - was);
        }
        Collide();
    }

    // As b2ContactManager: new pairs from the broad phase, then drop the pairs whose enlarged
    // boxes parted (an end if they touched) and test the rest for begins, stays and ends.
    void Collide() {
        broad.UpdatePairs(&book);
        std::size_t kept = 0;
        for (std::size_t k = 0; k < book.pairs.size(); ++k) {
            PairBook::Pair p = book.pairs[k];
            const auto ia = static_cast<std::size_t>(p.a), ib = static_cast<std::size_t>(p.b);
            if (!broad.TestOverlap(proxies[ia], proxies[ib])) {
                book.known.erase(PairBook::Key(p.a, p.b));
                if (p.touching) {
                    sink->End(p.a, p.b);
                    sink->End(p.b, p.a);
                }
                continue;
            }
            const bool touching = b2TestOverlap(ShapeOf(ia), 0, ShapeOf(ib), 0, xf[ia], xf[ib]);
            if (touching && !p.touching) {
                sink->Begin(p.a, p.b);
                sink->Begin(p.b, p.a);
            } else if (touching) {
                sink->Stay(p.a, p.b);
                sink->Stay(p.b, p.a);
            } else if (p.touching) {
                sink->End(p.a, p.b);
                sink->End(p.b, p.a);
            }
            p.touching = touching;
            book.pairs[kept++] = p;
        }
        book.pairs.resize(kept);
    }
};

// Enough steps that most contacts begin and end inside the run; the same for every side.
constexpr int StepsFor(int n) { return n >= 10000 ? 200 : 1000; }

void BM_EngineGrid(benchmark::State& state) {
    EngineSide side(static_cast<int>(state.range(0)), engine::ContactPass::BroadPhaseKind::Grid);
    std::int64_t steps = 0;
    for (auto _ : state) {
        side.Step();
        ++steps;
    }
    Report(state, gEngineCounts, steps);
}

void BM_EngineTree(benchmark::State& state) {
    EngineSide side(static_cast<int>(state.range(0)), engine::ContactPass::BroadPhaseKind::Tree);
    std::int64_t steps = 0;
    for (auto _ : state) {
        side.Step();
        ++steps;
    }
    Report(state, gEngineCounts, steps);
}

void BM_EngineSweep(benchmark::State& state) {
    EngineSide side(static_cast<int>(state.range(0)), engine::ContactPass::BroadPhaseKind::Sweep);
    std::int64_t steps = 0;
    for (auto _ : state) {
        side.Step();
        ++steps;
    }
    Report(state, gEngineCounts, steps);
}

class WorldListener : public b2ContactListener {
public:
    Sink* sink = nullptr;
    std::unordered_set<b2Contact*> begunNow;  // a contact's first step is a begin, not a stay
    static int Index(b2Fixture* f) { return static_cast<int>(f->GetBody()->GetUserData().pointer); }
    void BeginContact(b2Contact* c) override {
        begunNow.insert(c);
        sink->Begin(Index(c->GetFixtureA()), Index(c->GetFixtureB()));
        sink->Begin(Index(c->GetFixtureB()), Index(c->GetFixtureA()));
    }
    void EndContact(b2Contact* c) override {
        sink->End(Index(c->GetFixtureA()), Index(c->GetFixtureB()));
        sink->End(Index(c->GetFixtureB()), Index(c->GetFixtureA()));
    }
};

// A whole world step, for scale: sensors hear begins and ends from the world; the stays are
// walked from its contact list after the step, as a game on Box2D would do.
void BM_Box2DWorld(benchmark::State& state) {
    Swarm swarm(static_cast<int>(state.range(0)));
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);  // a sleeping body's contacts stop updating
    PerBodySink counting;
    WorldListener listener;
    listener.sink = Opaque(&counting);
    world.SetContactListener(&listener);
    const b2CircleShape circle = HalfCircle();
    const b2PolygonShape box = UnitBox();
    std::vector<b2Body*> bodies;
    for (std::size_t i = 0; i < swarm.bodies.size(); ++i) {
        const auto& b = swarm.bodies[i];
        b2BodyDef def;
        def.type = b2_dynamicBody;  // two kinematic bodies never make a contact
        def.position.Set(b.x, b.y);
        def.userData.pointer = i;
        b2Body* body = world.CreateBody(&def);
        counting.Add();
        b2FixtureDef fixture;
        fixture.shape = b.circle ? static_cast<const b2Shape*>(&circle) : &box;
        fixture.isSensor = true;
        fixture.density = 1;
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    world.Step(kStep, 1, 1);
    counting.counts = {};
    std::int64_t steps = 0;
    for (auto _ : state) {
        swarm.Advance();
        for (std::size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->SetTransform(b2Vec2(swarm.bodies[i].x, swarm.bodies[i].y), 0);
        listener.begunNow.clear();
        world.Step(kStep, 1, 1);
        ++steps;
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching() || listener.begunNow.count(c)) continue;
            const int a = WorldListener::Index(c->GetFixtureA()), b = WorldListener::Index(c->GetFixtureB());
            listener.sink->Stay(a, b);
            listener.sink->Stay(b, a);
        }
    }
    Report(state, counting.counts, steps);
}

void BM_Box2DBroadPhase(benchmark::State& state) {
    BroadPhaseSide side(static_cast<int>(state.range(0)));
    std::int64_t steps = 0;
    for (auto _ : state) {
        side.Step();
        ++steps;
    }
    Report(state, side.counting.counts, steps);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The figure: each iteration runs a stretch of steps on our side, then the same stretch of the
// same motion on Box2D's; the medians of the per-step times make the ratio.
void BM_ContactsAgainstBox2DBroadPhase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int stretch = n >= 10000 ? 20 : 100;
    EngineSide ours(n, engine::ContactPass::BroadPhaseKind::Adaptive);  // the default
    BroadPhaseSide theirs(n);
    std::vector<double> oursTimes, theirTimes;
    std::int64_t steps = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < stretch; ++i) ours.Step();
        oursTimes.push_back(Seconds(t) / stretch);
        t = std::chrono::steady_clock::now();
        for (int i = 0; i < stretch; ++i) theirs.Step();
        theirTimes.push_back(Seconds(t) / stretch);
        steps += stretch;
    }
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(theirTimes.begin(), theirTimes.end());
    const double a = oursTimes[oursTimes.size() / 2], b = theirTimes[theirTimes.size() / 2];
    const double ratio = b > 0 ? a / b : 0;
    state.counters["ours_us"] = a * 1e6;
    state.counters["box2d_bp_us"] = b * 1e6;
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = kGoal;
    Report(state, gEngineCounts, steps, "ours_");
    Report(state, theirs.counting.counts, steps, "b2_");
    // Shapes that meet exactly at an edge may count on one side only (Box2D takes a distance
    // below 10 epsilon as touching): the label gives how many calls differ, out of all.
    const Counts& o = gEngineCounts;
    const Counts& t = theirs.counting.counts;
    const long long differ = std::llabs(o.begins - t.begins) + std::llabs(o.stays - t.stays) + std::llabs(o.ends - t.ends);
    char label[200];
    std::snprintf(label, sizeof label, "ratio %.2fx, goal %.1fx: %s; calls differ by %lld of %lld", ratio, kGoal,
                  ratio <= kGoal ? "met" : "NOT met", differ, static_cast<long long>(o.begins + o.stays + o.ends));
    state.SetLabel(label);
}

}  // namespace

BENCHMARK(BM_EngineGrid)->Arg(1000)->Iterations(StepsFor(1000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineGrid)->Arg(10000)->Iterations(StepsFor(10000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineTree)->Arg(1000)->Iterations(StepsFor(1000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineTree)->Arg(10000)->Iterations(StepsFor(10000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSweep)->Arg(1000)->Iterations(StepsFor(1000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSweep)->Arg(10000)->Iterations(StepsFor(10000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DWorld)->Arg(1000)->Iterations(StepsFor(1000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DWorld)->Arg(10000)->Iterations(StepsFor(10000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DBroadPhase)->Arg(1000)->Iterations(StepsFor(1000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DBroadPhase)->Arg(10000)->Iterations(StepsFor(10000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsAgainstBox2DBroadPhase)->Arg(1000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactsAgainstBox2DBroadPhase)->Arg(10000)->Iterations(15)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
