// Trigger contacts for many moving colliders per fixed step: our contact pass (with each broad
// phase) next to a Box2D world of sensor bodies moved to the same places.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactPass.h"

namespace {

constexpr float kStep = 0.02f;

// The same motion for both worlds: half circles of radius 0.5, half unit boxes, each drifting at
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

std::int64_t gEnters = 0;

class EnterCounter : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D&) override { ++gEnters; }
};

void EngineContacts(benchmark::State& state, engine::ContactPass::BroadPhaseKind kind) {
    engine::World::Reset();
    engine::ContactPass::UseBroadPhase(kind);
    Swarm swarm(static_cast<int>(state.range(0)));
    std::vector<engine::Transform*> transforms;
    for (const auto& b : swarm.bodies) {
        engine::GameObject* go = engine::GameObject::Create("body");
        go->transform().localPosition = {b.x, b.y, 0};
        engine::Collider2D* c = nullptr;
        if (b.circle) c = go->AddComponent<engine::CircleCollider2D>();
        else c = go->AddComponent<engine::BoxCollider2D>();
        c->isTrigger = true;
        go->AddComponent<EnterCounter>();
        transforms.push_back(&go->transform());
    }
    engine::ContactPass::Step();  // the first contacts are not steady-state work
    gEnters = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        swarm.Advance();
        for (std::size_t i = 0; i < transforms.size(); ++i)
            transforms[i]->localPosition = {swarm.bodies[i].x, swarm.bodies[i].y, 0};
        engine::ContactPass::Step();
        ++steps;
    }
    // Every new contact reaches both objects' counters.
    state.counters["begins/step"] = static_cast<double>(gEnters) / 2.0 / static_cast<double>(steps);
    state.counters["contacts"] = static_cast<double>(engine::ContactPass::contactCount());
    engine::World::Reset();
    engine::ContactPass::UseBroadPhase(engine::ContactPass::BroadPhaseKind::Tree);
}

void BM_EngineTree(benchmark::State& state) { EngineContacts(state, engine::ContactPass::BroadPhaseKind::Tree); }
void BM_EngineSweep(benchmark::State& state) { EngineContacts(state, engine::ContactPass::BroadPhaseKind::Sweep); }

class BeginCounter : public b2ContactListener {
public:
    std::int64_t begins = 0;
    void BeginContact(b2Contact*) override { ++begins; }
};

void BM_Box2DWorld(benchmark::State& state) {
    Swarm swarm(static_cast<int>(state.range(0)));
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);  // a sleeping body's contacts stop updating
    BeginCounter listener;
    world.SetContactListener(&listener);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    std::vector<b2Body*> bodies;
    for (const auto& b : swarm.bodies) {
        b2BodyDef def;
        def.type = b2_dynamicBody;  // two kinematic bodies never make a contact
        def.position.Set(b.x, b.y);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = b.circle ? static_cast<const b2Shape*>(&circle) : &box;
        fixture.isSensor = true;
        fixture.density = 1;
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    world.Step(kStep, 1, 1);
    listener.begins = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        swarm.Advance();
        for (std::size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->SetTransform(b2Vec2(swarm.bodies[i].x, swarm.bodies[i].y), 0);
        world.Step(kStep, 1, 1);
        ++steps;
    }
    state.counters["begins/step"] = static_cast<double>(listener.begins) / static_cast<double>(steps);
    // Box2D keeps a contact for every pair of enlarged boxes; count the touching ones.
    int touching = 0;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
    state.counters["contacts"] = touching;
}

}  // namespace

BENCHMARK(BM_EngineTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSweep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DWorld)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
