/*
 * Keeps a list of lines as string views into a LineStore that owns their text. Beside it sits a
 * vector of object pointers, which stays empty until some line gets a non-null object and then
 * holds one pointer per line. The table lives on the heap, and a moved-from list has none. Reads
 * therefore go through Read, which falls back to an empty static table, and changes go through
 * Write, which creates a new table. Replaced and deleted text stays in the store and is only
 * counted, until Forget compacts it.
 */
#include "base/StringList.h"

#include "base/Exception.h"
#include "base/LargeAllocator.h"
#include "base/LineStore.h"

namespace {

// Below this much unused text a list never compacts: small lists that change often stay cheap.
constexpr std::size_t kCompactFrom = 64 * 1024;

// Room for one more, growing geometrically: a bare reserve(size + 1) would copy on every add.
template <class Vector> void MakeRoomForOne(Vector& v) {
    // Capacity goes from 0 to 8, then 16, then 32, so n adds reallocate only about log n times.
    if (v.size() == v.capacity()) v.reserve(v.size() < 8 ? 8 : v.size() * 2);
}

[[noreturn]] void ThrowOutOfRange(int index) {
    throw EListError("Indeks listy poza zakresem (" + std::to_string(index) + ")");
}

} // namespace

struct TStringList::Table {
    std::vector<std::string_view, LargeAllocator<std::string_view>> items;
    std::vector<void*> objects; // empty while no line has an object, else one per line
    LineStore store;
    std::size_t unusedBytes = 0; // text of changed or deleted lines still held by the store

    // Text no line uses any more is given back once it outweighs the text in use.
    void Forget(std::size_t bytes) {
        unusedBytes += bytes;
        // Compaction needs at least 64 KiB of waste, amounting to at least half the kept bytes.
        // With 70,000 unused bytes and 100,000 kept, 140,000 is not below 100,000, so it compacts;
        // with 200,000 kept it does not. items is swapped only after every line is copied, so a
        // failed allocation leaves the old list usable.
        if (unusedBytes < kCompactFrom || unusedBytes * 2 < store.KeptBytes()) return;
        LineStore fresh;
        decltype(items) moved;
        moved.reserve(items.size());
        for (std::string_view s : items) moved.push_back(fresh.Keep(s));
        items.swap(moved);
        store = std::move(fresh);
        unusedBytes = 0;
    }
};

TStringList::TStringList() : table_(std::make_unique<Table>()) {}
TStringList::~TStringList() = default;
TStringList::TStringList(TStringList&& other) noexcept = default;
TStringList& TStringList::operator=(TStringList&& other) noexcept = default;

