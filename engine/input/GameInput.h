#pragma once

namespace tarvel2d {

class IInputSource;

// The input source of the running game's controller, or none before Initialize.
IInputSource* GameInputSource();

} // namespace tarvel2d
