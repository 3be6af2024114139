/*
 * The main menu: a carousel of chapter planets over parallax backgrounds, and each chapter's level
 * grid. The staged constructor sets up layers, and each BuildStep builds pieces: backgrounds one
 * by one, then their finishing, then planets, labels, score and buttons. The default constructor
 * runs every step at once. Planets give way to the grid through HidePlanets, ShowLevels and
 * OnLevelsShow, and the grid returns through HideLevels and ShowPlanets. levelsShown_ becomes true
 * as the planets start to leave and false only once they are back. Callbacks pass through
 * alive_.Guard, which the destructor drops first. Each Update moves the layers by the device
 * offset and blends colours between the chapters either side of the spinner's index.
 */
#include "flow/menu/MainMenu.h"

#include "config/ChapterStyle.h"
#include "engine/util/Maths.h"
#include "flow/ScreenScopes.h"
#include "engine/content/TarvelContentManager.h"

#include "config/LumbrixConfig.h"
#include "content/ClipFactory.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/GesturePager.h"
#include "engine/input/Key.h"
#include "engine/input/KeysController.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Log.h"
#include "flow/menu/BackgroundChanger.h"
#include "flow/menu/BackgroundLayer.h"
#include "flow/menu/LevelsMenu.h"
#include "flow/menu/NamesChanger.h"
#include "flow/menu/PlanetsSpinner.h"
#include "progress/LevelTable.h"
#include "progress/UserData.h"
#include "widgets/Button.h"
#include "widgets/RootShade.h"
#include "widgets/ToggleButton.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/Messages.h"
#include "widgets/text/TextContrast.h"

#include <algorithm>

