// The number readers of user input and database text, in both precisions, and the exact reader of
// a backup's numbers (whose text of any finite value it reads must read back to that value).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ExactDecimal.h"
#include "base/Exception.h"
#include "base/TfTools.h"
#include "platform/Locale.h"

template <typename T> void ExactRoundTrip(const std::string& text) {
    T value = 0;
    if (!exact_decimal::ReadExact(text, value) || !std::isfinite(value)) return;
    std::string again;
    exact_decimal::AppendCompact(again, value);
    T back = 0;
    if (!exact_decimal::ReadExact(again, back) || back != value ||
        std::signbit(back) != std::signbit(value) || again.size() > exact_decimal::kLongestPlain)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    platform::LocaleSettings settings;
    settings.DecimalSeparator = (data[0] & 1) ? '.' : ',';
    platform::ScopedLocale locale(settings);
    const int decimals = static_cast<int>(data[0] >> 1) % 20 - 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        TfTools f(1);
        f.FromString(text, decimals, (data[0] & 2) != 0);
        (void)f.ToString(0, decimals);
    } catch (const Exception&) {
    }
    try {
        TxfTools xf(1);
        xf.FromString(text, decimals, true);
    } catch (const Exception&) {
    }
    (void)TfTools().FromDBField(text).ToDBField(decimals, 12);
    (void)TxfTools().FromDBField(text).ToString(0, decimals);
    ExactRoundTrip<double>(text);
    ExactRoundTrip<long double>(text);
    return 0;
}
