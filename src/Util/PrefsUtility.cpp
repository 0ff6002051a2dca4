/*
 * Reads a boolean preference through an integer entry, passing the default along as 1 or 0.
 */
#include "Util/PrefsUtility.h"

#include "platform/device/Device.h"

namespace Kelvra::Util {

bool PrefsUtility::GetBool(std::string_view key, bool defaultValue) {
    return platform::Device::Prefs().GetInt(key, defaultValue ? 1 : 0) == 1;
}

}  // namespace Kelvra::Util