namespace lumbrix {

using tarvel2d::TweeningExtensions;

namespace {

tarvel2d::Logger MenuLog() {
    return tarvel2d::Log::For("Lumbrix.Flow");
}

// Between the logo and the level grid's top row.
constexpr float LogoClearance = 8.0f;
// Between a planet's title and the window's edge.
constexpr float TitleClearance = 10.0f;

// Every level slot of the level table: six chapters of twenty and one of ten.
constexpr int MenuSlotTotal = 130;

} // namespace

// The colours are indexed by chapter and blended in RefreshColors for the score line.
const std::array<tarvel2d::Color, 7>& MainMenu::TextColors() {
    static const std::array<tarvel2d::Color, 7> colours{
        MenuGrey, tarvel2d::Color::Lerp(tarvel2d::Color::White(), MenuBlue, 0.8f),
        MenuGrey, MenuGrey,
        MenuGrey, MenuViolet,
        MenuGreen};
    return colours;
}

// The colours are indexed by chapter and blended into the ground, which also lightens the logo and
// buttons.
const std::array<tarvel2d::Color, 7>& MainMenu::GroundColors() {
    static const std::array<tarvel2d::Color, 7> colours{
        MenuGrey, MenuBlue, MenuGrey, MenuGrey * 0.5f, MenuGrey, MenuViolet, MenuGreen};
    return colours;
}

// The order is chapter order: backgrounds_ is filled in this order, and FinishBackgrounds and the
// changer index it by chapter.
const std::array<const char*, MainMenu::BackgroundCount>& MainMenu::BackgroundNames() {
    static const std::array<const char*, BackgroundCount> names{"menuBackgrounds/McBackground4Content",
                                                  "menuBackgrounds/McBackgroundContent1_5",
                                                  "menu/McMenuBackground3",
                                                  "menu2/McChapter4MenuBackground",
                                                  "menu2/McChapter5MenuBackground",
                                                  "newFriend/McChapter5MenuBackground",
                                                  "chapter6/McBackgroundContent6_1"};
    return names;
}

// Binds a member to a touch callback inside alive_.Guard, the same guard While uses for actions.
tarvel2d::Callback<tarvel2d::TouchArguments> MainMenu::WhenTouched(void (MainMenu::*member)()) {
    return tarvel2d::Callback<tarvel2d::TouchArguments>(
        alive_.Guard([this, member](tarvel2d::TouchArguments) { (this->*member)(); }));
}

tarvel2d::Action MainMenu::While(void (MainMenu::*member)()) {
    return tarvel2d::Action(alive_.Guard([this, member] { (this->*member)(); }));
}

MainMenu::MainMenu() : MainMenu(Staged{}) {
    // The staged path and this one build the same pieces; this one just finishes them all before
    // returning.
    while (!BuildStep()) {
    }
}

MainMenu::MainMenu(Staged) {
    // The foreground layer joins the menu now. The background layer is only made here and added in
    // FinishBackgrounds, which is why Dispose checks its parent.
    foregroundLayer_ = std::make_shared<tarvel2d::Node>();
    AddChild(foregroundLayer_, 3);
    rootSize_ = LumbrixConfig::RootSize();
    halfRoot_ = rootSize_ / 2.0f;
    namesBase_ = {190.0f, rootSize_.Y - 136.0f};
    backgroundLayer_ = std::make_shared<lumbrix::BackgroundLayer>();
}

bool MainMenu::BuildStep() {
    // Runs pieces until one ends a step or the build is done, so each call costs one step's
    // loading.
    while (!Built()) {
        const int piece = piece_++;
        BuildPiece(piece);
        if (EndsStep(piece))
            break;
    }
    return Built();
}

bool MainMenu::EndsStep(int piece) {
    // What costs is the first picture of a folder, when its atlas and image files are read: 1 to
    // 20 ms each on two busy cores, the other pictures of a folder next to nothing. Four steps of
    // about even cost: the first five backgrounds (three folders, one of them the level's too), the
    // sixth, the seventh with the rest of the backgrounds, the planets with the rest of the menu.
    // Few steps keep the change as long as it was: each is an update more behind the black.
    return piece == 4 || piece == 5 || piece >= BackgroundCount;
}

void MainMenu::BuildPiece(int piece) {
    // Pieces below BackgroundCount load backgrounds, the next finishes them, and the one after
    // builds the rest.
    if (piece < BackgroundCount) {
        AddBackground(BackgroundNames()[static_cast<std::size_t>(piece)]);
    } else if (piece == BackgroundCount) {
        FinishBackgrounds();
    } else {
        CreatePlanets();
        FinishBuild();
    }
}

void MainMenu::FinishBuild() {
    CreateLabels();
    CreateScore();

    // The buttons layer must exist before CreateButtons, because ApplyButtonProperties adds the
    // toggles to it.
    buttonsLayer_ = std::make_shared<tarvel2d::ClickableLayer>();
    AddChild(buttonsLayer_, 5);
    backButton_ =
        std::make_shared<Button>("menu/McButtonBackground", "menu/McButtonPressed", "menu/McBackIcon");
    backButton_->SetPosition(LumbrixConfig::BackButtonPosition());
    backButton_->SetNormalScale(1.2f);
    backButton_->SetScale(1.2f);
    backButton_->SetVisible(false);
    buttonsLayer_->AddChild(backButton_, 0);
    backButton_->TouchEndEvent().AddListener(WhenTouched(&MainMenu::OnBackClick));
    backButton_->SetEnabled(false);

    // With no last level, or with a locked planet exploding, the menu opens on the planets;
    // otherwise it opens straight into the last level's chapter grid.
    if (lastLevel_ == -1 || spinner_->Exploding()) {
        planetsShown_ = true;
    } else {
        const LevelPosition position = LevelTable::GetLevelPosition(lastLevel_);
        spinner_->SetVisible(false);
        // A position whose Level is -1 opens chapter index 4's grid.
        currentChapter_ = position.Level == -1 ? 4 : position.Chapter;
        spinner_->SetCurrentIndex(static_cast<float>(currentChapter_));
        names_->SetVisible(false);
        names_->SetOpacityFloat(0.0f);
        backButton_->SetVisible(true);
        backButton_->SetEnabled(true);
        CreateLevelsMenu();
        // The grid's own score line from the start.
        levelsShown_ = true;
        RefreshScore();
        spinner_->StopPager();
    }

    tarvel2d::SoundManager::PlayMusic("menu");
    CreateButtons();
    AddKeyListeners();
}

MainMenu::~MainMenu() {
    // The guard is dropped before the key listeners are removed.
    alive_.Drop();
    RemoveKeyListeners();
}

void MainMenu::Dispose(bool disposing) {
    AccelerometerMenu::Dispose(disposing);
    // A menu disposed before it was whole may hold its backgrounds apart from it.
    if (backgroundLayer_ && backgroundLayer_->Parent() == nullptr)
        backgroundLayer_->Dispose();
    RemoveKeyListeners();
    // The events are cleared so no listener outlives the menu.
    levelSelectEvent_.Clear();
    if (spinner_) {
        spinner_->SelectEvent().Clear();
        spinner_->Dispose();
    }
    if (levelsMenu_)
        levelsMenu_->SelectLevelEvent().Clear();
}

void MainMenu::AddBackground(const char* name) {
    std::shared_ptr<tarvel2d::Node> made = ClipFactory::Create(name);
    auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(made);
    // A clip that is not a Sprite is replaced by an empty one, keeping backgrounds_ aligned with
    // the names by index.
    if (!sprite)
        sprite = std::make_shared<tarvel2d::Sprite>();
    // Every background gets the same scale (2.0625), starts at opacity 0 and is left for the
    // changer to show.
    sprite->SetScale(2.2f * 0.9375f);
    sprite->SetPosition({0.0f, rootSize_.Y + 20.0f});
    sprite->SetOpacityFloat(0.0f);
    backgroundLayer_->AddChild(sprite, 0);
    backgrounds_.push_back(sprite);
}

void MainMenu::FinishBackgrounds() {
    // The layer is added at -2, behind the overlay at 2 and the ground at 3, and scaled 1.3 so
    // parallax shifts don't bare its edges.
    AddChild(backgroundLayer_, -2);
    backgroundLayer_->SetScale(1.3f);

    tarvel2d::Tarvel2DGame& game = *tarvel2d::Tarvel2DGame::Instance();
    // In the menu's units, which are the root's: a colour layer would take the window's pixels.
    overlay_ = std::make_shared<RootShade>(tarvel2d::Color(0, 0, 0, 255), rootSize_);
    AddChild(overlay_, 2);
    overlay_->SetOpacityFloat(0.0f);

    ground_ = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("menu/McMenuGroundPhone"));
    auto top = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("menu/McMenuGroundPhone"));
    const float width = ground_->Size().X;
    // The second copy is turned half a turn and placed at the root's top, so one ground sprite
    // edges both the bottom and the top.
    top->SetPosition({width - 2.0f, rootSize_.Y + 4.0f});
    top->SetRotation(tarvel2d::Maths::Pi);
    ground_->AddChild(top, 0);
    if (width > 0.0f)
        ground_->SetScaleX((rootSize_.X + 8.0f) / width);
    ground_->SetPosition({-2.0f, -2.0f});
    AddChild(ground_, 3);

    // These lines index backgrounds_ by chapter constants, relying on the name order.
    backgrounds_[Chapters::Black]->SetColor(MenuBlue);
    backgrounds_[Chapters::Bonus]->SetPosition({0.0f, rootSize_.Y - 100.0f});
    // A chapter's background is a picture of its own (a page), 10 MiB decoded at full size: one
    // the carousel leaves is given back, so a turn round the planets never holds all seven.
    changer_ = std::make_unique<BackgroundChanger>(backgrounds_, [](tarvel2d::Sprite& background) {
        tarvel2d::Tarvel2DGame* running = tarvel2d::Tarvel2DGame::Instance();
        // Releases only while a game runs with a controller and the background has a texture.
        if (running != nullptr && running->Controller() != nullptr && background.Texture())
            running->ContentManager().Release(background.Texture()->Name());
    });
    changer_->RefreshOpacity();
}

