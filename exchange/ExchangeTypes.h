#pragma once
/// \file
/// The two small enumerations that the exchange buffers share.
#include <cstdint>

/// What to do with a goods record on the device.
enum stTow : std::uint8_t {
    stDOD = 0,  ///< add
    stAKT = 1,  ///< update
    stCEN = 2,  ///< change the price only
    stUSU = 3,  ///< delete
    stNONE = 4, ///< nothing to do
};

/// How a sold item is identified; 0 lets the sales buffer's own setting decide.
enum e_identifier : std::uint8_t {
    eiNone = 0,    ///< Not given: the sales buffer's IdentByBarcode decides.
    eiPlu = 1,     ///< By PLU number.
    eiBarcode = 2, ///< By barcode.
};
