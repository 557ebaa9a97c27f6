#pragma once
/// \file
/// Typed containers on TMacDeque: positional lists of pointers and of integers, sorted sets of
/// integers and of coordinate pairs, and sorted indexes from an integer key to an integer or a
/// pointer. Indexes out of range are clamped; nothing here raises an error.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/MacDeque.h"

/// Pointers in insertion order; the pointers are not owned, OnDeleteItem sees each one that leaves.
class VXLUMO_API TMacList : public TObject {
    VX_CLASS(TMacList, TObject)
public:
    /// An item leaves the list (Delete, Clear, destruction).
    using TDeleteItemEvent = std::function<void(TObject* sender, void* item)>;

    /// An empty container; blockSize is the number of items per block of its deque (speed only).
    explicit TMacList(std::int32_t blockSize);
    ~TMacList() override;                          ///< Clears the list.
    TMacList(const TMacList&) = delete;            ///< Not copyable.
    TMacList& operator=(const TMacList&) = delete; ///< Not copyable.

    void* GetItems(std::int32_t i);                          ///< none when empty
    std::int32_t GetCount() const { return deque_.Count(); } ///< The number of items.
    bool GetIsEmpty() const { return deque_.GetIsEmpty(); }  ///< No items.
    /// Inserts p before item i (clamped; past the end appends); returns its index.
    std::int32_t Insert(std::int32_t i, void* p);
    /// Appends p; returns its index.
    std::int32_t Add(void* p);
    /// Removes item i (clamped), through OnDeleteItem.
    void Delete(std::int32_t i);
    /// Removes every item, through OnDeleteItem.
    void Clear() { deque_.Clear(); }
    /// Swaps items i and j (clamped).
    void Exchange(std::int32_t i, std::int32_t j);

    TDeleteItemEvent OnDeleteItem; ///< Sees each item that leaves; empty for none.

private:
    TMacDeque deque_;
};

/// 32-bit integers in insertion order. GetValues on an empty list returns 0 (callers check first).
class VXLUMO_API TMacListOfIntegers : public TObject {
    VX_CLASS(TMacListOfIntegers, TObject)
public:
    /// An empty container; blockSize is the number of items per block of its deque (speed only).
    explicit TMacListOfIntegers(std::int32_t blockSize);
    ~TMacListOfIntegers() override;                                    ///< Frees the items.
    TMacListOfIntegers(const TMacListOfIntegers&) = delete;            ///< Not copyable.
    TMacListOfIntegers& operator=(const TMacListOfIntegers&) = delete; ///< Not copyable.

    std::int32_t GetValues(std::int32_t i);                  ///< Item i (clamped).
    void SetValues(std::int32_t i, std::int32_t v);          ///< Sets item i (clamped).
    std::int32_t GetCount() const { return deque_.Count(); } ///< The number of items.
    bool GetIsEmpty() const { return deque_.GetIsEmpty(); }  ///< No items.
    /// Inserts v before item i (clamped); returns its index.
    std::int32_t Insert(std::int32_t i, std::int32_t v);
    std::int32_t Add(std::int32_t v);                ///< Appends v; returns its index.
    void Delete(std::int32_t i);                     ///< Removes item i (clamped).
    void Clear() { deque_.Clear(); }                 ///< Removes every item.
    void CopyList(TMacListOfIntegers& other);        ///< Becomes a copy of other.
    std::int32_t AddList(TMacListOfIntegers& other); ///< Appends other's items; returns the count.

private:
    TMacDeque deque_;
};

/// Distinct 32-bit integers, ascending. BuildTab copies them into an array searched by halving
/// until the next change; the answers are the same either way.
class VXLUMO_API TMacSetOfIntegers : public TObject {
    VX_CLASS(TMacSetOfIntegers, TObject)
public:
    /// An empty container; blockSize is the number of items per block of its deque (speed only).
    explicit TMacSetOfIntegers(std::int32_t blockSize);
    ~TMacSetOfIntegers() override;                                   ///< Frees the elements.
    TMacSetOfIntegers(const TMacSetOfIntegers&) = delete;            ///< Not copyable.
    TMacSetOfIntegers& operator=(const TMacSetOfIntegers&) = delete; ///< Not copyable.