void MainMenu::CreatePlanets() {
    spinner_ = std::make_shared<PlanetsSpinner>(this);
    AddChild(spinner_, 0);
    spinner_->SetPosition(halfRoot_);
    spinner_->SelectEvent().AddListener(
        tarvel2d::Callback<int>(alive_.Guard([this](int chapter) { OnChapterSelect(chapter); })));
    // A root 480 high gives a factor of about 0.73.
    spinner_->SetScaleFactor(rootSize_.Y / 660.0f);
}

void MainMenu::CreateLabels() {
    // The titles are centred on the strip's origin: the widest one fits between the window's left
    // edge and as far to the right of the origin.
    names_ = std::make_shared<NamesChanger>(std::clamp(spinner_->ScaleFactor(), 0.8f, 1.2f),
                                            2.0f * (namesBase_.X - TitleClearance));
    names_->SetPosition(namesBase_);
    AddChild(names_, 4);
    logo_ = std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/McMainMenuLogo"));
    AddChild(logo_, 4);
    // The logo is placed from its unscaled width, then moved 70 further left and scaled 1.2.
    logo_->SetPosition({rootSize_.X - 80.0f - logo_->Size().X, rootSize_.Y});
    logo_->SetX(logo_->X() - 70.0f);
    logo_->SetScale(1.2f);
}

