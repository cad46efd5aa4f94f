#include "engine/physics/ContactPass.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/WorldShape.h"

namespace engine {

namespace {

// A pair by the colliders' creation order: sorting by it gives the callbacks a stable order.
struct Key {
    std::uint64_t lo, hi;
    bool operator<(const Key& o) const { return std::tie(lo, hi) < std::tie(o.lo, o.hi); }
    bool operator==(const Key& o) const = default;
};

struct Contact {
    Key key;
    // A collider's destructor takes its contacts out (Forget), so these never dangle; one that
    // has been destroyed but not yet freed is seen through alive().
    Collider2D *lo, *hi;
    // Which sides have heard the enter: only those hear the exit. A hook that ends the contact
    // before the other side's turn leaves that side hearing neither.
    bool loHeard = false, hiHeard = false;
};

struct Item {
    Collider2D* collider;
    GameObject* object;
    std::uint64_t serial;  // copied so pairing touches no collider
    std::uint32_t firstListener, listenerCount;  // its listeners in the step's flat list
    unsigned hooks;                              // the hooks any of them has
    WorldShape shape;
};

// A touching pair of this step. Serials fit 32 bits in any real run, so the key is packed into
// one word to sort fast; past that, pairs are sorted by the serials themselves.
struct Found {
    std::uint64_t packed;
    int lo, hi;  // items
};

// Sorts pairs by their packed key with a radix sort over only the bits the serials use: a few
// passes in order instead of n log n compares whose branches the processor cannot guess.
void SortPacked(std::vector<Found>& v, std::vector<Found>& scratch, std::uint64_t maxSerial) {
    if (v.size() < 256) {
        std::sort(v.begin(), v.end(), [](const Found& x, const Found& y) { return x.packed < y.packed; });
        return;
    }
    const int b = std::bit_width(maxSerial);
    auto key = [b](const Found& f) { return (f.packed >> 32) << b | (f.packed & 0xffffffffu); };
    constexpr int kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    std::array<std::uint32_t, kBuckets> at{};
    scratch.resize(v.size());
    for (int shift = 0; shift < 2 * b; shift += kDigit) {
        at.fill(0);
        for (const Found& f : v) ++at[(key(f) >> shift) & (kBuckets - 1)];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : at) sum += std::exchange(c, sum);
        for (const Found& f : v) scratch[at[(key(f) >> shift) & (kBuckets - 1)]++] = f;
        v.swap(scratch);
    }
}

std::unique_ptr<BroadPhase> MakeBroadPhase(ContactPass::BroadPhaseKind kind) {
    switch (kind) {
        case ContactPass::BroadPhaseKind::Tree: return BroadPhase::MakeTree();
        case ContactPass::BroadPhaseKind::Sweep: return BroadPhase::MakeSweep();
        case ContactPass::BroadPhaseKind::Grid: return BroadPhase::MakeGrid();
        case ContactPass::BroadPhaseKind::Adaptive: break;
    }
    return BroadPhase::MakeAdaptive();
}

// A contact to call this step, with the items of its sides.
struct Pending {
    Key key;
    std::uint32_t index;  // into the new contact list
    int lo, hi;           // items
};

struct State {
    // The grid won the benchmark at 1k and 10k moving colliders (bench/bench_contacts.cpp); the
    // tree costs least in a small scene that mostly stands still (bench/bench_game.cpp).
    ContactPass::BroadPhaseKind kind = ContactPass::BroadPhaseKind::Adaptive;
    std::unique_ptr<BroadPhase> broad = MakeBroadPhase(kind);
    std::vector<Contact> contacts;  // sorted by key
    // Bumped whenever contacts leave outside the pass, so the pass knows its indices went stale.
    std::uint64_t removals = 0;

    // Scratch kept between steps to spare allocations.
    std::vector<Item> items;
    std::vector<BroadPhaseItem> boxes;
    std::vector<BroadPhasePair> pairs;
    std::vector<Found> found, foundScratch;
    std::vector<Collider2D::Listener> listeners;  // every item's, one after another
    std::vector<Contact> next, ended;
    std::vector<Pending> began, stayed;
};

// Never destroyed: colliders freed during program exit still come here.
State& S() {
    static State* state = new State;
    return *state;
}

Contact* FindContact(State& s, const Key& key) {
    auto it = std::lower_bound(s.contacts.begin(), s.contacts.end(), key,
                               [](const Contact& c, const Key& k) { return c.key < k; });
    return it != s.contacts.end() && it->key == key ? &*it : nullptr;
}

bool Remains(const Collider2D* c) { return c && c->gameObject().alive() && c->gameObject().activeInHierarchy(); }

// A collider not yet destroyed, or none.
Collider2D* Live(Collider2D* c) { return c && c->alive() ? c : nullptr; }

}  // namespace

