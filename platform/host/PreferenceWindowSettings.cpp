#include "platform/host/PreferenceWindowSettings.h"

#include "flow/Preferences.h"

namespace lumbrix {

void PreferenceWindowSettings::RequestSave() {
    Preferences::RequestSave();
}

} // namespace lumbrix
