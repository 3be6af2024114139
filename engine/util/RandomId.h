#pragma once

#include <string>

namespace tarvel2d::RandomId {

// 32 lowercase hex digits from the system's entropy source, for names that must not collide
// (probe files, fallback log names). Independent of the game's seeded random generator.
std::string Hex32();

} // namespace tarvel2d::RandomId
