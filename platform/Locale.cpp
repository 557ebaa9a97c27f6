/*
 * The settings live in one function-local static, made on first call.
 */
#include "platform/Locale.h"

namespace platform {

LocaleSettings& Locale() {
    static LocaleSettings settings;
    return settings;
}

} // namespace platform
