// Each chapter grows harder: its later half (slots 10-19; 5-9 in chapter 5) has a higher median of
// interactive objects and of solution touches than its first half, counted as docs/LEVELS.md counts
// them. Chapters with a level still missing are named and left out.

#include "tests/level/pack/LevelsDoc.h"

#include <iostream>

namespace lumbrix::test::pack {
namespace {

double HalvesMedian(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

TEST(PackHalves, EachCompleteChaptersLaterHalfHasMoreObjectsAndTouchesThanItsFirst) {
    int checked = 0;
    const std::vector<std::vector<int>>& chapters = LevelTable::LevelsList();
    for (std::size_t chapter = 0; chapter < chapters.size(); ++chapter) {
        const std::vector<int>& files = chapters[chapter];
        std::string missing;
        for (int file : files)
            if (!fs::exists(PackSource(file)))
                missing += " " + std::to_string(file);
        if (!missing.empty()) {
            std::cout << "halves: chapter " << chapter << " skipped, missing" << missing << "\n";
            continue;
        }
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        const std::size_t half = files.size() / 2;
        std::vector<int> objects[2];
        std::vector<int> touches[2];
        for (std::size_t slot = 0; slot < files.size(); ++slot) {
            const int file = files[slot];
            objects[slot < half ? 0 : 1].push_back(DocItemsOf(ReadAll(PackSource(file))).Interactive);
            touches[slot < half ? 0 : 1].push_back(DocSolutionTouches(ReadAll(PackSolution(file))));
        }
        std::cout << "halves: chapter " << chapter << " objects " << HalvesMedian(objects[0]) << " -> "
                  << HalvesMedian(objects[1]) << ", touches " << HalvesMedian(touches[0]) << " -> "
                  << HalvesMedian(touches[1]) << "\n";
        EXPECT_GT(HalvesMedian(objects[1]), HalvesMedian(objects[0])) << "median of interactive objects";
        EXPECT_GT(HalvesMedian(touches[1]), HalvesMedian(touches[0])) << "median of solution touches";
        ++checked;
    }
    RecordProperty("chapters", checked);
}

} // namespace
} // namespace lumbrix::test::pack
