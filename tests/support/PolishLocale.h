#pragma once
// The locale settings of a Polish Windows, which tests set explicitly.
#include "platform/Locale.h"

namespace test_support {

inline platform::LocaleSettings PolishLocale() {
    platform::LocaleSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = ' ';
    s.DateSeparator = '-';
    s.TimeSeparator = ':';
    s.ShortDateFormat = "yyyy-MM-dd";
    s.TimeFormat = "HH:mm:ss";
    return s;
}

} // namespace test_support
