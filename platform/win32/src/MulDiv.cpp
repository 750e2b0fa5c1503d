/*
 * Computes number * numerator / denominator through a 64-bit product, rounding halves away from
 * zero: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. A zero denominator or a result outside int
 * returns -1, which can also be a true quotient.
 */
#include "win32/MulDiv.h"

#include <cstdint>
#include <limits>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) {
    return -1;
  }
  const int64_t product = int64_t{number} * numerator;
  const int64_t divisor = denominator;
  const int64_t productMagnitude = product < 0 ? -product : product;
  const int64_t divisorMagnitude = divisor < 0 ? -divisor : divisor;
  const int64_t quotient = (productMagnitude + divisorMagnitude / 2) / divisorMagnitude;
  const int64_t result = (product < 0) != (divisor < 0) ? -quotient : quotient;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(result);
}
