#pragma once
// Texts ordered as a Polish locale orders them (the order of sorted codes and of text fields; not
// part of the exported interface).
#include <string_view>

namespace collation {

// Windows-1250 texts compared by the Polish alphabet (a, ą, b, c, ć ...), letters before other
// characters from "A" up, characters below "A" (digits, blanks, most punctuation) by their code
// ahead of the letters; the shorter of two texts that agree as far as it goes comes first; case
// decides only between texts that are otherwise equal, lower before upper. Case-sensitive, two
// texts compare equal only when they are the same bytes, so the order is total and fit for
// binary searches. Texts of digits alone keep the order of their bytes. Result -1, 0 or 1.
int Compare(std::string_view a, std::string_view b, bool ignoreCase);

} // namespace collation
