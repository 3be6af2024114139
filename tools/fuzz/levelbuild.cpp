// Level building: the input is read as a level file and built by the game's level builder in a
// running level, which then steps a few frames. Bad items must fail the build with an error of a
// documented kind, never abort inside the physics library. No game runs here, so items with views
// fail with the clip loader's error; the processors, the factory and the physics see every item.
#include "content/builder/LevelBuilderBase.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/util/Exceptions.h"
#include "level/LumbrixGame.h"
#include "tools/fuzz/FuzzSupport.h"

#include <sstream>

using namespace lumbrix;
using namespace tarvel2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<Level> level;
    const bool refused =
        fuzz::Refused<InvalidDataException, FormatException, OverflowException, IndexOutOfRangeException>(
            [&] {
                std::istringstream stream{std::string(fuzz::AsText(data, size))};
                level = LevelXmlReader::Read(stream);
            });
    if (refused)
        return 0;

    auto game = std::make_shared<LumbrixGame>(static_cast<int32_t>(size % 7));
    const bool failed =
        fuzz::Refused<KeyNotFoundException, InvalidOperationException, InvalidCastException,
                      InvalidDataException, FormatException, OverflowException, IndexOutOfRangeException>(
            [&] { game->ProcessLevel(level); });
    if (failed) {
        fuzz::Check(game->Builder() == nullptr, "a failed build stayed the current one");
        return 0;
    }
    game->Builder()->SetTimeScale(1.2f);
    // Hooks of the stand-in objects do nothing; a step only meets the physics of the items.
    for (int frame = 0; frame < 3; ++frame)
        game->Update(1.0f / 60.0f);
    return 0;
}
