#pragma once

// What each pass writes over a file. Algorithm 0 is a scheme of 26 passes (random data first and last, fixed
// byte patterns between), 1 three passes (zeros, ones, random data), 2 and above random data as many times as
// asked (1 to 100).

#include <cstdint>
#include <random>
#include <span>

#include "crt/WinTypes.h"

namespace enginesim::shredder {

int PassCount(DWORD algorithm, DWORD passes);

// Fills `bytes` with the data of pass `pass` (from 0) of the algorithm.
void FillPass(DWORD algorithm, int pass, std::span<unsigned char> bytes, std::mt19937_64& random);

}  // namespace enginesim::shredder
