#pragma once
// Datasets at the exchange buffers' scale (a million records), as the data bench builds them.
#include <cstdint>
#include <string>
#include <vector>

class TMDataSet;

namespace builders {

// "Towar" and seven digits of i: a text of 12 bytes.
std::string Text12(int i);

// Five fields (Id integer, Nazwa text, Cena extended, Data date-time, Pusty text left null) and n
// records appended: Id is i, or random below a million when seed is not 0; Nazwa is texts[i].
void FillFiveFields(TMDataSet& ds, const std::vector<std::string>& texts, int n, std::uint32_t seed);

} // namespace builders
