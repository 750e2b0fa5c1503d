/*
 * Hands out ids by one atomic step, so concurrent callers get 10000 and 10001, not the same id
 * twice.
 */
#include "htmlui/windows/ChildControlIds.h"

#include <atomic>

namespace htmlui {

UINT NextChildControlId() {
  static std::atomic<UINT> next{10000};
  return next.fetch_add(1);
}

}  // namespace htmlui
