/*
 * Hiding the panel also unpauses the game that owns it.
 */
#include "level/standins/PausePanel.h"

#include "level/LumbrixGame.h"

namespace lumbrix::standin {

void PausePanel::Hide() {
    SetVisible(false);
    game_.SetPaused(false);
}

} // namespace lumbrix::standin
