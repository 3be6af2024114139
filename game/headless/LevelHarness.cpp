/*
 * Runs one level without a window. The constructor replaces the global config, preferences and
 * user data with harness-sized, in-memory ones and starts the engine game over the harness
 * services. Load reads or takes a level, and Build makes a fresh LumbrixGame under a scaled screen
 * node. Each Step runs the caller's action and one update, then turns recorded sounds and changed
 * saved values into frame-stamped event lines, clears one-frame input and rebuilds after a hard
 * restart. The destructor disposes the level and restores the globals it replaced.
 */
#include "game/headless/LevelHarness.h"

#include "world/builder/LevelBuilderBase.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/ApplicationController.h"
#include "engine/Tarvel2DGame.h"
#include "engine/content/IGraphicsLoader.h"
#include "engine/content/TexturePackerAtlasReader.h"
#include "engine/scene/RootNode.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "engine/util/Matrix4x4.h"
#include "progress/Preferences.h"
#include "progress/UserData.h"
#include "progress/LevelNumbers.h"
#include "config/LumbrixConfig.h"
#include "level/LumbrixGame.h"
#include "config/ScreenFit.h"
#include "game/headless/SolutionTouch.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <type_traits>

namespace lumbrix {

using namespace tarvel2d;

// The engine game of a harness: content below Assets/Content, a root of the client size with the y
// axis up, the sprite scale the game picks for the width.
class LevelHarness::Engine : public Tarvel2DGame {
public:
    explicit Engine(const ScreenFit& fit) : fit_(fit) {}

    void Initialize(ApplicationController* controller) override {
        Tarvel2DGame::Initialize(controller);
        // Set after the base Initialize and before the fonts load, so the fonts are looked up
        // below Assets/Content.
        ContentManager().SetRootDirectory("Assets/Content");
        // The pause panel and the finish view carry labels.
        LoadFonts("default");
        Config()->Loader->SetFallbackToDefaultScaleFactor(true);
        // With the default 1280-wide options the loader prefers scale factor 0.5; a 1024-wide
        // harness keeps the loader's own choice.
        if (controller->Host().ClientSize().X >= 1200)
            Config()->Loader->SetPrefferedScaleFactor(0.5f);
    }

    RootNode& Scene() { return EnsureRoot(); }

protected:
    std::shared_ptr<RootNode> CreateRootNode() override {
        const Point size = Controller()->Host().ClientSize();
        // Placed at (Margin, height) with y scaled by -1, so y grows upward from the bottom edge:
        // in a 720-high client, y 0 lands at screen y 720.
        auto root = std::make_shared<RootNode>(size.X, size.Y, Vector2(1, -1));
        root->SetPosition({fit_.Margin, static_cast<float>(size.Y)});
        root->SetScaleVec({1.0f, -1.0f});
        return root;
    }

private:
    ScreenFit fit_;
};

namespace {

std::string VolumeText(float value) {
    char text[32];
    // %g drops trailing zeros: 1 gives "1" and 0.5 gives "0.5", which keeps event lines short and
    // stable.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string SavedValueText(const PreferenceValue& value) {
    // Bools print as true or false and strings as they are; every other alternative goes through
    // std::to_string, so 3 gives "3" and 0.5f gives "0.500000".
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else
                return std::to_string(v);
        },
        value);
}

} // namespace

