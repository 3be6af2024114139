/*
 * Tests the engine's collection helpers. ForEachCollection holds back changes made between
 * BeginForEach and EndForEach. SortedCollection keeps items in comparison order. BiDictionary
 * keeps its key and value directions in step, and DoubleSourceDictionary lets a second map
 * override a first. The rest covers the list extension functions, reverse walking and Pair
 * hashing.
 */
#include "engine/util/BiDictionary.h"
#include "engine/util/Comparisons.h"
#include "engine/util/DoubleSourceDictionary.h"
#include "engine/util/Exceptions.h"
#include "engine/util/ForEachCollection.h"
#include "engine/util/Pair.h"
#include "engine/util/ReverseCollection.h"
#include "engine/util/SortedCollection.h"
#include "engine/util/TarvelCollectionExtensions.h"
#include "engine/util/Vector2.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace tarvel2d;

namespace {

// Copies a collection's range into a vector so that contents and order can be compared with
// EXPECT_EQ.
template <typename C> std::vector<int> Items(const C& collection) {
    return {collection.begin(), collection.end()};
}

} // namespace

// Each case starts a walk, applies its steps, checks that reads still see the starting items, then
// ends the walk so the held changes apply. Pending removes apply before pending adds. A clear
// drops the items and any earlier removes, but keeps adds made before or after it.
TEST(ForEachCollection, AppliesChangesMadeDuringAWalkAfterIt) {
    using Step = std::function<void(ForEachCollection<int>&)>;
    struct Case {
        const char* name;
        std::vector<int> start;
        std::vector<Step> duringWalk;
        std::vector<int> expected;
    };
    auto add = [](int v) { return Step([v](ForEachCollection<int>& c) { c.Add(v); }); };
    // During a walk, Remove reports true even for a missing item such as 8, since the remove is
    // only queued then.
    auto remove = [](int v) { return Step([v](ForEachCollection<int>& c) { EXPECT_TRUE(c.Remove(v)); }); };
    Step clear = [](ForEachCollection<int>& c) { c.Clear(); };
    const Case cases[] = {
        {"add then remove keeps it (removes go first)", {1}, {add(9), remove(9)}, {1, 9}},
        {"remove then add moves it to the end", {7, 1}, {remove(7), add(7)}, {1, 7}},
        {"clear then add leaves the add", {1, 2}, {clear, add(5)}, {5}},
        {"add then clear leaves the add", {1, 2}, {add(5), clear}, {5}},
        {"clear forgets earlier removes", {1, 2}, {remove(9), clear, add(3)}, {3}},
        {"remove takes the first equal item", {4, 2, 4}, {remove(4)}, {2, 4}},
        {"removing a missing item is harmless", {1}, {remove(8)}, {1}},
    };
    for (const auto& c : cases) {
        ForEachCollection<int> collection;
        for (int v : c.start)
            collection.Add(v);
        collection.BeginForEach();
        for (const auto& step : c.duringWalk)
            step(collection);
        EXPECT_EQ(Items(collection), c.start) << c.name << ": reads see the items alone";
        collection.EndForEach();
        EXPECT_EQ(Items(collection), c.expected) << c.name;
        EXPECT_FALSE(collection.IsIterating());
    }
}

TEST(ForEachCollection, ChangesOutsideAWalkAreImmediate) {
    ForEachCollection<int> c;
    c.Add(3);
    c.Add(4);
    // Outside a walk, Remove reports whether the item was there, so a second remove of 3 gives
    // false.
    EXPECT_TRUE(c.Remove(3));
    EXPECT_FALSE(c.Remove(3));
    EXPECT_EQ(c.IndexOf(4), 0);
    EXPECT_EQ(c.IndexOf(3), -1);
    c.RemoveAt(0);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_THROW(c.RemoveAt(0), ArgumentOutOfRangeException);
}

TEST(ForEachCollection, RemoveAtAndCopyToFailDuringAWalk) {
    ForEachCollection<int> c;
    c.Add(1);
    c.BeginForEach();
    std::vector<int> target(1);
    // During a walk these two throw instead of being held back. After EndForEach, CopyTo works
    // again.
    EXPECT_THROW(c.RemoveAt(0), NotImplementedException);
    EXPECT_THROW(c.CopyTo(target, 0), NotImplementedException);
    c.EndForEach();
    c.CopyTo(target, 0);
    EXPECT_EQ(target[0], 1);
}