void MainMenu::CreateScore() {
    energyIcon_ = std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/McEnergyIcon"));
    AddChild(energyIcon_, 4);
    energyIcon_->SetPosition({20.0f, scoreTop_});
    energyIcon_->SetScale(1.3f);
    scoreLabel_ = std::make_shared<LumbrixLabel>(16.0f);
    scoreLabel_->SetSizeFromText(true);
    LumbrixLabelUtil::ProcessLabel(*scoreLabel_, true);
    scoreLabel_->SetAnchor({0.0f, 0.5f});
    scoreLabel_->SetPendingAnchorY(0.5f);
    AddChild(scoreLabel_, 4);
    scoreLabel_->SetPosition({48.0f, scoreTop_ - 2.0f});
    scoreLabel_->SetVisible(true);
    // The icon's visibility follows the label's.
    energyIcon_->SetVisible(scoreLabel_->Visible());
    RefreshScore();
}

void MainMenu::CreateButtons() {
    musicToggle_ = std::make_shared<ToggleButton>("menu/McButtonMenuBackground", "menu/McButtonPressed",
                                                  "menu/McMusicIcon");
    musicToggle_->CreateToggle("menu/McDisabledIcon");
    ApplyButtonProperties(*musicToggle_);
    musicToggle_->SetPosition({rootSize_.X - 76.0f, 0.0f});
    musicToggle_->TouchEndEvent().AddListener(WhenTouched(&MainMenu::OnMusicClick));

    soundToggle_ = std::make_shared<ToggleButton>("menu/McButtonMenuBackground", "menu/McButtonPressed",
                                                  "menu/McSoundIcon");
    soundToggle_->CreateToggle("menu/McDisabledIcon");
    ApplyButtonProperties(*soundToggle_);
    // The sound toggle sits left of the music toggle by its own scaled width, which needs
    // ApplyButtonProperties to have set NormalScale first.
    soundToggle_->SetPosition(musicToggle_->Position() -
                              tarvel2d::Vector2{soundToggle_->Size().X * soundToggle_->NormalScale(), 0.0f});
    soundToggle_->TouchEndEvent().AddListener(WhenTouched(&MainMenu::OnSoundClick));
    RefreshSoundButtons();
}

void MainMenu::ApplyButtonProperties(Button& button) {
    button.SetHandlesTouch(true);
    // With anchor y at 1 the button hangs from its position, so y 0 puts it against the bottom
    // edge. Its children are lifted to half its height and doubled in scale.
    button.SetAnchorY(1.0f);
    button.SetNormalScale(0.765f);
    button.SetScale(0.765f);
    const float half = button.Size().Y / 2.0f;
    for (const std::shared_ptr<tarvel2d::Node>& child : button.Children()) {
        child->SetY(half);
        child->SetScale(2.0f);
    }
    // shared_from_this needs the button to be held by a shared_ptr already, as it is in
    // CreateButtons.
    buttonsLayer_->AddChild(std::static_pointer_cast<Button>(button.shared_from_this()), 0);
}