// The behaviours of the collider's object that have a trigger hook, kept until its components change.
void ContactPass::RefreshListeners(Collider2D& c) {
    const GameObject& go = c.gameObject();
    if (c.listenersKnown_ && c.listenersVersion_ == go.componentsVersion()) return;
    c.listeners_.clear();
    c.listenerHooks_ = 0;
    for (const auto& component : go.components()) {
        auto* b = AsBehaviour(component.get());
        if (!b || !b->triggerHooks()) continue;
        c.listeners_.push_back({b, b->triggerHooks()});
        c.listenerHooks_ |= b->triggerHooks();
    }
    c.listenersVersion_ = go.componentsVersion();
    c.listenersKnown_ = true;
}

// What the pass took down for one side when it gathered the colliders, good while nothing has
// changed since (`fresh()`): the side's collider and object then still take part and its
// listeners are as listed.
struct ContactPass::Snapshot {
    const Collider2D::Listener* listeners;
    std::size_t count;
    const std::uint64_t* removals;  // the pass's count of contacts gone, and its value then
    std::uint64_t removalsThen, componentChangesThen;
    bool fresh() const { return *removals == removalsThen && GameObject::componentChanges() == componentChangesThen; }
};

// Calls `hook(behaviour, other)` on every behaviour of `side`'s object whose class has that hook
// (`bit`), enabled or not, as long as `lasts()` holds; a hook may end the contact or deactivate
// the object, and the rest then hear nothing. Behaviours added by a hook wait for the next step.
template <class Lasts, class Hook>
void ContactPass::Deliver(Collider2D* side, Collider2D* other, unsigned bit, Lasts lasts, Hook hook, const Snapshot* snapshot) {
    auto stillOn = [&] { return Remains(side) && other && other->alive() && lasts(); };
    // While the snapshot is fresh, the side, the other and the contact all hold, and so does
    // every listener in it (a listener destroyed now would have changed the components).
    bool fast = snapshot && snapshot->fresh();
    const Collider2D::Listener* list = nullptr;
    std::size_t n = 0;
    if (fast) {
        list = snapshot->listeners;
        n = snapshot->count;
    } else {
        if (!side || !side->alive()) return;
        RefreshListeners(*side);
        if (!(side->listenerHooks_ & bit) || !stillOn()) return;
        n = side->listeners_.size();
    }
    // Components only ever join the end of the list during the pass (destroys wait for the end of
    // the frame), so a list rebuilt by a nested call keeps this one's order: read it by index.
    for (std::size_t i = 0; i < n; ++i) {
        if (!list && i >= side->listeners_.size()) return;
        const Collider2D::Listener& l = list ? list[i] : side->listeners_[i];
        if (!(l.hooks & bit) || (!fast && !l.behaviour->alive())) continue;
        hook(*l.behaviour, *other);
        fast = fast && snapshot->fresh();
        if (!fast && !stillOn()) return;
    }
}

namespace {

// Takes the `count` contacts a collider is part of out of the list, keeping the rest in order.
// Keys are sorted by their lower serial, so no contact of `serial` lies past the ones that start
// with it: the scan stops there, or as soon as all are found.
std::vector<Contact> TakeContactsOf(State& s, std::uint64_t serial, int count) {
    std::vector<Contact> taken;
    auto keep = s.contacts.begin();
    auto it = s.contacts.begin();
    for (; it != s.contacts.end() && static_cast<int>(taken.size()) < count && it->key.lo <= serial; ++it) {
        if (it->key.lo == serial || it->key.hi == serial) taken.push_back(std::move(*it));
        else if (keep++ != it) *(keep - 1) = std::move(*it);
    }
    if (keep != it) s.contacts.erase(std::move(it, s.contacts.end(), keep), s.contacts.end());
    ++s.removals;
    return taken;
}

}  // namespace

void ContactPass::SendExit(Collider2D* side, Collider2D* other) {
    Deliver(side, other, TriggerHooks::Exit, [] { return true; }, [](Behaviour& b, Collider2D& o) { b.OnTriggerExit2D(o); });
}

