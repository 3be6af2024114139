/*
 * Tests LevelsCache and the aspect-ratio choice. It covers how a level name becomes a file path
 * from the content root, the Levels folder, the bucket folder and ".xml". Loads are cached by the
 * name's last segment, and a failed load caches nothing and reports its file. LumbrixConfig picks
 * a bucket from a window's shape. Tests that change the process-wide aspect ratio set it back to
 * Normal, through the fixture's destructor or at their end, so later tests start from the default.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/levels/Hashtable.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelsCache.h"
#include "engine/content/FileLoader.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/util/Exceptions.h"
#include "config/LumbrixConfig.h"
#include "tests/content/levels/LevelTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RecordingRenderer.h"

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// A minimal level whose properties hold only the given width, with an empty items list.
std::string SmallLevel(const std::string& width) {
    return LevelXml(
        R"(<items __type__="NSMutableArray"/><levelProperties __type__="NSMutableDictionary" width=")" +
        width + R"("/>)");
}

// A cache over files held in memory below the content root "Content", in the bucket the test picks.
class LevelsCacheTest : public ::testing::Test {
protected:
    // The content manager reads the in-memory files, and its root "Content" heads every path the
    // cache builds.
    LevelsCacheTest() : content(files, renderer, tarvel2d::ContentFormats()) {
        content.SetRootDirectory("Content");
    }
    // Puts back the process-wide aspect ratio that these tests change.
    ~LevelsCacheTest() override { LumbrixConfig::SetAspectRatio(AspectRatio::Normal()); }

    MemoryFiles files;
    RecordingRenderer renderer;
    tarvel2d::TarvelContentManager content;
};

// The key is what follows the last '/' or '\', with any extension kept. A name ending in a
// separator, or an empty one, gives an empty key.
TEST(LevelsCacheName, IsTheLastSegmentOfEitherSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"level3iPhone", "level3iPhone"},
        {"Levels/level3iPhone", "level3iPhone"},
        {"a\\b/c\\level3", "level3"},
        {"Levels/", ""},
        {"", ""},
        {"level3iPhone.xml", "level3iPhone.xml"},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(LevelsCache::CorrectName(name), key) << name;
}

// PathOf keeps only the last segment and replaces the text after its last dot with ".xml", so
// "level.12.iPhone" becomes "level.12.xml". The starting bucket adds no folder; Wide adds "16X9"
// and the first bucket adds "4X3".
TEST_F(LevelsCacheTest, PathJoinsRootLevelsBucketAndKeyWithXmlExtension) {
    LevelsCache cache(content);
    EXPECT_EQ(cache.PathOf("level12iPhone"), "Content/Levels/level12iPhone.xml");
    EXPECT_EQ(cache.PathOf("x/level12iPhone.txt"), "Content/Levels/level12iPhone.xml");
    EXPECT_EQ(cache.PathOf("level.12.iPhone"), "Content/Levels/level.12.xml");
    LumbrixConfig::SetAspectRatio(AspectRatio::Wide());
    EXPECT_EQ(cache.PathOf("level12iPhone"), "Content/Levels/16X9/level12iPhone.xml");
    LumbrixConfig::SetAspectRatio(AspectRatio::All()[0]);
    EXPECT_EQ(cache.PathOf("level12iPhone"), "Content/Levels/4X3/level12iPhone.xml");
    // The content root is read at each load.
    content.SetRootDirectory("");
    // With an empty root there is no leading "Content/", and the "..\.." segments are dropped with
    // the rest of the folder part.
    EXPECT_EQ(cache.PathOf("..\\..\\level12iPhone"), "Levels/4X3/level12iPhone.xml");
}

TEST_F(LevelsCacheTest, FolderNameAndBareNameGiveTheSameLevel) {
    files.Files["Content/Levels/16X9/level3iPhone.xml"] = SmallLevel("1280");
    LumbrixConfig::SetAspectRatio(AspectRatio::Wide());
    LevelsCache cache(content);
    // Both names reduce to "level3iPhone", so the second Load returns the same object as the
    // first.
    auto first = cache.Load("Levels/level3iPhone");
    auto second = cache.Load("level3iPhone");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->LevelProperties->GetFloat("Width"), 1280.0f);
    // Once cached, a level is not read again, whatever happens to its file.
    files.Files.clear();
    EXPECT_EQ(cache.Load("level3iPhone"), first);
    EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(LevelsCacheTest, FailedLoadCachesNothingAndNamesTheFile) {
    LevelsCache cache(content);
    const std::string path = "Content/Levels/level4iPhone.xml";
    files.Files[path] = LevelXml(R"(<items __type__="NSMutableArray"><!-- c --></items>)");
    try {
        cache.Load("level4iPhone");
        FAIL() << "a bad file was read";
    } catch (const tarvel2d::InvalidDataException& error) {
        // what() holds only the reader's message. Describe puts the file path in front.
        EXPECT_STREQ(error.what(), "<items> holds a Comment node.");
        EXPECT_EQ(LevelFileError::Describe(error), path + ": <items> holds a Comment node.");
    }
    EXPECT_EQ(cache.Count(), 0u);

    // Number errors keep their kind as well.
    files.Files[path] = LevelXml(R"(<items __type__="NSMutableArray"><__-1 __type__="null"/></items>)");
    EXPECT_THROW(cache.Load("level4iPhone"), tarvel2d::IndexOutOfRangeException);

    files.Files.erase(path);
    try {
        cache.Load("level4iPhone");
        FAIL() << "a missing file was read";
    } catch (const tarvel2d::FileNotFoundException& error) {
        // FileOf gives the path carried by the exception, and it is set for this missing file.
        ASSERT_NE(LevelFileError::FileOf(error), nullptr);
        EXPECT_EQ(*LevelFileError::FileOf(error), path);
        // The file named once, with what is wrong with it.
        EXPECT_EQ(LevelFileError::Describe(error), "Level file not found: " + path);
    }
    EXPECT_EQ(cache.Count(), 0u);

    // Mended, the same name loads.
    files.Files[path] = SmallLevel("7");
    // The failed attempts left no entry behind, so this Load reads the mended file and gives 7.
    EXPECT_EQ(cache.Load("level4iPhone")->LevelProperties->GetInt("Width"), 7);
}

// The sample levels written by the build read the same from each aspect folder.
TEST(SampleLevels, Level1001ReadsFromEveryBucket) {
    // Reads the real files under the build's asset folder through the file loader. Each bucket
    // gets its own LevelsCache, so each reads its own folder's file.
    tarvel2d::FileLoader loader;
    RecordingRenderer renderer;
    tarvel2d::TarvelContentManager content(loader, renderer, tarvel2d::ContentFormats());
    content.SetRootDirectory(std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content");
    std::string first;
    for (const AspectRatio& bucket : AspectRatio::All()) {
        LumbrixConfig::SetAspectRatio(bucket);
        LevelsCache cache(content);
        auto level = cache.Load("level1001iPhone");
        EXPECT_EQ(level->LevelProperties->GetInt("Width"), 1280);
        EXPECT_EQ(level->LevelProperties->GetInt("Height"), 720);
        // Items[0] is a table whose "children" list holds the ball's table at index 1.
        auto ball = AsHashtable((*AsList(AsHashtable((*level->Items)[0])->GetObject("children")))[1]);
        ASSERT_TRUE(ball);
        EXPECT_EQ(*AsString(ball->GetObject("config/id")), "ball");
        EXPECT_EQ(*AsPoint(ball->GetObject("position")), tarvel2d::Vector2(20, 15));
        // The first bucket's dump becomes the reference that every later bucket must match.
        const std::string dump = LevelDump::Dump(*level);
        if (first.empty())
            first = dump;
        EXPECT_EQ(dump, first) << bucket.Name;
    }
    LumbrixConfig::SetAspectRatio(AspectRatio::Normal());
}

// Worked values: 1450/1000 = 1.45, divided by 1.02 is about 1.4216, just under 4X3's 1.4222222, so
// 4X3 is chosen. 1460 gives about 1.4314, past it, so the "" bucket is chosen. 1700 gives about
// 1.6667 and picks 16X9, while 1699 stays in "". 2400 and a zero height both end in 16X9.
TEST(AspectRatioBucket, FirstBucketAboveTheWindowRatioOverOnePointZeroTwo) {
    EXPECT_EQ(LumbrixConfig::GetAspectRatio(), AspectRatio::Normal());
    // Width for a height of 1000.
    const std::pair<float, const char*> cases[] = {
        {1450, "4X3"}, {1460, ""}, {1700, "16X9"}, {2400, "16X9"}, {1000, "4X3"}, {1699, ""},
    };
    for (const auto& [width, name] : cases)
        EXPECT_EQ(LumbrixConfig::ChooseAspectRatio(width, 1000.0f).Name, name) << width;
    EXPECT_EQ(LumbrixConfig::ChooseAspectRatio(1280, 0).Name, "16X9");
    EXPECT_FLOAT_EQ(AspectRatio::All()[0].Ratio, 1.4222222f);
    EXPECT_EQ(AspectRatio::Wide().Name, "16X9");
}

} // namespace