    void Add(std::int32_t v);                                 ///< Adds v unless present.
    void Remove(std::int32_t v);                              ///< Removes v when present.
    bool Contains(std::int32_t v) { return IndexOf(v) >= 0; } ///< Whether v is present.
    std::int32_t IndexOf(std::int32_t v);                     ///< v's place in ascending order, or -1.
    std::int32_t GetValues(std::int32_t i);                   ///< 0 when empty (callers check first)
    std::int32_t GetCount() const { return deque_.Count(); }  ///< The number of elements.
    bool GetIsEmpty() const { return deque_.GetIsEmpty(); }   ///< No elements.
    void Delete(std::int32_t i);                              ///< Removes the i-th smallest (clamped).
    void Clear();                                             ///< Removes every element.
    std::int32_t CopySet(TMacSetOfIntegers& other);           ///< Becomes a copy of other; returns the count.
    std::int32_t AddSet(TMacSetOfIntegers& other);            ///< Adds other's elements; returns the count.
    std::int32_t RemoveSet(TMacSetOfIntegers& other); ///< Removes other's elements; returns the count.
    bool GetFirst(std::int32_t& v);                   ///< The smallest element into v; false when empty.
    bool GetLast(std::int32_t& v);                    ///< The largest element into v; false when empty.
    bool GetNext(std::int32_t& v);                    ///< the smallest element greater than v
    bool GetPrevious(std::int32_t& v);                ///< the largest element smaller than v
    void BuildTab();   ///< Copies the elements into an array for faster searching until the next change.
    void DestroyTab(); ///< Drops that array.
    bool HasTab() const { return hasTab_; } ///< Whether the array is there.

private:
    TMacDeque deque_;
    std::vector<std::int32_t> tab_;
    bool hasTab_ = false;
};

/// Distinct pairs (x, y), ordered by x, then y.
class VXLUMO_API TMacSetOfCoords : public TObject {
    VX_CLASS(TMacSetOfCoords, TObject)
public:
    /// An empty container; blockSize is the number of items per block of its deque (speed only).
    explicit TMacSetOfCoords(std::int32_t blockSize);
    ~TMacSetOfCoords() override;                                 ///< Frees the pairs.
    TMacSetOfCoords(const TMacSetOfCoords&) = delete;            ///< Not copyable.
    TMacSetOfCoords& operator=(const TMacSetOfCoords&) = delete; ///< Not copyable.

    void Add(std::int32_t x, std::int32_t y);    ///< Adds (x, y) unless present.
    void Remove(std::int32_t x, std::int32_t y); ///< Removes (x, y) when present.
    bool Contains(std::int32_t x, std::int32_t y) { return IndexOf(x, y) >= 0; } ///< Whether present.
    std::int32_t IndexOf(std::int32_t x, std::int32_t y); ///< The pair's place in order, or -1.
    /// False when i is outside 0 .. count - 1 (no clamping here).
    bool GetValues(std::int32_t i, std::int32_t& x, std::int32_t& y);
    std::int32_t GetCount() const { return deque_.Count(); } ///< The number of pairs.
    bool GetIsEmpty() const { return deque_.GetIsEmpty(); }  ///< No pairs.
    void Delete(std::int32_t i);                             ///< Removes the i-th pair (clamped).
    void Clear() { deque_.Clear(); }                         ///< Removes every pair.
    std::int32_t CopySet(TMacSetOfCoords& other);            ///< Becomes a copy of other; returns the count.
    std::int32_t AddSet(TMacSetOfCoords& other);             ///< Adds other's pairs; returns the count.
    std::int32_t RemoveSet(TMacSetOfCoords& other);          ///< Removes other's pairs; returns the count.
    std::int32_t AddSetOfX(TMacSetOfIntegers& set, std::int32_t y); ///< Adds (x, y) for every x of set.
    std::int32_t AddSetOfY(std::int32_t x, TMacSetOfIntegers& set); ///< Adds (x, y) for every y of set.
    /// Fills set with the x of every pair (x, y); returns its count.
    std::int32_t ExtractSetOfX(TMacSetOfIntegers& set, std::int32_t y);
    /// Fills set with the y of every pair (x, y); returns its count.
    std::int32_t ExtractSetOfY(std::int32_t x, TMacSetOfIntegers& set);
    bool GetFirst(std::int32_t& x, std::int32_t& y);    ///< The first pair; false when empty.
    bool GetLast(std::int32_t& x, std::int32_t& y);     ///< The last pair; false when empty.
    bool GetNext(std::int32_t& x, std::int32_t& y);     ///< the first pair after (x, y)
    bool GetPrevious(std::int32_t& x, std::int32_t& y); ///< the last pair before (x, y)

private:
    TMacDeque deque_;
};