void MainMenu::RefreshSoundButtons() {
    // A toggled button means that sound is off.
    soundToggle_->SetToggled(!tarvel2d::SoundManager::SoundEnabled());
    soundToggle_->RefreshToggle();
    musicToggle_->SetToggled(!tarvel2d::SoundManager::MusicEnabled());
    musicToggle_->RefreshToggle();
}

void MainMenu::OnSoundClick() {
    // Reads the toggle as it stands when its touch-end fires, saves it in progress and applies it.
    const bool off = soundToggle_->Toggled();
    UserData::Instance().SetSoundDisabled(off);
    tarvel2d::SoundManager::SetSoundEnabled(!off);
}

void MainMenu::OnMusicClick() {
    const bool off = musicToggle_->Toggled();
    UserData::Instance().SetMusicDisabled(off);
    tarvel2d::SoundManager::SetMusicEnabled(!off);
}

void MainMenu::AddKeyListeners() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    // Without a game, no listeners are added and keysAdded_ stays false, so RemoveKeyListeners
    // does nothing.
    if (game == nullptr)
        return;
    backAction_ = While(&MainMenu::OnBackKey);
    leftAction_ = While(&MainMenu::OnLeftKey);
    rightAction_ = While(&MainMenu::OnRightKey);
    enterAction_ = While(&MainMenu::OnEnterKey);
    game->Keys().AddBackKeyListener(backAction_, 0);
    game->Keys().AddKeyListener(tarvel2d::Key::Left, leftAction_);
    game->Keys().AddKeyListener(tarvel2d::Key::Right, rightAction_);
    game->Keys().AddKeyListener(tarvel2d::Key::Enter, enterAction_);
    keysAdded_ = true;
}

void MainMenu::RemoveKeyListeners() {
    if (!keysAdded_)
        return;
    // The flag is cleared first, so the destructor after Dispose does not remove the listeners
    // twice.
    keysAdded_ = false;
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        return;
    game->Keys().RemoveBackKeyListener(backAction_);
    game->Keys().RemoveKeyListener(tarvel2d::Key::Left, leftAction_);
    game->Keys().RemoveKeyListener(tarvel2d::Key::Right, rightAction_);
    game->Keys().RemoveKeyListener(tarvel2d::Key::Enter, enterAction_);
}

void MainMenu::OnBackKey() {
    // Back keys are ignored once a level is chosen.
    if (levelChosen_)
        return;
    // The back button is off on the planets, where back still ends the program.
    if (!levelsShown_ || (backButton_ && backButton_->Enabled()))
        OnBackClick();
}

void MainMenu::OnLeftKey() {
    // Left moves the pager's target back one page; it only works on the planets while the pager is
    // enabled.
    if (!levelsShown_ && spinner_->Pager().Enabled())
        spinner_->Pager().SetTargetPage(spinner_->Pager().TargetPage() - 1);
}

void MainMenu::OnRightKey() {
    if (!levelsShown_ && spinner_->Pager().Enabled())
        spinner_->Pager().SetTargetPage(spinner_->Pager().TargetPage() + 1);
}

void MainMenu::OnEnterKey() {
    // Enter clicks the centred planet, and only on the planets.
    if (!levelsShown_)
        spinner_->ClickCentered();
}

void MainMenu::OnBackClick() {
    // Presses during either transition are dropped.
    if (InTransition())
        return;
    if (!levelsShown_) {
        if (tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance())
            game->SetIsExiting(true);
        return;
    }
    // The grid stays shown until the planets are back (ShowPlanets), so a second press meanwhile
    // is not taken for one on the planets.
    HideLevels();
}

