#pragma once
/// \file
/// The data library's one exception: every failure of fields, datasets and backup files, with a
/// numeric code and a short detail (a field name, an index, a class name, or nothing).
#include <string>

#include "base/Macerror.h"

/// Every failure of fields, datasets and backup files. Its code is shown as "DT/341"; its message
/// is "Błąd operacji na danych" (English "Data management error"); its description names the
/// failure with the detail (e.g. "DataSet nie jest aktywny. Operacja niedozwolona w tym stanie").
/// Codes: 301-322 conversions, 331-338 fields, 341-348 datasets, 1301-1307 backup files.
class VXLUMO_API EMDataError : public EMException {
    VX_CLASS(EMDataError, EMException)
public:
    /// An error of code with its detail (a field name, an index, a class name, or empty); inner,
    /// when given, becomes the cause.
    EMDataError(int code, std::string detail, const std::exception* inner = nullptr);
    ~EMDataError() override;

    int Code() const { return code_; }                    ///< The error code.
    const std::string& Detail() const { return detail_; } ///< The variable part of the description.

    TMacIcon MacIcon() const override;       ///< The error icon.
    std::string MacCode() const override;    ///< "DT/" and the code.
    std::string MacMessage() const override; ///< "Błąd operacji na danych" or its English form.
    /// Built each time it is asked for, in the language in force then.
    std::string MacDescription() const override;
    /// A copy with the same code and detail and no cause.
    std::unique_ptr<EMException> Clone() const override;
    /// Copies the EMException part, and code and detail from another EMDataError.
    void Assign(const EMException* source) override;

private:
    int code_;
    std::string detail_;
};
