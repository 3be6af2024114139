// Level files: the input is loaded as a level through the levels cache, as a running level loads
// one; a level that reads is dumped as the leveldump probe prints it, and every entry of every
// table is read with each getter.
#include "content/levels/Hashtable.h"
#include "content/levels/LevelDump.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelsCache.h"
#include "engine/content/TarvelContentManager.h"
#include "tools/fuzz/FuzzSupport.h"

using namespace lumbrix;
using namespace tarvel2d;

namespace {

// The input is stored as this file; both cache lookups below must resolve to it.
const std::string Path = "Content/Levels/level1iPhone.xml";

// Walks a level value depth first: a list recurses into each member, and a table runs every getter
// on each key and then recurses into that entry's value. Any other value ends the walk.
void ReadEveryEntry(const LevelValue& value) {
    if (auto list = AsList(value)) {
        for (const LevelValue& member : *list)
            ReadEveryEntry(member);
        return;
    }
    auto table = AsHashtable(value);
    if (!table)
        return;
    // Each getter group gets its own Refused wrapper, so a refusal from one getter still lets the
    // others run on the same key.
    for (const auto& entry : *table) {
        const std::string& key = entry.first;
        // Keys may hold '/', which makes them paths: any of the getters' documented answers will do.
        fuzz::Refused<KeyNotFoundException, InvalidOperationException, FormatException, OverflowException>(
            [&] {
                // GetObject runs with both flag values, so both of its paths are read for every
                // key.
                table->GetObject(key, false);
                table->GetObject(key, true);
                table->GetFloat(key);
            });
        fuzz::Refused<KeyNotFoundException, InvalidOperationException, FormatException, OverflowException>(
            [&] { table->GetInt(key); });
        fuzz::Refused<KeyNotFoundException, InvalidOperationException, FormatException, OverflowException>(
            [&] { table->GetUInt(key); });
        fuzz::Refused<KeyNotFoundException, InvalidOperationException, FormatException, OverflowException>(
            [&] { table->GetShort(key); });
        ReadEveryEntry(entry.second);
    }
    // ToString runs once on every table the walk reaches, after all of its entries.
    table->ToString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The renderer is static, so one instance serves every input of the process.
    static fuzz::PlainRenderer renderer;
    fuzz::MemoryFiles files;
    files.Files[Path] = std::string(fuzz::AsText(data, size));
    TarvelContentManager content(files, renderer, ContentFormats());
    // With the root set to Content, the name "level1iPhone" must reach the file stored at Path.
    content.SetRootDirectory("Content");
    LevelsCache cache(content);

    std::shared_ptr<Level> level;
    try {
        level = cache.Load("level1iPhone");
    } catch (const std::exception& error) {
        // Only these four exception types count as documented refusals; any other type is reported
        // with its type name and message.
        const bool documented = dynamic_cast<const InvalidDataException*>(&error) != nullptr ||
                                dynamic_cast<const FormatException*>(&error) != nullptr ||
                                dynamic_cast<const OverflowException*>(&error) != nullptr ||
                                dynamic_cast<const IndexOutOfRangeException*>(&error) != nullptr;
        if (!documented)
            fuzz::Fail(std::string("undocumented error ") + typeid(error).name() + ": " + error.what());
        // A refused load must name Path as its file and must leave the cache empty.
        const std::string* file = LevelFileError::FileOf(error);
        fuzz::Check(file != nullptr && *file == Path, "a refused level does not name its file");
        fuzz::Check(cache.Count() == 0, "a refused level was cached");
        return 0;
    }
    // A level that reads must have both its Items and its LevelProperties.
    fuzz::Check(level && level->Items && level->LevelProperties, "a level without its two members was read");
    // A second load under the longer name must return the same pointer, so the cache holds one
    // entry and does not read the file again.
    fuzz::Check(cache.Load("Levels/level1iPhone") == level, "the cache read the same level twice");
    LevelDump::Dump(*level);
    // Both tables are wrapped as LevelValue so the walk starts from the level's two roots.
    ReadEveryEntry(LevelValue(level->Items));
    ReadEveryEntry(LevelValue(level->LevelProperties));
    return 0;
}