bool MainMenu::InTransition() const {
    // On the grid, the back button stays disabled from HideLevels until 0.6 s after ShowLevels. On
    // the planets, the spinner is tweened away from scale 1 while leaving and returning.
    if (levelsShown_)
        return !backButton_ || !backButton_->Enabled();
    return spinner_->Scale() != 1.0f;
}

bool MainMenu::Settling() const {
    if (InTransition())
        return true;
    const tarvel2d::GesturePager& pager = spinner_->Pager();
    // The pager also settles while it slides to its target page with no finger on it.
    return pager.ActiveTouch() == nullptr && pager.Position() != static_cast<float>(pager.TargetPage());
}

void MainMenu::ShowChapter(int chapter) {
    // The spinner is snapped to scale 1 and the grid is collapsed at once, before HideLevels
    // brings the planets back.
    spinner_->SetScale(1.0f);
    if (levelsShown_) {
        if (levelsMenu_) {
            levelsMenu_->SetScale(0.0f);
            levelsMenu_->SetVisible(false);
        }
        HideLevels();
    }
    spinner_->SetTargetChapter(chapter);
}

void MainMenu::OnChapterSelect(int chapter) {
    // Selections are ignored on the grid and while the spinner is mid-zoom.
    if (levelsShown_ || spinner_->Scale() != 1.0f)
        return;
    tarvel2d::SoundManager::PlayRandomSound({"newClip", "newClip1"}, 0.5f);
    currentChapter_ = chapter;
    MenuLog().Info("ChapterChosen", "Chapter chosen: {Chapter}", chapter);
    HidePlanets();
}

void MainMenu::HidePlanets() {
    TweeningExtensions::FadeTo(*scoreLabel_, 0.3f, 0.0f);
    TweeningExtensions::FadeTo(*energyIcon_, 0.3f, 0.0f);
    // The overlay's pending tweens are cleared, so an earlier fade-out's hide cannot land after
    // this fade-in starts.
    overlay_->GetTweener().Clean();
    // This is set at the start, so keys and selections treat the menu as on the grid from here on.
    levelsShown_ = true;
    spinner_->StopPager();
    // The spinner zooms to 5 over 0.3 s while the overlay darkens, and then the grid is shown.
    TweeningExtensions::ScaleTo(*spinner_, 0.3f, 5.0f).OnComplete(While(&MainMenu::ShowLevels));
    TweeningExtensions::FadeTo(*names_, 0.1f, 0.0f).OnComplete(tarvel2d::NodeValues::HideAction);
    overlay_->SetVisible(true);
    TweeningExtensions::FadeTo(*overlay_, 0.3f, 1.0f);
}

void MainMenu::ShowLevels() {
    // The chapter's level images decode while the player picks a level.
    if (tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance(); game != nullptr && game->Controller())
        game->ContentManager().Prefetch(ScreenScopes::Level(currentChapter_));
    ShowScore();
    spinner_->SetVisible(false);
    GetTweener().Start(0.3f).OnComplete(While(&MainMenu::OnLevelsShow));
    TweeningExtensions::FadeTo(*overlay_, 2.0f, 0.0f).OnComplete(tarvel2d::NodeValues::HideAction);
    CreateLevelsMenu();
    // The grid starts at half its rest scale and grows to it over 0.3 s, while the black overlay
    // fades out over 2 s.
    levelsMenu_->SetScale(levelsMenu_->RestScale() / 2.0f);
    TweeningExtensions::ScaleTo(*levelsMenu_, 0.3f, levelsMenu_->RestScale());
    levelsMenu_->SetPosition(levelsMenu_->BasePosition());
    levelsMenu_->SetInteractionsEnabled(true);
}

void MainMenu::OnLevelsShow() {
    backButton_->SetVisible(true);
    backButton_->SetOpacityFloat(0.0f);
    TweeningExtensions::FadeTo(*backButton_, 0.3f, 1.0f);
    // The back button takes touches 0.3 s after its fade starts, 0.6 s after ShowLevels.
    GetTweener().Start(0.3f).OnComplete(alive_.Guard([this] { backButton_->SetEnabled(true); }));
}

