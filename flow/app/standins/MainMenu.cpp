/*
 * A placeholder main menu: a centred label, Enter raising level select with index 0, and Back
 * asking the game to exit. Key listeners are registered only when a game instance exists, and are
 * removed once.
 */
#include "flow/app/standins/MainMenu.h"

#include "engine/Tarvel2DGame.h"
#include "flow/text/LumbrixLabelUtil.h"
#include "level/LumbrixConfig.h"

namespace lumbrix::standin {

using namespace tarvel2d;

MainMenu::MainMenu() {
    auto label = LumbrixLabelUtil::CreateLabel(30.0f, "", false);
    label->SetTextString("Main menu");
    label->SetPosition(LumbrixConfig::RootSize() / 2.0f);
    AddChild(label, 0);

    // With no running game, nothing is registered and attached_ stays false, so Detach does
    // nothing.
    Tarvel2DGame* game = Tarvel2DGame::Instance();
    if (game == nullptr)
        return;
    // The actions hold only a weak copy, and once alive_ is reset they return without touching
    // this object.
    std::weak_ptr<bool> token = alive_;
    enterAction_ = Action([token, this] {
        if (token.expired())
            return;
        std::shared_ptr<Node> self = weak_from_this().lock();
        levelSelect_.SendObject(0);
    });
    backAction_ = Action([token] {
        if (token.expired())
            return;
        if (Tarvel2DGame* running = Tarvel2DGame::Instance())
            running->SetIsExiting(true);
    });
    game->Keys().AddKeyListener(Key::Enter, enterAction_);
    game->Keys().AddBackKeyListener(backAction_, 0);
    attached_ = true;
}

MainMenu::~MainMenu() {
    alive_.reset();
    Detach();
}

void MainMenu::Dispose(bool disposing) {
    Detach();
    Node::Dispose(disposing);
}

// Both Dispose and the destructor call this, and attached_ makes any second call a no-op.
void MainMenu::Detach() {
    if (!attached_)
        return;
    attached_ = false;
    if (Tarvel2DGame* game = Tarvel2DGame::Instance()) {
        game->Keys().RemoveKeyListener(Key::Enter, enterAction_);
        game->Keys().RemoveBackKeyListener(backAction_);
    }
}

} // namespace lumbrix::standin
