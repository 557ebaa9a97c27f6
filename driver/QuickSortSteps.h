#pragma once
// The sort of TLQuickSort for items known only by index: steps.Compare(a, b) (negative, 0 or
// positive), steps.Exchange(a, b) and steps.Done(last) after each sorted range. TLQuickSort passes
// its virtual members; a sorter whose steps are known where it sorts passes them inline and gets
// the same sequence of comparisons and exchanges.
namespace quicksort_steps {

template <class Steps> void SiftDown(Steps& s, int first, int root, int count) {
    for (;;) {
        int child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && s.Compare(first + child, first + child + 1) < 0) ++child;
        if (s.Compare(first + root, first + child) >= 0) return;
        s.Exchange(first + root, first + child);
        root = child;
    }
}

template <class Steps> void HeapSort(Steps& s, int first, int last) {
    int count = last - first + 1;
    for (int root = count / 2 - 1; root >= 0; --root) SiftDown(s, first, root, count);
    for (int end = count - 1; end > 0; --end) {
        s.Exchange(first, first + end);
        SiftDown(s, first, 0, end);
    }
}

// The quicksort proper; below depthLeft 0 the range is heap-sorted instead.
template <class Steps> void SortRange(Steps& s, int first, int last, int depthLeft) {
    if (depthLeft <= 0) {
        HeapSort(s, first, last);
        s.Done(last);
        return;
    }
    int i = first, j = last, p = first + (last - first) / 2;
    do {
        while (s.Compare(i, p) < 0) ++i;
        while (s.Compare(p, j) < 0) --j;
        if (i <= j) {
            // The pivot follows its item when that item moves.
            if (p == i)
                p = j;
            else if (p == j)
                p = i;
            s.Exchange(i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) SortRange(s, first, j, depthLeft - 1);
    if (i < last) SortRange(s, i, last, depthLeft - 1);
    s.Done(last);
}

// Sorts first..last (both included).
template <class Steps> void Sort(Steps& s, int first, int last) {
    // An empty range has nothing to sort (the partition would read items outside it).
    if (last < first) {
        s.Done(last);
        return;
    }
    // Orders such as codes rising then falling keep the middle pivot unbalanced: past twice the
    // depth a balanced sort needs, a range is heap-sorted instead (as introsort does), so time
    // stays O(n log n) and the recursion stays as deep as that limit.
    int depth = 0;
    for (unsigned n = static_cast<unsigned>(last - first) + 1; n > 1; n >>= 1) ++depth;
    SortRange(s, first, last, 2 * depth + 2);
}

} // namespace quicksort_steps