void MainMenu::CreateLevelsMenu() {
    RemoveLevelsMenu();
    levelsMenu_ = std::make_shared<LevelsMenu>(currentChapter_, halfRoot_);
    AddChild(levelsMenu_, 0);
    levelsMenu_->SelectLevelEvent().AddListener(
        tarvel2d::Callback<int>(alive_.Guard([this](int file) { OnLevelSelect(file); })));
    // The rest scale adapts to the root height: 480 / 650 gives about 0.74.
    levelsMenu_->SetRestScale(levelsMenu_->RestScale() * rootSize_.Y / 650.0f);
    levelsMenu_->SetScale(levelsMenu_->RestScale());
    // The top row stays clear of the logo: the grid moves down as far as it must.
    const float logoBottom =
        logo_->Y() - (1.0f - logo_->Anchor().Y) * logo_->Size().Y * logo_->ScaleY() - LogoClearance;
    const float gridTop = halfRoot_.Y + levelsMenu_->Top() * levelsMenu_->RestScale();
    if (gridTop > logoBottom)
        levelsMenu_->Rebase(halfRoot_ - tarvel2d::Vector2{0.0f, gridTop - logoBottom});
    MenuLog().Info("GridShown", "Grid: chapter {Chapter}", currentChapter_);
}

void MainMenu::RemoveLevelsMenu() {
    if (!levelsMenu_)
        return;
    // The member is emptied first, so levelsMenu_ is already null while the old grid is removed
    // and disposed.
    std::shared_ptr<LevelsMenu> old = std::move(levelsMenu_);
    old->SelectLevelEvent().Clear();
    old->RemoveFromParent();
    old->Dispose();
}

void MainMenu::OnLevelSelect(int file) {
    if (!levelSelectEvent_.Enabled())
        return;
    levelChosen_ = true;
    lastLevel_ = file;
    MenuLog().Info("LevelChosen", "Level chosen: {Level}", file);
    // The watcher is checked after each send, because a listener may destroy the menu, and then
    // nothing more of it is touched.
    const tarvel2d::LifeToken::Watcher menu = alive_.Watch();
    levelSelectEvent_.SendObject(file);
    if (!menu.Alive())
        return;
    levelSelectEvent_.EventSender<void>::SendEvent();
    // Disabling the event makes later selections return at the check above.
    if (menu.Alive())
        levelSelectEvent_.SetEnabled(false);
}

void MainMenu::HideLevels() {
    TweeningExtensions::FadeTo(*scoreLabel_, 0.3f, 0.0f);
    TweeningExtensions::FadeTo(*energyIcon_, 0.3f, 0.0f);
    overlay_->GetTweener().Clean();
    TweeningExtensions::FadeTo(*backButton_, 0.3f, 0.0f);
    // Disabling the button at once makes InTransition true until the planets are back.
    backButton_->SetEnabled(false);
    overlay_->SetVisible(true);
    // The overlay darkens over 0.3 s and the planets then come back under it while it fades out
    // over 1 s.
    TweeningExtensions::FadeTo(*overlay_, 0.3f, 1.0f).OnComplete(While(&MainMenu::ShowPlanets));
    if (levelsMenu_)
        TweeningExtensions::ScaleTo(*levelsMenu_, 0.3f, 0.5f);
}

void MainMenu::ShowPlanets() {
    planetsShown_ = true;
    tarvel2d::SoundManager::PlayMusic("menu");
    names_->GetTweener().Clean();
    names_->SetVisible(true);
    TweeningExtensions::FadeTo(*names_, 0.3f, 1.0f);
    SetOffsetInitialised(false);
    // This is cleared here, behind the black, ending the grid state only once the grid is gone.
    levelsShown_ = false;
    ShowScore();
    backButton_->SetVisible(false);
    RemoveLevelsMenu();
    TweeningExtensions::FadeTo(*overlay_, 1.0f, 0.0f).OnComplete(tarvel2d::NodeValues::HideAction);
    spinner_->SetVisible(true);
    TweeningExtensions::ScaleTo(*spinner_, 0.3f, 1.0f);
    spinner_->Pager().SetEnabled(true);
}

