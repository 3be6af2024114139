#pragma once

#include "engine/scene/Node.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"

#include <cstdint>
#include <optional>

namespace lumbrix::standin {

// Stand-in for the main menu until the menus are built: a label; Enter raises LevelSelectEvent(0)
// and the back key asks the game to quit.
class MainMenu : public tarvel2d::Node {
public:
    MainMenu();
    ~MainMenu() override;

    tarvel2d::EventSender<int32_t>& LevelSelectEvent() { return levelSelect_; }
    void ShowChapter(int32_t chapter) { chapter_ = chapter; }
    const std::optional<int32_t>& Chapter() const { return chapter_; }

protected:
    void Dispose(bool disposing) override;

private:
    void Detach();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    tarvel2d::EventSender<int32_t> levelSelect_;
    tarvel2d::Action enterAction_;
    tarvel2d::Action backAction_;
    std::optional<int32_t> chapter_;
    bool attached_ = false;
};

} // namespace lumbrix::standin
