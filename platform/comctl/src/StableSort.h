#pragma once

// The callback sorts of the list and tree controls. A caller's comparator may answer anything (it need not
// be an order at all), so the sort is a bottom-up merge that only ever reads inside the two runs it merges:
// whatever the answers, it ends, stays in bounds and keeps every element exactly once. Equal elements keep
// their order.

#include <algorithm>
#include <vector>

namespace comctl {

// `compare(a, b)` answers negative when a goes before b.
template <typename T, typename Compare>
void StableMergeSort(std::vector<T>& elements, Compare compare) {
  std::vector<T> merged(elements.size());
  for (size_t width = 1; width < elements.size(); width *= 2) {
    for (size_t start = 0; start < elements.size(); start += 2 * width) {
      const size_t middle = std::min(start + width, elements.size());
      const size_t end = std::min(start + 2 * width, elements.size());
      size_t left = start;
      size_t right = middle;
      size_t out = start;
      while (left < middle && right < end) {
        merged[out++] = compare(elements[right], elements[left]) < 0 ? elements[right++] : elements[left++];
      }
      out = std::copy(elements.begin() + static_cast<std::ptrdiff_t>(left),
                      elements.begin() + static_cast<std::ptrdiff_t>(middle),
                      merged.begin() + static_cast<std::ptrdiff_t>(out)) -
            merged.begin();
      std::copy(elements.begin() + static_cast<std::ptrdiff_t>(right),
                elements.begin() + static_cast<std::ptrdiff_t>(end), merged.begin() + static_cast<std::ptrdiff_t>(out));
    }
    elements.swap(merged);
  }
}

}  // namespace comctl