void MainMenu::ShowScore() {
    RefreshScore();
    TweeningExtensions::FadeTo(*scoreLabel_, 0.3f, 1.0f);
    TweeningExtensions::FadeTo(*energyIcon_, 0.3f, 1.0f);
}

void MainMenu::RefreshScore() {
    const UserData& progress = UserData::Instance();
    int stars = 0;
    int score = 0;
    int maximum = 0;
    // The grid shows the chapter's stars out of 3 per level. The planets show everything out of 3
    // x 130 = 390.
    if (levelsShown_) {
        stars = progress.GetChapterStars(currentChapter_);
        score = progress.GetChapterScore(currentChapter_);
        maximum = 3 * LevelTable::ChapterSize(currentChapter_);
    } else {
        stars = progress.GetStarsEnd(0, UserData::PlaceCount);
        score = progress.GetScoreEnd(0, UserData::PlaceCount);
        maximum = 3 * MenuSlotTotal;
    }
    scoreLabel_->SetTextString(Messages::StarsAndScoreFormat().Apply({stars, maximum, score}));
}

void MainMenu::Update(float dt) {
    AccelerometerMenu::Update(dt);
    RefreshPosition();
    RefreshColors();
}

void MainMenu::RefreshPosition() {
    const float index = spinner_->CurrentIndex();
    // The changer is only touched when the spinner's index changes.
    if (changer_->CurrentIndex() != index) {
        changer_->SetCurrentIndex(index);
        changer_->RefreshOpacity();
    }
    names_->SetCurrentIndex(index);
    const tarvel2d::Vector2 offset = Offset();
    if (levelsShown_) {
        // Once a level is chosen, the grid stops following the offset.
        if (!levelChosen_ && levelsMenu_)
            levelsMenu_->SetPosition(levelsMenu_->BasePosition() +
                                     tarvel2d::Vector2{offset.X * 1.05f * parallaxWidth_ * 0.5f, offset.Y * 0.25f});
    } else {
        spinner_->SetOffset(offset);
    }
    SetOffsetInitialised(true);
    // The layers move at different rates: the backgrounds opposite at 1.05 parallax widths, the
    // grid at half that, the names at 0.3 and the foreground at 0.06.
    backgroundLayer_->SetPosition({-offset.X * 1.05f * parallaxWidth_ - 60.0f, -offset.Y * 0.1f - 50.0f});
    const tarvel2d::Vector2 d{offset.X * 0.3f * parallaxWidth_, offset.Y * 0.07f};
    names_->SetPosition(namesBase_ + d);
    foregroundLayer_->SetPosition(d * 0.2f);
}

void MainMenu::RefreshColors() {
    const float t = changer_->Weight();
    const auto lo = static_cast<std::size_t>(changer_->LowerIndex());
    const auto hi = static_cast<std::size_t>(changer_->UpperIndex());
    // The ground blends the two neighbouring chapters' colours by the changer's weight; the logo
    // and buttons take a lightened copy of it.
    const tarvel2d::Color ground = tarvel2d::Color::Lerp(GroundColors()[hi], GroundColors()[lo], 1.0f - t);
    ground_->SetColor(ground);
    const tarvel2d::Color light = tarvel2d::Color::Lerp(tarvel2d::Color::White(), ground, 0.7f);
    logo_->SetColor(light);
    soundToggle_->SetColor(light);
    musicToggle_->SetColor(light);
    backButton_->SetColor(light);
    // The line lies on the ground (its light grey art tinted by the chapter's colour): its chapter
    // colour, as far changed as it takes to read there, with a margin for the art's shading.
    const tarvel2d::Color groundArt(224, 224, 224, 255);
    scoreLabel_->SetColor(TextContrast::Readable(
        tarvel2d::Color::Lerp(TextColors()[hi], TextColors()[lo], 1.0f - t),
        TextContrast::Tinted(groundArt, ground), 7.0f));
}

} // namespace lumbrix
