#pragma once
// One CSV record (RFC 4180): fields separated by commas, a field with a comma, a quote, CR or LF
// quoted with its quotes doubled, the record ended by CR LF.
#include <string>
#include <string_view>

namespace vxtool {

class CsvRow {
public:
    void Add(std::string_view field);
    std::string Text() const { return text_ + "\r\n"; }

private:
    std::string text_;
    bool first_ = true;
};

} // namespace vxtool
