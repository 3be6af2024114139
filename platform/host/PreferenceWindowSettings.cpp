/*
 * A save request is passed on to Preferences::RequestSave.
 */
#include "platform/host/PreferenceWindowSettings.h"

#include "progress/Preferences.h"

namespace lumbrix {

void PreferenceWindowSettings::RequestSave() {
    Preferences::RequestSave();
}

} // namespace lumbrix
