#include "driver/LJWords.h"

TLJWords::TLJWords() : words(std::make_unique<TStringList>()), spare(std::make_unique<TStringList>()) {}

TLJWords::~TLJWords() = default;

int TLJWords::Split(const std::string& line) {
    pastEnd = false;
    words->Clear();
    spare->Clear();
    // Fields are taken by position: cutting them off the front would move the rest each time.
    std::size_t from = 0;
    while (from < line.size()) {
        // An empty separator is found nowhere: the whole rest is the last field.
        std::size_t at = separator.empty() ? std::string::npos : line.find(separator, from);
        if (at == std::string::npos) {
            words->Add(std::string_view(line).substr(from));
            break;
        }
        words->Add(std::string_view(line).substr(from, at - from));
        from = at + 1;
    }
    return words->Count();
}

std::string TLJWords::Word(int index) {
    if (index < 0) return {};
    if (index >= words->Count()) {
        pastEnd = true;
        return {};
    }
    return std::string((*words)[index]);
}
