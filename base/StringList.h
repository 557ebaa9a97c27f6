#pragma once
// A list of Windows-1250 lines, each with an optional object pointer (not owned), with the
// name=value helpers of the platform's string lists.
//
// The lines' text lives in the list's own store of large blocks, so a line is read as a
// std::string_view. The view stays valid until that line is changed or deleted or the list is
// cleared; adding lines never invalidates it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"

class VXLUMO_API TStringList {
public:
    TStringList();
    ~TStringList();
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    TStringList(TStringList&& other) noexcept;
    TStringList& operator=(TStringList&& other) noexcept;

    int Count() const;
    bool Empty() const { return Count() == 0; }
    void Clear();

    /// Out-of-range indexes throw EListError.
    std::string_view operator[](int index) const;
    std::string_view Strings(int index) const { return (*this)[index]; }
    void SetString(int index, std::string_view text);
    void* Objects(int index) const;
    void SetObject(int index, void* object);

    int Add(std::string_view text) { return AddObject(text, nullptr); }
    int AddObject(std::string_view text, void* object);
    void Insert(int index, std::string_view text, void* object = nullptr);
    void Delete(int index);
    /// First line equal to text (byte for byte), or -1.
    int IndexOf(std::string_view text) const;

    /// name=value lines: the name is what stands before the first "=".
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    int IndexOfName(std::string_view name) const;
    std::string Values(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view value);

    /// All lines, each followed by CR LF; SetText splits at CR LF, CR or LF.
    std::string Text() const;
    void SetText(std::string_view text);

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
