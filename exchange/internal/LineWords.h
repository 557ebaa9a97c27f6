#pragma once
// The fields of one exchange-file line as views into the line: the words TLJWords gives for a
// one-character separator, without a text of their own for each.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextBasics.h"

struct KSTowRec;

namespace exchange_words {

class LineWords {
public:
    // Splits as TLJWords does: at every separator, the text after the last one is the last field
    // when it is not empty, and an empty line has no fields. The line must outlive the words.
    int Split(std::string_view line, char separator) {
        pastEnd = false;
        words_.clear();
        const char* p = line.data();
        const std::size_t n = line.size();
        std::size_t from = 0, i = 0;
        const auto cut = [&](std::size_t at) {
            words_.push_back(line.substr(from, at - from));
            from = at + 1;
        };
        // Eight bytes a step: a line holds a separator every few bytes, where a search call for
        // each costs more than the bytes it passes.
        if constexpr (std::endian::native == std::endian::little) {
            for (; i + 8 <= n; i += 8) {
                std::uint64_t w;
                std::memcpy(&w, p + i, 8);
                for (std::uint64_t hits = text_basics::BytesEqualTo(w, separator); hits; hits &= hits - 1)
                    cut(i + static_cast<std::size_t>(std::countr_zero(hits)) / 8);
            }
        }
        for (; i < n; ++i)
            if (p[i] == separator) cut(i);
        if (from < n) words_.push_back(line.substr(from));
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