LevelHarness::LevelHarness(Options options)
    : options_(std::move(options)), host_(options_.Width, options_.Height), files_(options_.BaseFolder) {
    // Replays build one game after another in a process: each parses the atlases once, not per game.
    TexturePackerAtlasReader::SetKeepParsed(true);
    // Remembered so the destructor can put back the root size and the aspect ratio, which it finds
    // by name.
    previousRootSize_ = LumbrixConfig::RootSize();
    previousBucket_ = LumbrixConfig::GetAspectRatio().Name;
    const ScreenFit fit = ScreenFit::For(options_.Width, options_.Height);
    LumbrixConfig::SetRootSize(fit.RootSize);
    LumbrixConfig::SetAspectRatio(LumbrixConfig::ChooseAspectRatio(static_cast<float>(options_.Width),
                                                                   static_cast<float>(options_.Height)));

    // Progress in memory, from empty files.
    Preferences::Reset();
    // The memory store is set on freshly reset preferences before UserData is rebuilt, so the user
    // data reads empty files.
    Preferences::SetStore(std::make_unique<MemoryPreferenceStore>());
    UserData::ResetInstance();
    // The baseline for CollectSaves: the first frame reports only values that differ from these
    // starting ones.
    saved_ = UserData::Instance().GameSaveFile().Values();

    controller_ = std::make_unique<ApplicationController>(host_, input_, files_, audio_, renderer_,
                                                          ContentFormats::Default());
    game_ = std::make_unique<Engine>(fit);
    game_->Initialize(controller_.get());
    // Set after Initialize, on the running game.
    game_->SetDrawn(options_.Drawn);
    screen_ = std::make_shared<Node>();
    // The level is built under this node, so the fit's scale applies to all level content.
    screen_->SetScaleVec({fit.Scale, fit.Scale});
    game_->Scene().AddChild(screen_, 0);

    Place(options_.File);
}

void LevelHarness::Place(const std::string& file) {
    options_.File = file;
    const std::optional<int> number = LevelNumbers::FromFileName(file);
    // A chapter in the options wins; otherwise the chapter of the file's number, or 0 when either
    // the number or its chapter is unknown.
    chapter_ = options_.Chapter.value_or(number ? LevelNumbers::ChapterOf(*number).value_or(0) : 0);
    // A file with no number is placed at the chapter's sample slot: chapter 2 gives FirstSample +
    // 200.
    levelIndex_ = number.value_or(LevelNumbers::FirstSample + 100 * chapter_);
}

LevelHarness::~LevelHarness() {
    // The level is disposed before the game and controller that it runs under are released.
    if (level_) {
        level_->RemoveFromParent();
        level_->Dispose();
        level_.reset();
    }
    screen_.reset();
    game_.reset();
    controller_.reset();
    SoundManager::Reset();
    Preferences::Reset();
    UserData::ResetInstance();
    LumbrixConfig::SetRootSize(previousRootSize_);
    // A bucket is restored only if one in AspectRatio::All has the remembered name.
    for (const AspectRatio& bucket : AspectRatio::All()) {
        if (bucket.Name == previousBucket_)
            LumbrixConfig::SetAspectRatio(bucket);
    }
}

Tarvel2DGame& LevelHarness::Game() const {
    return *game_;
}

void LevelHarness::Load() {
    std::shared_ptr<lumbrix::Level> level;
    // Opening and parsing share one handler, so both a missing file and a parse error go to
    // LevelFileError::RethrowIn with the file name.
    try {
        std::ifstream stream(options_.File, std::ios::binary);
        if (!stream)
            throw FileNotFoundException("Could not find file '" + options_.File + "'.", options_.File);
        level = LevelXmlReader::Read(stream);
    } catch (...) {
        LevelFileError::RethrowIn(options_.File);
    }
    file_ = std::move(level);
    Build();
}

void LevelHarness::Load(std::shared_ptr<lumbrix::Level> level, const std::string& file) {
    Place(file);
    file_ = std::move(level);
    // Counted from zero for this level, so its first build can enter with the intro again.
    hardRestarts_ = 0;
    Build();
}

void LevelHarness::Build() {
    // The old level leaves the scene and is disposed before the new one is made.
    if (level_) {
        level_->RemoveFromParent();
        level_->Dispose();
        level_.reset();
    }
    // The game draws its wind from the shared generator as it is made, before the level seeds it:
    // a fixed seed here makes every replay the same, the grass's sway included.
    Maths::Seed(0);
    level_ = std::make_shared<LumbrixGame>(chapter_);
    screen_->AddChild(level_, 0);
    level_->SetEventLog([this](const std::string& line) { Event(line); });
    // Only a flag is set here; Step builds the new level after the update and after the frame's
    // events are taken.
    level_->RestartEvent().AddListener([this] {
        Event("restart hard");
        ++hardRestarts_;
        rebuild_ = true;
    });
    level_->BackEvent().AddListener([this] { Event("back"); });
    level_->NextEvent().AddListener([this] { Event("next"); });
    // The intro is wanted only on the first build after Load, never after a hard restart.
    level_->SetIntroPending(options_.IntroPending && hardRestarts_ == 0);
    level_->LoadLevelIndex(levelIndex_, file_, options_.File);
}