void ContactPass::Step() {
    State& s = S();

    // Every collider taking part, with its world shape and its listeners for this step.
    s.items.clear();
    s.boxes.clear();
    s.listeners.clear();
    for (Collider2D* c : Collider2D::colliders_) {
        if (c->takesPart()) {
            Item item{c, &c->gameObject(), c->serial_, 0, 0, 0, {}};
            c->ComputeWorldShape(item.shape);
            if (item.shape.hasArea) {
                RefreshListeners(*c);
                item.firstListener = static_cast<std::uint32_t>(s.listeners.size());
                item.listenerCount = static_cast<std::uint32_t>(c->listeners_.size());
                item.hooks = c->listenerHooks_;
                s.listeners.insert(s.listeners.end(), c->listeners_.begin(), c->listeners_.end());
                s.boxes.push_back({item.shape.aabb, c->isTrigger, &c->proxy_});
                s.items.push_back(item);
                continue;
            }
        }
        if (c->proxy_ >= 0) {
            s.broad->Release(c->proxy_);
            c->proxy_ = -1;
        }
    }

    s.pairs.clear();
    s.broad->FindPairs(s.boxes, s.pairs);

    s.found.clear();
    bool narrow = true;
    std::uint64_t maxSerial = 0;
    for (const BroadPhasePair& p : s.pairs) {
        const Item& a = s.items[static_cast<std::size_t>(p.a)];
        const Item& b = s.items[static_cast<std::size_t>(p.b)];
        // Two shapes of one object are one body, not a contact.
        if (a.object == b.object || !a.shape.Overlaps(b.shape)) continue;
        const bool aFirst = a.serial < b.serial;
        const std::uint64_t lo = aFirst ? a.serial : b.serial, hi = aFirst ? b.serial : a.serial;
        narrow = narrow && hi <= 0xffffffffu;
        maxSerial = std::max(maxSerial, hi);
        s.found.push_back({lo << 32 | (hi & 0xffffffffu), aFirst ? p.a : p.b, aFirst ? p.b : p.a});
    }
    auto keyOf = [&](const Found& f) {
        return Key{s.items[static_cast<std::size_t>(f.lo)].serial, s.items[static_cast<std::size_t>(f.hi)].serial};
    };
    if (narrow) SortPacked(s.found, s.foundScratch, maxSerial);
    else std::sort(s.found.begin(), s.found.end(), [&](const Found& x, const Found& y) { return keyOf(x) < keyOf(y); });

    // Merge with the last step's contacts: ended, new, and going on.
    std::vector<Contact>& next = s.next;
    std::vector<Contact>& ended = s.ended;
    std::vector<Pending>& began = s.began;
    std::vector<Pending>& stayed = s.stayed;
    next.clear();
    ended.clear();
    began.clear();
    stayed.clear();
    next.reserve(s.found.size());
    std::size_t i = 0, j = 0;
    Key foundKey{};
    if (!s.found.empty()) foundKey = keyOf(s.found[0]);
    while (i < s.contacts.size() || j < s.found.size()) {
        if (j == s.found.size() || (i < s.contacts.size() && s.contacts[i].key < foundKey)) {
            ended.push_back(s.contacts[i++]);
            continue;
        }
        const Found& f = s.found[j];
        if (i == s.contacts.size() || foundKey < s.contacts[i].key) {
            Collider2D* lo = s.items[static_cast<std::size_t>(f.lo)].collider;
            Collider2D* hi = s.items[static_cast<std::size_t>(f.hi)].collider;
            ++lo->contactCount_;
            ++hi->contactCount_;
            began.push_back({foundKey, static_cast<std::uint32_t>(next.size()), f.lo, f.hi});
            next.push_back({foundKey, lo, hi});
        } else {
            stayed.push_back({foundKey, static_cast<std::uint32_t>(next.size()), f.lo, f.hi});
            next.push_back(s.contacts[i++]);
        }
        if (++j < s.found.size()) foundKey = keyOf(s.found[j]);
    }
    for (Contact& c : ended) {
        if (Live(c.lo)) --c.lo->contactCount_;
        if (Live(c.hi)) --c.hi->contactCount_;
    }
    s.contacts.swap(next);

    // Hooks may end contacts (disable, deactivate); every call first checks its contact holds.
    // Until something leaves, the list is as built and the indices are good; until, besides,
    // no object's components change, what the gathering took down holds too (a collider or
    // object that goes ends its contacts, which counts as something leaving).
    const std::uint64_t removalsAtStart = s.removals;
    const std::uint64_t componentChangesAtStart = GameObject::componentChanges();
    auto fresh = [&] { return s.removals == removalsAtStart && GameObject::componentChanges() == componentChangesAtStart; };
    auto current = [&](const Pending& p) -> Contact* {
        return s.removals == removalsAtStart ? &s.contacts[p.index] : FindContact(s, p.key);
    };
    // Nothing is freed during the pass (destroys wait for the end of the frame), and a collider
    // that goes ends its contacts first, so the raw pointers stay good while the contact holds.
    auto sendAll = [&](const std::vector<Pending>& list, bool entering, unsigned bit, auto hook) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Pending& p = list[k];
            // The listeners a few contacts on are far apart in memory: ask for them early.
            if (k + 8 < list.size()) {
                const Item& ahead = s.items[static_cast<std::size_t>(list[k + 8].lo)];
                if (ahead.listenerCount) __builtin_prefetch(s.listeners[ahead.firstListener].behaviour);
            }
            for (bool loSide : {true, false}) {
                const Item& own = s.items[static_cast<std::size_t>(loSide ? p.lo : p.hi)];
                const Item& them = s.items[static_cast<std::size_t>(loSide ? p.hi : p.lo)];
                const bool untouched = fresh();
                // Nobody on this side listens for the hook, and nothing changed that could alter it.
                if (untouched && !(own.hooks & bit) && !entering) continue;
                Contact* c = current(p);
                if (!c) break;
                if (entering) (loSide ? c->loHeard : c->hiHeard) = untouched || Remains(Live(loSide ? c->lo : c->hi));
                else if (!(loSide ? c->loHeard : c->hiHeard)) continue;
                // Untouched, both sides are as gathered, alive and taking part.
                Collider2D* side = untouched ? own.collider : Live(loSide ? c->lo : c->hi);
                Collider2D* other = untouched ? them.collider : Live(loSide ? c->hi : c->lo);
                const Snapshot snapshot{s.listeners.data() + own.firstListener, own.listenerCount, &s.removals,
                                        removalsAtStart, componentChangesAtStart};
                Deliver(side, other, bit, [&] { return current(p) != nullptr; }, hook, &snapshot);
            }
        }
    };

    for (Contact& c : ended) {
        if (c.loHeard) SendExit(Live(c.lo), Live(c.hi));
        if (c.hiHeard) SendExit(Live(c.hi), Live(c.lo));
    }
    sendAll(began, true, TriggerHooks::Enter, [](Behaviour& b, Collider2D& o) { b.OnTriggerEnter2D(o); });
    sendAll(stayed, false, TriggerHooks::Stay, [](Behaviour& b, Collider2D& o) { b.OnTriggerStay2D(o); });
}

