/*
 * Turns symbol names into display nodes by searching a static table of groups, each holding rows
 * sorted by name. Create first checks a process-wide cache of factories keyed by the requested
 * name. On a miss it searches every group in table order, then retries without a style suffix, and
 * otherwise traces and stores a factory for empty nodes. Because every outcome is cached, later
 * calls for a name skip the search and the trace, yet each call still runs the factory and returns
 * a new node.
 */
#include "content/catalog/ClipCatalog.h"

#include "content/trace/DiagnosticTrace.h"
#include "content/catalog/ClipTable.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace lumbrix {

namespace {

// Only generated rows get a factory, taken from the class table at the row's class index; sprite
// and movie clip rows are loaded from their path later, when the entry's Create runs.
std::optional<ClipEntry> EntryOf(const ClipTable::Row& row) {
    NodeFactory factory;
    if (row.Kind == ClipKind::Generated)
        factory = ClipTable::Classes()[static_cast<std::size_t>(row.Class)].Make;
    return ClipEntry(row.Path, row.Kind, std::move(factory));
}

// The group's rows are in ordinal order, so a binary search with exact comparison finds the name.
std::optional<ClipEntry> Lookup(const ClipTable::Group& group, const std::string& name) {
    auto rows = group.Rows;
    // lower_bound needs each group's rows sorted by strcmp order, or names are missed. It returns
    // the first row not below the name, so the exact comparison after it rejects near misses:
    // "McEye" lands on "McEyeBall" and gives none.
    auto found = std::lower_bound(rows.begin(), rows.end(), name,
                                  [](const ClipTable::Row& row, const std::string& key) {
                                      return std::strcmp(row.Name, key.c_str()) < 0;
                                  });
    if (found == rows.end() || name != found->Name)
        return std::nullopt;
    return EntryOf(*found);
}

// Groups are scanned linearly by exact name; the first group with that name is searched, and an
// unknown group gives none rather than an error.
std::optional<ClipEntry> LookupIn(const char* group, const std::string& name) {
    for (const ClipTable::Group& g : ClipTable::Groups())
        if (std::strcmp(g.Name, group) == 0)
            return Lookup(g, name);
    return std::nullopt;
}

// The name without its style suffix, or empty when it has none.
std::string PlainName(const std::string& name) {
    // Suffixes are tried in this order and at most one is removed: "McStoneBlack" gives "McStone",
    // "McRock_5" gives "McRock". The size check keeps a bare "Black" from becoming empty, which
    // would read as having no suffix.
    for (const char* suffix : {"Black", "White", "_5", "_6", "_7"}) {
        const std::size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return name.substr(0, name.size() - length);
    }
    return {};
}

// Used as the factory for unknown names, so each Create still returns a fresh, non-null node.
std::shared_ptr<tarvel2d::Node> EmptyNode() {
    return std::make_shared<tarvel2d::Node>();
}

// A function-local static that lives for the whole process and has no locking; it keeps one entry
// per distinct requested name, unknown names included.
std::unordered_map<std::string, NodeFactory>& NameCache() {
    static std::unordered_map<std::string, NodeFactory> cache;
    return cache;
}

} // namespace

std::shared_ptr<tarvel2d::Node> ClipCatalog::Create(const std::string& name) {
    auto& cache = NameCache();
    // A hit runs the stored factory, so repeated names make new nodes without another search or
    // trace.
    if (auto cached = cache.find(name); cached != cache.end())
        return cached->second();
    NodeFactory make;
    std::optional<ClipEntry> entry = Find(name);
    // A style without its own art for a clip shows the plain clip rather than nothing.
    if (!entry && !PlainName(name).empty())
        entry = Find(PlainName(name));
    if (entry) {
        // The found entry is moved into the factory, so later calls reuse it without searching the
        // table.
        make = [entry = std::move(*entry)] { return entry.Create(); };
    } else {
        const auto& silent = SilentNames();
        // This trace can happen only on a name's first miss, because the empty-node factory is
        // cached below.
        if (std::find(silent.begin(), silent.end(), name) == silent.end())
            DiagnosticTrace::Write("Cannot find " + name);
        make = EmptyNode;
    }
    // The factory is stored before it first runs, and the stored copy makes the returned node.
    return cache.emplace(name, std::move(make)).first->second();
}