/// The common part of the two sorted indexes: distinct 32-bit keys, each with a value as wide as a
/// pointer.
class VXLUMO_API TMacKeyIndex : public TObject {
    VX_CLASS(TMacKeyIndex, TObject)
public:
    /// An empty container; blockSize is the number of items per block of its deque (speed only).
    explicit TMacKeyIndex(std::int32_t blockSize);
    ~TMacKeyIndex() override;                              ///< Frees the entries.
    TMacKeyIndex(const TMacKeyIndex&) = delete;            ///< Not copyable.
    TMacKeyIndex& operator=(const TMacKeyIndex&) = delete; ///< Not copyable.

    void Remove(std::int32_t key);                           ///< Removes the key's entry when present.
    std::int32_t GetKeys(std::int32_t i);                    ///< 0 when empty
    std::int32_t GetCount() const { return deque_.Count(); } ///< The number of entries.
    bool GetIsEmpty() const { return deque_.GetIsEmpty(); }  ///< No entries.
    void Delete(std::int32_t i);                             ///< Removes entry i (clamped).
    void Clear() { deque_.Clear(); }                         ///< Removes every entry.

protected:
    /// Adds key with value; a present key keeps its value.
    void AddValue(std::int32_t key, std::intptr_t value);
    /// The key's entry index with its value, or -1 with value set to absent.
    std::int32_t IndexOfValue(std::int32_t key, std::intptr_t& value, std::intptr_t absent);
    /// Entry i's value (clamped), or absent when empty.
    std::intptr_t ValueAt(std::int32_t i, std::intptr_t absent);
    /// Sets entry i's value (clamped).
    void SetValueAt(std::int32_t i, std::intptr_t value);

private:
    TMacDeque deque_;
};

/// Integer key to integer value; an absent key reads as -1.
class VXLUMO_API TMacIntegerIndex : public TMacKeyIndex {
    VX_CLASS(TMacIntegerIndex, TMacKeyIndex)
public:
    /// \copydoc TMacKeyIndex::TMacKeyIndex
    explicit TMacIntegerIndex(std::int32_t blockSize) : TMacKeyIndex(blockSize) {}

    /// Adds key with value; a present key keeps its value.
    void Add(std::int32_t key, std::int32_t value) { AddValue(key, value); }
    /// Whether the key is present, with its value (-1 when absent).
    bool Contains(std::int32_t key, std::int32_t& value) { return IndexOf(key, value) >= 0; }
    /// The key's entry index with its value, or -1 (value -1).
    std::int32_t IndexOf(std::int32_t key, std::int32_t& value);
    /// Entry i's value (clamped; 0 when empty).
    std::int32_t GetPointers(std::int32_t i) { return static_cast<std::int32_t>(ValueAt(i, 0)); }
    /// Sets entry i's value (clamped).
    void SetPointers(std::int32_t i, std::int32_t value) { SetValueAt(i, value); }
};

/// Integer key to pointer (not owned); an absent key reads as none.
class VXLUMO_API TMacPointerIndex : public TMacKeyIndex {
    VX_CLASS(TMacPointerIndex, TMacKeyIndex)
public:
    /// \copydoc TMacKeyIndex::TMacKeyIndex
    explicit TMacPointerIndex(std::int32_t blockSize) : TMacKeyIndex(blockSize) {}

    /// Adds key with value; a present key keeps its value.
    void Add(std::int32_t key, void* value) { AddValue(key, reinterpret_cast<std::intptr_t>(value)); }
    /// Whether the key is present, with its pointer (null when absent).
    bool Contains(std::int32_t key, void*& value) { return IndexOf(key, value) >= 0; }
    /// The key's entry index with its pointer, or -1 (null).
    std::int32_t IndexOf(std::int32_t key, void*& value);
    /// Entry i's pointer (clamped; null when empty).
    void* GetPointers(std::int32_t i) { return reinterpret_cast<void*>(ValueAt(i, 0)); }
    /// Sets entry i's pointer (clamped).
    void SetPointers(std::int32_t i, void* value) { SetValueAt(i, reinterpret_cast<std::intptr_t>(value)); }
};
