#pragma once
// The fields of one exchange-file line as views into the line: the words TLJWords gives for a
// one-character separator, without a text of their own for each.
#include <string>
#include <string_view>
#include <vector>

struct KSTowRec;

namespace exchange_words {

class LineWords {
public:
    // Splits as TLJWords does: at every separator, the text after the last one is the last field
    // when it is not empty, and an empty line has no fields. The line must outlive the words.
    int Split(std::string_view line, char separator) {
        pastEnd = false;
        words_.clear();
        std::size_t from = 0;
        while (from < line.size()) {
            std::size_t at = line.find(separator, from);
            if (at == std::string_view::npos) {
                words_.push_back(line.substr(from));
                break;
            }
            words_.push_back(line.substr(from, at - from));
            from = at + 1;
        }
        return static_cast<int>(words_.size());
    }
    int Count() const { return static_cast<int>(words_.size()); }
    // Empty for a negative index, empty and pastEnd set past the last field.
    std::string_view Word(int index) {
        if (index < 0) return {};
        if (index >= Count()) {
            pastEnd = true;
            return {};
        }
        return words_[static_cast<std::size_t>(index)];
    }

    bool pastEnd = false;

private:
    std::vector<std::string_view> words_;
};

// KSTowRec::FromLine on words split this way.
void ReadTowRec(KSTowRec& rec, LineWords& words);

} // namespace exchange_words
