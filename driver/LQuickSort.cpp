/*
 * Carries out TLQuickSort's sort and binary search through the subclass's virtual hooks. Find and
 * FindInsertPlace sort the range once, on first use, and then search it. A failed search leaves in
 * insertPlace the index where the key belongs, and FindInsertPlace returns that value.
 */
#include "driver/LQuickSort.h"

#include "driver/QuickSortSteps.h"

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

// Wraps the virtual members in a local struct, so the shared template calls them in its own order
// of comparisons and exchanges.
int TLQuickSort::Sort(int first, int last) {
    struct Steps {
        TLQuickSort& q;
        int Compare(int a, int b) { return q.SortCompare(a, b); }
        void Exchange(int a, int b) { q.ExChange(a, b); }
        void Done(int last) { q.SetNumDone(last); }
    } steps{*this};
    quicksort_steps::Sort(steps, first, last);
    return 0;
}

int TLQuickSort::Search(int first, int last) {
    while (first <= last) {
        int m = first + (last - first) / 2;
        int k = FindCompare(m);
        if (k == 0) return m;
        // A negative answer means the key sorts before item m, so the upper half is dropped.
        if (k < 0)
            last = m - 1;
        else
            first = m + 1;
    }
    // The loop ends with last just below the key's place: for items 10 20 30 and key 25, last ends
    // at 1 and insertPlace is 2.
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
    // A key outside both ends is placed without a search.
    if (FindCompare(first) < 0) return first;
    if (FindCompare(last) > 0) return last + 1;
    // Stays -1 when Find meets an equal item, since only a failed Search writes insertPlace.
    insertPlace = -1;
    Find(first, last);
    return insertPlace;
}