void LevelHarness::Step(const std::function<void()>& before) {
    // Raised first, so events from before, the update and the collected saves all carry the new
    // frame number.
    ++frame_;
    if (before)
        before();
    game_->Update(options_.FrameTime);
    // Sounds are logged before saved values, so a frame's sound lines come before its stat and
    // progress lines.
    for (const HarnessAudio::Played& sound : audio_.Take())
        Event("sound " + sound.Name + " " + VolumeText(sound.Volume));
    CollectSaves();
    // Keys and back last one frame; touches stay as set until a finger ends.
    input_.Keys.clear();
    input_.Back = false;
    // Rebuilt after the events are collected, so the restart frame's lines belong to the old
    // level.
    if (rebuild_) {
        rebuild_ = false;
        Build();
    }
}

void LevelHarness::CollectSaves() {
    const PreferenceFile::ValueMap& now = UserData::Instance().GameSaveFile().Values();
    // Only new keys and changed values make a line; a key that disappears makes none. STAT_JUMPS
    // going from 3 to 4 logs "stat STAT_JUMPS 4".
    for (const auto& [key, value] : now) {
        auto before = saved_.find(key);
        if (before != saved_.end() && before->second == value)
            continue;
        // rfind at position 0 is a prefix test for STAT_.
        Event((key.rfind("STAT_", 0) == 0 ? "stat " : "progress ") + key + " " + SavedValueText(value));
    }
    saved_ = now;
}

void LevelHarness::Event(const std::string& line) {
    // For example "frame 12: back".
    events_.push_back("frame " + std::to_string(frame_) + ": " + line);
}

std::vector<std::string> LevelHarness::TakeEvents() {
    std::vector<std::string> events;
    events.swap(events_);
    return events;
}

void LevelHarness::SetTouch(int32_t finger, Vector2 levelPixels, TouchPhase phase) {
    // Converted now, with the level's placement at the time of the call.
    const Vector2 screen = ToScreen(levelPixels);
    auto found = std::find_if(input_.Touches.begin(), input_.Touches.end(),
                              [finger](const TouchPoint& p) { return p.Id == finger; });
    switch (phase) {
    case TouchPhase::Begin:
    // Begin and Move both add the finger when it is missing and move it when it is down, so a
    // second Begin just moves it.
    case TouchPhase::Move:
        if (found == input_.Touches.end())
            input_.Touches.push_back({finger, screen});
        else
            found->Position = screen;
        break;
    case TouchPhase::End:
        // Ending a finger that is not down does nothing.
        if (found != input_.Touches.end())
            input_.Touches.erase(found);
        break;
    }
}

void LevelHarness::PressKey(Key key) {
    input_.Keys.push_back(key);
}

void LevelHarness::PressBack() {
    input_.Back = true;
}

Vector2 LevelHarness::ToScreen(Vector2 levelPixels) {
    // Needs a built level: level_ is dereferenced without a check.
    Node& content = *level_->ContentNode();
    // Refreshed first, so the matrix reflects any placement changes since the last update.
    content.RefreshParentTransformations();
    const VisualState* state = content.GetVisualState();
    if (state == nullptr)
        throw InvalidOperationException("The level has not been placed yet.");
    return Matrix4x4::Transform(levelPixels, state->GlobalMatrix);
}

b2Body* LevelHarness::BodyOf(const std::string& id) {
    // Null before the first build.
    return level_ ? SolutionTouch::ItemBody(*level_, id) : nullptr;
}

} // namespace lumbrix
