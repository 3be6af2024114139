#pragma once

#include "engine/util/Exceptions.h"

namespace lumbrix {

// A start the program cannot make for a reason it expects (no display, a renderer asked for that
// cannot start): the message says what is missing and what to do, in one line. The entry logs it
// as an error and ends with 1; it is no crash.
class StartRefusedException : public tarvel2d::Exception {
public:
    using Exception::Exception;
};

} // namespace lumbrix
