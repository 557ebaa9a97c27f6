/*
 * Builds one CSV record field by field, quoting only the fields that need it; for example a"b
 * becomes "a""b".
 */
#include "tool/Csv.h"

namespace vxtool {

void CsvRow::Add(std::string_view field) {
    if (!first_) text_ += ',';
    first_ = false;
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        text_.append(field);
        return;
    }
    text_ += '"';
    for (char c : field) {
        if (c == '"') text_ += '"';
        text_ += c;
    }
    text_ += '"';
}

} // namespace vxtool
