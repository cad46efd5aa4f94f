#include "engine/physics/ContactPass.h"

#include <algorithm>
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
    Ref<Collider2D> lo, hi;  // Refs, so a collider gone by any path is never reached
    // Which sides have heard the enter: only those hear the exit. A hook that ends the contact
    // before the other side's turn leaves that side hearing neither.
    bool loHeard = false, hiHeard = false;
};

struct Item {
    Collider2D* collider;
    GameObject* object;
    std::uint64_t serial;  // copied so pairing touches no collider
    WorldShape shape;
};

struct Found {
    Key key;
    int lo, hi;  // items
};

std::unique_ptr<BroadPhase> MakeBroadPhase(ContactPass::BroadPhaseKind kind) {
    return kind == ContactPass::BroadPhaseKind::Tree ? BroadPhase::MakeTree() : BroadPhase::MakeSweep();
}

struct State {
    // The tree won the benchmark at 10k moving colliders and tied at 1k (bench/bench_contacts.cpp).
    ContactPass::BroadPhaseKind kind = ContactPass::BroadPhaseKind::Tree;
    std::unique_ptr<BroadPhase> broad = MakeBroadPhase(kind);
    std::vector<Contact> contacts;  // sorted by key
    // Bumped whenever contacts leave outside the pass, so the pass knows its indices went stale.
    std::uint64_t removals = 0;

    // Scratch kept between steps to spare allocations.
    std::vector<Item> items;
    std::vector<BroadPhaseItem> boxes;
    std::vector<BroadPhasePair> pairs;
    std::vector<Found> found;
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

// Calls `hook(behaviour, other)` on every behaviour of `side`'s object, enabled or not, as long
// as `lasts()` holds; a hook may end the contact or deactivate the object, and the rest then
// hear nothing. Behaviours added by a hook wait for the next step.
template <class Lasts, class Hook>
void Deliver(Collider2D* side, Collider2D* other, Lasts lasts, Hook hook) {
    auto stillOn = [&] { return Remains(side) && other && other->alive() && lasts(); };
    if (!stillOn()) return;
    GameObject& go = side->gameObject();
    const auto& components = go.components();
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n && i < components.size(); ++i) {
        auto* b = AsBehaviour(components[i].get());
        if (!b || !b->alive()) continue;
        hook(*b, *other);
        if (!stillOn()) return;
    }
}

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

void SendExit(Collider2D* side, Collider2D* other) {
    Deliver(side, other, [] { return true; }, [](Behaviour& b, Collider2D& o) { b.OnTriggerExit2D(o); });
}

}  // namespace

void ContactPass::Step() {
    State& s = S();

    // Every collider taking part, with its world shape for this step.
    s.items.clear();
    s.boxes.clear();
    for (Collider2D* c : Collider2D::colliders_) {
        if (c->takesPart()) {
            Item item{c, &c->gameObject(), c->serial_, {}};
            c->ComputeWorldShape(item.shape);
            if (item.shape.hasArea) {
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
    for (const BroadPhasePair& p : s.pairs) {
        const Item& a = s.items[static_cast<std::size_t>(p.a)];
        const Item& b = s.items[static_cast<std::size_t>(p.b)];
        // Two shapes of one object are one body, not a contact.
        if (a.object == b.object || !a.shape.Overlaps(b.shape)) continue;
        s.found.push_back(a.serial < b.serial ? Found{{a.serial, b.serial}, p.a, p.b} : Found{{b.serial, a.serial}, p.b, p.a});
    }
    std::sort(s.found.begin(), s.found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });

    // Merge with the last step's contacts: ended, new, and going on.
    struct Pending {
        Key key;
        std::size_t index;  // into the new contact list
    };
    std::vector<Contact> next;
    next.reserve(s.found.size());
    std::vector<Contact> ended;
    std::vector<Pending> began, stayed;
    std::size_t i = 0, j = 0;
    while (i < s.contacts.size() || j < s.found.size()) {
        if (j == s.found.size() || (i < s.contacts.size() && s.contacts[i].key < s.found[j].key)) {
            ended.push_back(std::move(s.contacts[i++]));
        } else if (i == s.contacts.size() || s.found[j].key < s.contacts[i].key) {
            const Found& f = s.found[j++];
            Collider2D* lo = s.items[static_cast<std::size_t>(f.lo)].collider;
            Collider2D* hi = s.items[static_cast<std::size_t>(f.hi)].collider;
            ++lo->contactCount_;
            ++hi->contactCount_;
            began.push_back({f.key, next.size()});
            next.push_back({f.key, Ref<Collider2D>(lo), Ref<Collider2D>(hi)});
        } else {
            stayed.push_back({s.found[j].key, next.size()});
            next.push_back(std::move(s.contacts[i++]));
            ++j;
        }
    }
    for (Contact& c : ended) {
        if (c.lo) --c.lo->contactCount_;
        if (c.hi) --c.hi->contactCount_;
    }
    s.contacts = std::move(next);

    // Hooks may end contacts (disable, deactivate); every call first checks its contact holds.
    // Until something leaves, the list is as built and the indices are good.
    const std::uint64_t removalsAtStart = s.removals;
    auto current = [&](const Pending& p) -> Contact* {
        return s.removals == removalsAtStart ? &s.contacts[p.index] : FindContact(s, p.key);
    };
    // Nothing is freed during the pass (destroys wait for the end of the frame), and a collider
    // that goes ends its contacts first, so the raw pointers stay good while the contact holds.
    auto sendAll = [&](const std::vector<Pending>& list, bool entering, auto hook) {
        for (const Pending& p : list) {
            for (bool loSide : {true, false}) {
                Contact* c = current(p);
                if (!c) break;
                if (entering) (loSide ? c->loHeard : c->hiHeard) = Remains(loSide ? c->lo.get() : c->hi.get());
                else if (!(loSide ? c->loHeard : c->hiHeard)) continue;
                Collider2D* side = loSide ? c->lo.get() : c->hi.get();
                Collider2D* other = loSide ? c->hi.get() : c->lo.get();
                Deliver(side, other, [&] { return current(p) != nullptr; }, hook);
            }
        }
    };

    for (Contact& c : ended) {
        if (c.loHeard) SendExit(c.lo.get(), c.hi.get());
        if (c.hiHeard) SendExit(c.hi.get(), c.lo.get());
    }
    sendAll(began, true, [](Behaviour& b, Collider2D& o) { b.OnTriggerEnter2D(o); });
    sendAll(stayed, false, [](Behaviour& b, Collider2D& o) { b.OnTriggerStay2D(o); });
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
        Collider2D* partner = ownIsLo ? c.hi.get() : c.lo.get();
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
        Collider2D* partner = c.key.lo == serial ? c.hi.get() : c.lo.get();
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
