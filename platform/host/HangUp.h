#pragma once

namespace lumbrix {

// A closed terminal hangs up on the game (SIGHUP). It then ends as on a closed window, writing what it
// holds, as SDL makes SIGTERM and SIGINT do; by default the signal would end it on the spot.
class HangUp {
public:
    // Catches the signal from now on, unless it is ignored already (started under nohup) or handled.
    static void Watch();
    // Whether the signal came since the last call.
    static bool Heard();
};

} // namespace lumbrix
