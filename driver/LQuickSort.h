#pragma once
/// \file
/// An abstract sorter and binary searcher over items that only a subclass knows: the subclass
/// compares and exchanges items by index, and holds the searched key.
#include "base/Object.h"

/// Sorts and searches items that only a subclass knows, by zero-based index; a range is given by
/// its first and last index, both included. The subclass compares and exchanges items and holds
/// the searched key; nothing here moves data. KSExpBuf and KSImpBuf sort their indexes with it.
class VXLUMO_API TLQuickSort : public TObject {
    VX_CLASS(TLQuickSort, TObject)
public:
    TLQuickSort() = default; ///< Not sorted.

    /// Sorts the items first..last (both included); returns 0.
    int Sort(int first, int last);
    /// The index of an item equal to the key, or -1 (insertPlace then tells where it belongs).
    /// Sorts the range first when not sorted yet, and then sets sorted.
    int Find(int first, int last);
    /// The index at which the key belongs, or -1 when an equal item exists.
    int FindInsertPlace(int first, int last);

    int insertPlace = 0; ///< Where the key belongs after a failed Find; -1 after FindInsertPlace found it.
    bool sorted = false; ///< Set by the first search's sort; a subclass clears it when it changes an item.

protected:
    /// Called after each sorted sub-range with its last index, a hook for progress; the base
    /// returns 0.
    virtual int SetNumDone(int last);
    /// Negative, 0 or positive as item a sorts before, equal to or after item b; the base 0.
    virtual int SortCompare(int a, int b);
    /// Items a and b change places; the base does nothing.
    virtual int ExChange(int a, int b);
    /// Negative, 0 or positive as the key sorts before, equal to or after item a; the base 0.
    virtual int FindCompare(int a);

private:
    int Search(int first, int last);
};
