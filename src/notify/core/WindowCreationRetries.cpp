/*
 * Retries only on std::bad_alloc: a FALSE from `create` is final, other exceptions pass through,
 * and no wait follows the last attempt.
 */
#include "notify/core/WindowCreationRetries.h"

#include <new>

#include "crt/Clock.h"

namespace notify {

BOOL CreateWithRetries(const std::function<BOOL()>& create) {
  for (int attempt = 1;; ++attempt) {
    try {
      return create();
    } catch (const std::bad_alloc&) {
      if (attempt == kWindowCreationAttempts) {
        return FALSE;
      }
    }
    Sleep(kWindowCreationRetryDelay);
  }
}

}  // namespace notify
