#pragma once
/// \file
/// Splits one line of an exchange file into fields at a separator.
#include <memory>
#include <string>

#include "base/StringList.h"

/// Splits a line at a separator (";" for the exchange files, set by the caller): empty fields between
/// separators are words, text after the last separator is a final word, a line ending in the separator has no
/// empty final word. Texts are bytes, as the file holds them.
class VXLUMO_API TLJWords {
public:
    TLJWords();                                    ///< Empty, with the separator ";".
    ~TLJWords();                                   ///< Frees the word lists.
    TLJWords(const TLJWords&) = delete;            ///< Not copyable.
    TLJWords& operator=(const TLJWords&) = delete; ///< Not copyable.

    /// Fills words and returns the number of fields; clears pastEnd.
    int Split(const std::string& line);
    /// Field index (from 0); empty for a negative index, empty and pastEnd set past the last field.
    std::string Word(int index);

    /// The words of the last split, owned by the splitter.
    TStringList& Words() { return *words; }

    std::unique_ptr<TStringList> words; ///< The words of the last split.
    std::unique_ptr<TStringList> spare; ///< emptied with every split, never filled
    std::string separator;              ///< The separator; empty makes the whole line one word.
    bool pastEnd = false;               ///< Set when Word was asked for a field past the last one.
};
