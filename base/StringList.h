#pragma once
/// \file
/// A list of Windows-1250 lines, each with an optional object pointer (not owned), with the
/// name=value helpers of the platform's string lists.
///
/// The lines' text lives in the list's own store of large blocks, so a line is read as a
/// std::string_view. The view stays valid until that line is changed or deleted or the list is
/// cleared; adding lines never invalidates it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"

/// A list of Windows-1250 lines, each with an optional object pointer that the list does not own.
/// A line read is a view that stays valid until that line is changed or deleted or the list is
/// cleared. Indexes count from 0; one outside the list raises EListError.
class VXLUMO_API TStringList {
public:
    TStringList();                                        ///< An empty list.
    ~TStringList();                                       ///< Frees the lines; the objects are not touched.
    TStringList(const TStringList& other);                ///< Copies the lines and the object pointers.
    TStringList& operator=(const TStringList& other);     ///< Copies the lines and the object pointers.
    TStringList(TStringList&& other) noexcept;            ///< Takes the lines; other reads as empty.
    TStringList& operator=(TStringList&& other) noexcept; ///< Takes the lines; other reads as empty.

    int Count() const;                          ///< The number of lines.
    bool Empty() const { return Count() == 0; } ///< No lines.
    void Clear();                               ///< Removes every line.

    /// Out-of-range indexes throw EListError.
    std::string_view operator[](int index) const;
    /// \copydoc operator[]
    std::string_view Strings(int index) const { return (*this)[index]; }
    /// Replaces line index.
    void SetString(int index, std::string_view text);
    /// The object of line index, or null.
    void* Objects(int index) const;
    /// Sets the object of line index (not owned).
    void SetObject(int index, void* object);

    /// Appends a line; returns its index.
    int Add(std::string_view text) { return AddObject(text, nullptr); }
    /// Appends a line with an object (not owned); returns its index.
    int AddObject(std::string_view text, void* object);
    /// Inserts a line before index (Count() appends).
    void Insert(int index, std::string_view text, void* object = nullptr);
    /// Removes line index.
    void Delete(int index);
    /// First line equal to text (byte for byte), or -1.
    int IndexOf(std::string_view text) const;

    /// name=value lines: the name is what stands before the first "=".
    std::string Names(int index) const;
    /// What stands after the first "=" of line index (empty without one).
    std::string ValueFromIndex(int index) const;
    /// The first line whose name is name (byte for byte), or -1.
    int IndexOfName(std::string_view name) const;
    /// The value of the line named name, or empty.
    std::string Values(std::string_view name) const;
    /// Sets the line named name to name=value, appending it when there is none.
    void SetValue(std::string_view name, std::string_view value);

    /// All lines, each followed by CR LF; SetText splits at CR LF, CR or LF.
    std::string Text() const;
    /// Replaces the lines with those of text.
    void SetText(std::string_view text);

    /// Copies of all lines.
    std::vector<std::string> Lines() const;

private:
    /// The lines, their objects and the store of their text (StringList.cpp): kept out of this
    /// header so that the store's memory handling stays inside the library.
    struct Table;
    const Table& Read() const;
    Table& Write();
    void Check(int index) const;

    std::unique_ptr<Table> table_; ///< null only in a list moved from, which reads as empty
};