void ContactPass::EndContactsOf(Collider2D& collider) {
    if (collider.contactCount_ == 0) return;
    State& s = S();
    const std::uint64_t serial = collider.serial_;
    std::vector<Contact> ended = TakeContactsOf(s, serial, collider.contactCount_);
    collider.contactCount_ = 0;
    // A collider switched off on an object that stays hears the exit too; one whose object is
    // deactivated or destroyed does not.
    const bool ownSideRemains = !collider.enabled() && Remains(&collider);
    for (Contact& c : ended) {
        const bool ownIsLo = c.key.lo == serial;
        Collider2D* partner = Live(ownIsLo ? c.hi : c.lo);
        if (!partner) continue;
        --partner->contactCount_;
        if (ownIsLo ? c.hiHeard : c.loHeard) SendExit(partner, &collider);
        if (ownSideRemains && (ownIsLo ? c.loHeard : c.hiHeard)) SendExit(&collider, partner);
    }
}

void ContactPass::Forget(Collider2D& collider) {
    State& s = S();
    if (collider.proxy_ >= 0) {
        s.broad->Release(collider.proxy_);
        collider.proxy_ = -1;
    }
    if (collider.contactCount_ == 0) return;
    // Only reached if the collider skipped OnDisable; a destructor is no place for callbacks.
    const std::uint64_t serial = collider.serial_;
    for (Contact& c : TakeContactsOf(s, serial, collider.contactCount_)) {
        Collider2D* partner = Live(c.key.lo == serial ? c.hi : c.lo);
        if (partner) --partner->contactCount_;
    }
    collider.contactCount_ = 0;
}

void ContactPass::Clear() {
    State& s = S();
    s.contacts.clear();
    ++s.removals;
    for (Collider2D* c : Collider2D::colliders_) {
        c->contactCount_ = 0;
        c->proxy_ = -1;
    }
    s.broad = MakeBroadPhase(s.kind);
}

std::size_t ContactPass::contactCount() { return S().contacts.size(); }

void ContactPass::UseBroadPhase(BroadPhaseKind kind) {
    State& s = S();
    if (s.kind == kind) return;
    s.kind = kind;
    for (Collider2D* c : Collider2D::colliders_) c->proxy_ = -1;
    s.broad = MakeBroadPhase(kind);
}

ContactPass::BroadPhaseKind ContactPass::broadPhase() { return S().kind; }

}  // namespace engine