TEST(SortedCollection, KeepsTheComparisonOrderAndEqualRankInInsertionOrder) {
    SortedCollection<int> descending(4, Comparisons::IntReverseComparizon);
    for (int v : {5, 1, 3})
        descending.Add(v);
    EXPECT_EQ(Items(descending), (std::vector<int>{5, 3, 1}));

    // Ranked by layer; equal only for the same item, as children are.
    struct Child {
        int layer;
        int id;
        bool operator==(const Child&) const = default;
    };
    // The comparator returns 0 only for the identical child and otherwise orders by layer. An
    // equal layer gives -1, placing the added child after the stored ones. So the six children go
    // 2, 4 (layer 0), 1, 3, 6 (layer 1), 5 (layer 2), with equal layers in the order added.
    SortedCollection<Child> children(4, [](const Child& stored, const Child& added) {
        if (stored == added)
            return 0;
        return stored.layer > added.layer ? 1 : -1;
    });
    for (Child c : {Child{1, 1}, Child{0, 2}, Child{1, 3}, Child{0, 4}, Child{2, 5}, Child{1, 6}})
        children.Add(c);
    std::vector<int> ids;
    for (const Child& c : children)
        ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3, 6, 5}));

    // Among equal layers the binary search alone walks past this one.
    EXPECT_TRUE(children.Remove(Child{1, 3}));
    EXPECT_FALSE(children.Remove(Child{1, 3}));
    EXPECT_FALSE(children.Contains(Child{1, 3}));
    // With {1,3} gone the order is 2, 4, 1, 6, 5, so {1,6} sits at index 3.
    EXPECT_EQ(children.IndexOf(Child{1, 6}), 3);
    EXPECT_EQ(children.Count(), 5);
}

// Setting an existing key replaces its value and drops the old value's reverse entry. So 1 no
// longer maps back to "k", and removing value 1 throws without touching "k". Remove takes either a
// key or a value, clears both directions, and throws when the entry is missing.
TEST(BiDictionary, ReplacingAValueDropsItsReverseEntryAndRemovesBothWays) {
    BiDictionary<std::string, int> d;
    d.Set("k", 1);
    d.Set("k", 2);
    EXPECT_EQ(d["k"], 2);
    EXPECT_THROW((void)d.KeyOf(1), KeyNotFoundException);
    EXPECT_EQ(d.KeyOf(2), "k");
    EXPECT_THROW(d.Remove(1), KeyNotFoundException);
    EXPECT_EQ(d["k"], 2);
    d.Set("k", 1);

    d.Set("j", 3);
    EXPECT_TRUE(d.Remove(3));
    EXPECT_FALSE(d.ContainsKey("j"));
    EXPECT_TRUE(d.Remove(std::string("k")));
    EXPECT_FALSE(d.ContainsValue(1));
    EXPECT_FALSE(d.ContainsValue(2));
    EXPECT_THROW(d.Remove(std::string("k")), KeyNotFoundException);
    EXPECT_THROW(d.Remove(42), KeyNotFoundException);
    EXPECT_THROW((void)d["k"], KeyNotFoundException);
}

