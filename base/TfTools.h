#pragma once
/// \file
/// One floating-point number read from user input or database text, written with a minimum and a
/// maximum number of decimals, and rounded. TfTools computes in double, TxfTools in extended
/// (long double) precision.
#include <string>

#include "platform/Export.h"

/// One double number: read from user input or database text, written with a minimum and a maximum
/// number of decimals, rounded.
class VXLUMO_API TfTools {
public:
    explicit TfTools(double value = 0) : value_(value) {} ///< Holds value.
    double Value() const { return value_; }               ///< The value held.

    /// A number typed by a user: "." or "," as the decimal separator, rounded to decimals (0..12).
    /// Throws Exception for a text that is no number, or a negative one unless allowed; the old
    /// value stays then.
    TfTools& FromString(const std::string& text, int decimals, bool allowNegative);
    /// A number as a database writes it, read as far as it goes; never fails.
    TfTools& FromDBField(const std::string& text);
    /// With the system decimal separator, or with "." for a database.
    std::string ToString(int minDecimals, int maxDecimals) const;
    /// \copydoc ToString
    std::string ToDBField(int minDecimals, int maxDecimals) const;

    double Round(int decimals) const;     ///< half away from zero
    double RoundDown(int decimals) const; ///< Towards minus infinity.
    double RoundUp(int decimals) const;   ///< Towards plus infinity.

private:
    double value_;
};

/// TfTools for an extended (long double) number: the same operations in extended precision.
class VXLUMO_API TxfTools {
public:
    explicit TxfTools(long double value = 0) : value_(value) {} ///< Holds value.
    long double Value() const { return value_; }                ///< The value held.

    /// Reads as TfTools does (double precision) and keeps the result.
    TxfTools& FromString(const std::string& text, int decimals, bool allowNegative);
    /// \copydoc TfTools::FromDBField
    TxfTools& FromDBField(const std::string& text);
    /// \copydoc TfTools::ToString
    std::string ToString(int minDecimals, int maxDecimals) const;
    /// \copydoc TfTools::ToString
    std::string ToDBField(int minDecimals, int maxDecimals) const;

    long double Round(int decimals) const;     ///< Half away from zero.
    long double RoundDown(int decimals) const; ///< Towards minus infinity.
    long double RoundUp(int decimals) const;   ///< Towards plus infinity.

private:
    long double value_;
};
