#include "driver/LQuickSort.h"

int TLQuickSort::SetNumDone(int) {
    return 0;
}
int TLQuickSort::SortCompare(int, int) {
    return 0;
}
int TLQuickSort::ExChange(int, int) {
    return 0;
}
int TLQuickSort::FindCompare(int) {
    return 0;
}

int TLQuickSort::Sort(int first, int last) {
    // An empty range has nothing to sort (the partition would read items outside it).
    if (last < first) {
        SetNumDone(last);
        return 0;
    }
    // Orders such as codes rising then falling keep the middle pivot unbalanced: past twice the
    // depth a balanced sort needs, a range is heap-sorted instead (as introsort does), so time
    // stays O(n log n) and the recursion stays as deep as that limit.
    int depth = 0;
    for (unsigned n = static_cast<unsigned>(last - first) + 1; n > 1; n >>= 1) ++depth;
    SortRange(first, last, 2 * depth + 2);
    return 0;
}

void TLQuickSort::SortRange(int first, int last, int depthLeft) {
    if (depthLeft <= 0) {
        HeapSort(first, last);
        SetNumDone(last);
        return;
    }
    int i = first, j = last, p = first + (last - first) / 2;
    do {
        while (SortCompare(i, p) < 0) ++i;
        while (SortCompare(p, j) < 0) --j;
        if (i <= j) {
            // The pivot follows its item when that item moves.
            if (p == i)
                p = j;
            else if (p == j)
                p = i;
            ExChange(i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) SortRange(first, j, depthLeft - 1);
    if (i < last) SortRange(i, last, depthLeft - 1);
    SetNumDone(last);
}

void TLQuickSort::SiftDown(int first, int root, int count) {
    for (;;) {
        int child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && SortCompare(first + child, first + child + 1) < 0) ++child;
        if (SortCompare(first + root, first + child) >= 0) return;
        ExChange(first + root, first + child);
        root = child;
    }
}

void TLQuickSort::HeapSort(int first, int last) {
    int count = last - first + 1;
    for (int root = count / 2 - 1; root >= 0; --root) SiftDown(first, root, count);
    for (int end = count - 1; end > 0; --end) {
        ExChange(first, first + end);
        SiftDown(first, 0, end);
    }
}

int TLQuickSort::Search(int first, int last) {
    while (first <= last) {
        int m = first + (last - first) / 2;
        int k = FindCompare(m);
        if (k == 0) return m;
        if (k < 0)
            last = m - 1;
        else
            first = m + 1;
    }
    insertPlace = last + 1;
    return -1;
}

int TLQuickSort::Find(int first, int last) {
    if (!sorted) {
        Sort(first, last);
        sorted = true;
    }
    return Search(first, last);
}

int TLQuickSort::FindInsertPlace(int first, int last) {
    if (!sorted) {
        Sort(first, last);
        sorted = true;
    }
    // An empty range: the key belongs at its start.
    if (last < first) return first;
    if (FindCompare(first) < 0) return first;
    if (FindCompare(last) > 0) return last + 1;
    insertPlace = -1;
    Find(first, last);
    return insertPlace;
}