TEST(DoubleSourceDictionary, OverridesLookupsAndCountsEachKeyOnce) {
    using Map = std::unordered_map<std::string, std::string>;
    // Lookups try the override map before base. The key found in both, "b", is counted and walked
    // once with the override's value, giving 3 entries, not 4.
    auto base = std::make_shared<const Map>(Map{{"a", "base-a"}, {"b", "base-b"}});
    auto over = std::make_shared<const Map>(Map{{"b", "over-b"}, {"c", "over-c"}});
    DoubleSourceDictionary<std::string, std::string> d(base, over);

    EXPECT_EQ(d["a"], "base-a");
    EXPECT_EQ(d["b"], "over-b");
    EXPECT_EQ(d["c"], "over-c");
    EXPECT_TRUE(d.ContainsKey("c"));
    EXPECT_FALSE(d.ContainsKey("z"));
    std::string value;
    EXPECT_FALSE(d.TryGetValue("z", value));
    EXPECT_THROW((void)d["z"], KeyNotFoundException);

    EXPECT_EQ(d.Count(), 3);
    std::map<std::string, std::string> seen;
    int entries = 0;
    for (auto [key, v] : d) {
        seen[key] = v;
        ++entries;
    }
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(seen, (std::map<std::string, std::string>{{"a", "base-a"}, {"b", "over-b"}, {"c", "over-c"}}));

    // With only a base map the dictionary is read-only: Set and Remove throw.
    DoubleSourceDictionary<std::string, std::string> plain(base);
    EXPECT_EQ(plain.Count(), 2);
    EXPECT_EQ(std::distance(plain.begin(), plain.end()), 2);
    EXPECT_THROW(plain.Set("a", "x"), NotImplementedException);
    EXPECT_THROW(plain.Remove("a"), NotImplementedException);
}

TEST(CollectionExtensions, ListOperations) {
    using namespace TarvelCollectionExtensions;
    std::vector<int> items{0, 1, 2, 3, 4, 5};
    std::vector<int> list;
    // From index 4 down to 2 inclusive, the items are added in that order: 4, 3, 2. With the start
    // below the end, as in (0, 1), they go forward.
    AddItemsNoGarbage(list, items, 4, 2);
    EXPECT_EQ(list, (std::vector<int>{4, 3, 2}));
    AddItemsNoGarbage(list, items, 0, 1);
    EXPECT_EQ(list, (std::vector<int>{4, 3, 2, 0, 1}));

    // Each listed value removes at most one match. The first 3 removes the only 3, and the second
    // 3 and the 9 find nothing.
    RemoveListNoGarbage(list, std::vector<int>{3, 3, 9});
    EXPECT_EQ(list, (std::vector<int>{4, 2, 0, 1}));
    EXPECT_EQ(RemoveLast(list), 1);
    EXPECT_EQ(list.size(), 3u);

    std::vector<Vector2> points(5, Vector2(1, 1));
    // Resize only grows. Asking for 3 leaves all five items, and growing to 7 fills the new places
    // with Vector2(0, 0).
    Resize(&points, 3);
    EXPECT_EQ(points.size(), 5u);
    Resize(&points, 7);
    EXPECT_EQ(points.back(), Vector2(0, 0));
    try {
        Resize<int>(nullptr, 3);
        ADD_FAILURE();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "List.Resize() - list is null.  Initialize it before use.");
    }

    // GetFloat trims blanks and takes group separators and exponents, so " -1,250.5e0 " reads as
    // -1250.5. A missing key and the text "1.2.3" throw different exceptions.
    std::map<std::string, std::string> config{{"x", " -1,250.5e0 "}, {"bad", "1.2.3"}};
    EXPECT_FLOAT_EQ(GetFloat(config, "x"), -1250.5f);
    EXPECT_THROW(GetFloat(config, "missing"), KeyNotFoundException);
    EXPECT_THROW(GetFloat(config, "bad"), FormatException);
}

TEST(ReverseCollection, WalksFromLastToFirst) {
    std::vector<int> list{1, 2, 3};
    ReverseCollection<int> reversed(list);
    EXPECT_EQ(Items(reversed), (std::vector<int>{3, 2, 1}));
    // MoveNext must come before the first Current. Each call steps one item backward, from the
    // last item to the first.
    auto e = reversed.GetEnumerator();
    std::vector<int> seen;
    while (e.MoveNext())
        seen.push_back(e.Current());
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
}

TEST(Pair, HashesAsFirstTimes397XorSecond) {
    Pair<int> p{3, 5};
    EXPECT_EQ(std::hash<Pair<int>>()(p), std::hash<int>()(3) * 397u ^ std::hash<int>()(5));
    // Equality is ordered, so {3,5} differs from {5,3}.
    EXPECT_EQ(p, (Pair<int>{3, 5}));
    EXPECT_NE(p, (Pair<int>{5, 3}));
}