// Each line is copied into this list's own store, so the copy shares no text with the source and
// starts without unused bytes.
TStringList::TStringList(const TStringList& other) : TStringList() {
    const Table& from = other.Read();
    table_->objects = from.objects;
    table_->items.reserve(from.items.size());
    for (std::string_view s : from.items) table_->items.push_back(table_->store.Keep(s));
}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) {
        // Building the copy first means a throw during copying leaves this list unchanged.
        TStringList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const TStringList::Table& TStringList::Read() const {
    static const Table kNone;
    return table_ ? *table_ : kNone;
}

TStringList::Table& TStringList::Write() {
    if (!table_) table_ = std::make_unique<Table>();
    return *table_;
}

int TStringList::Count() const {
    return static_cast<int>(Read().items.size());
}

void TStringList::Clear() {
    Table& l = Write();
    l.items.clear();
    l.objects.clear();
    l.store.Clear();
    l.unusedBytes = 0;
}

void TStringList::Check(int index) const {
    if (index < 0 || index >= Count()) ThrowOutOfRange(index);
}

std::string_view TStringList::operator[](int index) const {
    Check(index);
    // Check fails whenever Count is 0, so reaching this line means table_ exists.
    return table_->items[static_cast<std::size_t>(index)];
}

void TStringList::SetString(int index, std::string_view text) {
    Check(index);
    std::string_view& item = table_->items[static_cast<std::size_t>(index)];
    const std::size_t old = item.size();
    item = table_->store.Keep(text);
    table_->Forget(old);
}

void* TStringList::Objects(int index) const {
    Check(index);
    const std::vector<void*>& objects = table_->objects;
    return objects.empty() ? nullptr : objects[static_cast<std::size_t>(index)];
}

void TStringList::SetObject(int index, void* object) {
    Check(index);
    Table& l = *table_;
    // Clearing an object on a list without objects changes nothing. The first non-null object
    // sizes the vector to one null per line.
    if (l.objects.empty()) {
        if (object == nullptr) return;
        l.objects.resize(l.items.size(), nullptr);
    }
    l.objects[static_cast<std::size_t>(index)] = object;
}

int TStringList::AddObject(std::string_view text, void* object) {
    Insert(Count(), text, object);
    return Count() - 1;
}

void TStringList::Insert(int index, std::string_view text, void* object) {
    // Count itself is a valid index here, and it appends.
    if (index < 0 || index > Count()) ThrowOutOfRange(index);
    const auto at = static_cast<std::ptrdiff_t>(index);
    Table& l = Write();
    // Room first, so that a failed allocation leaves the list as it was.
    MakeRoomForOne(l.items);
    if (!l.objects.empty() || object != nullptr) {
        // Sizing to the current line count before the insert keeps one object per line, even when
        // Keep then throws.
        if (l.objects.empty()) l.objects.resize(l.items.size(), nullptr);
        MakeRoomForOne(l.objects);
    }
    std::string_view kept = l.store.Keep(text);
    l.items.insert(l.items.begin() + at, kept);
    if (!l.objects.empty()) l.objects.insert(l.objects.begin() + at, object);
}

void TStringList::Delete(int index) {
    Check(index);
    Table& l = *table_;
    const auto at = static_cast<std::ptrdiff_t>(index);
    const std::size_t old = l.items[static_cast<std::size_t>(index)].size();
    l.items.erase(l.items.begin() + at);
    if (!l.objects.empty()) l.objects.erase(l.objects.begin() + at);
    l.Forget(old);
}

int TStringList::IndexOf(std::string_view text) const {
    const auto& items = Read().items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

std::string TStringList::Names(int index) const {
    std::string_view s = (*this)[index];
    // The name ends at the first '='. "a=b=c" gives the name "a" and the value "b=c". A line
    // without '=' has an empty name and value.
    auto eq = s.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(s.substr(0, eq));
}

std::string TStringList::ValueFromIndex(int index) const {
    std::string_view s = (*this)[index];
    auto eq = s.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(s.substr(eq + 1));
}

int TStringList::IndexOfName(std::string_view name) const {
    const auto& items = Read().items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string_view s = items[i];
        auto eq = s.find('=');
        // The first match wins. A line without '=' never matches, while "=x" matches an empty
        // name.
        if (eq != std::string_view::npos && s.substr(0, eq) == name) return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append("=").append(value);
    // An existing name is rewritten in place at its index, keeping its object; a new name is
    // appended.
    int i = IndexOfName(name);
    if (i < 0)
        Add(line);
    else
        SetString(i, line);
}

std::string TStringList::Text() const {
    const auto& items = Read().items;
    std::size_t size = 0;
    // Every line, the last one included, ends with CR LF. "a" and "b" give "a\r\nb\r\n", six
    // bytes, which are reserved ahead.
    for (std::string_view s : items) size += s.size() + 2;
    std::string out;
    out.reserve(size);
    for (std::string_view s : items) {
        out += s;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text) {
    // The text may be a view into this list: split it into a new list, then take that one's place.
    TStringList lines;
    std::size_t start = 0, i = 0;
    // CR, LF and CR LF each end a line, so "a\r\nb\n\nc" gives "a", "b", "", "c". A final break
    // adds no empty last line, so the output of Text splits back into the same lines. The objects
    // of the old lines are dropped.
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.Add(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.Add(text.substr(start));
    *this = std::move(lines);
}

std::vector<std::string> TStringList::Lines() const {
    std::vector<std::string> out;
    const auto& items = Read().items;
    out.reserve(items.size());
    // Each view is copied into its own string, so the result stays valid after the list changes.
    for (std::string_view s : items) out.emplace_back(s);
    return out;
}
