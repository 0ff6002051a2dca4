#pragma once

#include <string_view>

namespace Kelvra::Util {

class PrefsUtility {
public:
    // The device's plain integer entry under the key read as a boolean: true exactly when it is 1;
    // with no such entry, the default.
    static bool GetBool(std::string_view key, bool defaultValue);
};

}  // namespace Kelvra::Util