std::optional<ClipEntry> ClipCatalog::Find(const std::string& name) {
    // The first group in table order that holds the name wins, even when later groups also hold
    // it.
    for (const ClipTable::Group& group : ClipTable::Groups())
        if (std::optional<ClipEntry> entry = Lookup(group, name))
            return entry;
    return std::nullopt;
}

std::optional<ClipEntry> ClipCatalog::FindIn(const std::string& group, const std::string& name) {
    return LookupIn(group.c_str(), name);
}

// clang-format off
std::optional<ClipEntry> ClipCatalog::Level1(const std::string& name) { return LookupIn("level1", name); }
// Each accessor searches one group by its table name; a group name missing from the table gives
// none for every symbol.
std::optional<ClipEntry> ClipCatalog::Spikes(const std::string& name) { return LookupIn("spikes", name); }
std::optional<ClipEntry> ClipCatalog::FakeHero(const std::string& name) { return LookupIn("fakeHero", name); }
std::optional<ClipEntry> ClipCatalog::Chapter1(const std::string& name) { return LookupIn("chapter1", name); }
std::optional<ClipEntry> ClipCatalog::Chapter2(const std::string& name) { return LookupIn("chapter2", name); }
std::optional<ClipEntry> ClipCatalog::Chapter3(const std::string& name) { return LookupIn("chapter3", name); }
std::optional<ClipEntry> ClipCatalog::Chapter4(const std::string& name) { return LookupIn("chapter4", name); }
std::optional<ClipEntry> ClipCatalog::Chapter5(const std::string& name) { return LookupIn("chapter5", name); }
std::optional<ClipEntry> ClipCatalog::Chapter5Backgrounds(const std::string& name) { return LookupIn("chapter5Backgrounds", name); }
std::optional<ClipEntry> ClipCatalog::Chapter4Backgrounds(const std::string& name) { return LookupIn("chapter4Backgrounds", name); }
std::optional<ClipEntry> ClipCatalog::Chapter3More(const std::string& name) { return LookupIn("chapter3More", name); }
std::optional<ClipEntry> ClipCatalog::Chapter6(const std::string& name) { return LookupIn("chapter6", name); }
std::optional<ClipEntry> ClipCatalog::NewFriend(const std::string& name) { return LookupIn("newFriend", name); }
std::optional<ClipEntry> ClipCatalog::Common(const std::string& name) { return LookupIn("common", name); }
std::optional<ClipEntry> ClipCatalog::Common2(const std::string& name) { return LookupIn("common2", name); }
std::optional<ClipEntry> ClipCatalog::Lights(const std::string& name) { return LookupIn("lights", name); }
std::optional<ClipEntry> ClipCatalog::Planets(const std::string& name) { return LookupIn("planets", name); }
std::optional<ClipEntry> ClipCatalog::FinalLevel(const std::string& name) { return LookupIn("finalLevel", name); }
std::optional<ClipEntry> ClipCatalog::MenuBackgrounds(const std::string& name) { return LookupIn("menuBackgrounds", name); }
// clang-format on

const std::vector<std::string>& ClipCatalog::GroupOrder() {
    // Built once from the table on first use, in the same order that Find and Create search.
    static const std::vector<std::string> order = [] {
        std::vector<std::string> names;
        for (const ClipTable::Group& group : ClipTable::Groups())
            names.emplace_back(group.Name);
        return names;
    }();
    return order;
}

// Create checks this list linearly, and only for names that no group holds.
const std::vector<std::string>& ClipCatalog::SilentNames() {
    static const std::vector<std::string> names{"McEndLevelView", "McRoseView", "McTeleportView",
                                                "McSpringView"};
    return names;
}

// The cache is keyed by the requested name, so a styled name served by its plain clip counts
// separately.
std::size_t ClipCatalog::CachedNames() {
    return NameCache().size();
}

} // namespace lumbrix
