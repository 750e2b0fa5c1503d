#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace hlrender {

// The zlib stream of a picture's PNG rows, each `rowBytes` long: its filter byte and its pixels of `pixelBytes`
// each. Pictures of pages are mostly rows equal to the row above: such a row may point at the same bytes, which
// then need no copy, and becomes a few matches with the row above, found by one comparison of the whole row,
// where a general deflater hashes every byte of it. Other rows are matched greedily against the bytes of the
// same column in the row above and against earlier bytes of the same sequence of four, and each block is coded
// with Huffman codes of its own.
std::string DeflateRows(std::span<const uint8_t* const> rows, size_t rowBytes, size_t pixelBytes);

}  // namespace hlrender
