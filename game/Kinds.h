#pragma once

// Where the game's kinds become known: every object, background and processor kind, and the grass
// the plasticine grows. Each program's main calls RegisterKinds() before it builds a level; nothing
// registers itself, so a program that links the game library plainly sees every kind once it calls it.

namespace lumbrix {

// Registers every kind, once: a later call does nothing.
void RegisterKinds();

// Its parts, in RegisterKinds' order; the objects' part also tells the plasticine how its grass is made.
void RegisterObjectKinds();
void RegisterBackgroundKinds();
void RegisterProcessorKinds();

} // namespace lumbrix
