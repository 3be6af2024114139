#pragma once

#include <string>

#include "ClipList.h"

namespace lumbrix::contentgen {

// Writes the clip catalog's table (ClipTable.cpp) and the generated clip classes (GeneratedClips.h
// and .cpp) from the list into a folder; files whose text is unchanged are left alone, so nothing
// recompiles needlessly.
void WriteCatalogSources(const ClipList& list, const std::string& folder);

} // namespace lumbrix::contentgen
