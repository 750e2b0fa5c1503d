#include "RowDeflater.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <libdeflate.h>

namespace hlrender {
namespace {

constexpr size_t kWindow = 32768;
constexpr size_t kMinMatch = 4;  // shorter matches seldom pay for their codes in a picture
constexpr size_t kMaxMatch = 258;
constexpr size_t kShortestMatch = 3;  // deflate's own least
constexpr int kHashBits = 15;
// Codes are fitted to this many symbols at a time: parts of a picture differ enough to gain from their own.
constexpr size_t kBlockSymbols = size_t{1} << 15;
constexpr int kLiteralLengthCodes = 286;
constexpr int kDistanceCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kEndOfBlock = 256;
constexpr int kLongestCode = 15;
constexpr int kLongestCodeLengthCode = 7;

// A literal byte (distance 0) or a match of `value` bytes `distance` back.
struct Symbol {
  uint16_t value;
  uint16_t distance;
};

// A code's number in its alphabet and the extra bits written after it.
struct Coded {
  int code;
  int extraBits = 0;
  uint32_t extra = 0;
};

Coded LengthCode(size_t length) {
  const auto offset = static_cast<uint32_t>(length - kShortestMatch);
  if (offset < 8) {
    return {257 + static_cast<int>(offset)};
  }
  if (length == kMaxMatch) {
    return {285};
  }
  const int top = std::bit_width(offset) - 1;
  return {257 + 4 * (top - 1) + static_cast<int>((offset >> (top - 2)) & 3), top - 2, offset & ((1U << (top - 2)) - 1)};
}

Coded DistanceCode(size_t distance) {
  const auto offset = static_cast<uint32_t>(distance - 1);
  if (offset < 4) {
    return {static_cast<int>(offset)};
  }
  const int top = std::bit_width(offset) - 1;
  return {2 * top + static_cast<int>((offset >> (top - 1)) & 1), top - 1, offset & ((1U << (top - 1)) - 1)};
}

// Bits in deflate's order, the first in the lowest bit of each byte.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  void Put(uint32_t bits, int count) {
    pending_ |= static_cast<uint64_t>(bits) << filled_;
    filled_ += count;
    if (filled_ >= 32) {
      const char word[4] = {static_cast<char>(pending_), static_cast<char>(pending_ >> 8),
                            static_cast<char>(pending_ >> 16), static_cast<char>(pending_ >> 24)};
      out_.append(word, 4);
      pending_ >>= 32;
      filled_ -= 32;
    }
  }

  // An empty stored block: its length fields start on a byte, so the stream ends here on a byte boundary and
  // whatever follows may be deflated apart and appended, as a sync flush does.
  void AlignWithEmptyStoredBlock() {
    Put(0, 3);  // not the last block; stored
    Flush();
    out_.append("\x00\x00\xFF\xFF", 4);
  }

  // Pads the last byte with zeros.
  void Flush() {
    for (; filled_ > 0; filled_ -= 8) {
      out_ += static_cast<char>(pending_);
      pending_ >>= 8;
    }
    filled_ = 0;
  }

 private:
  std::string& out_;
  uint64_t pending_ = 0;
  int filled_ = 0;
};

// Lengths of a Huffman code for the frequencies, none longer than `limit`, every symbol that occurs with a
// code, and at least two codes, so that the code is complete as decoders want it.
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> frequencies, int limit) {
  auto used = std::ranges::count_if(frequencies, [](uint32_t frequency) { return frequency != 0; });
  for (size_t symbol = 0; used < 2; ++symbol) {
    if (frequencies[symbol] == 0) {
      frequencies[symbol] = 1;
      ++used;
    }
  }
  const size_t count = frequencies.size();
  std::vector<uint8_t> lengths(count);
  for (;;) {
    using Weighted = std::pair<uint64_t, size_t>;  // weight, node
    std::priority_queue<Weighted, std::vector<Weighted>, std::greater<>> queue;
    std::vector<size_t> parent(count, 0);
    for (size_t symbol = 0; symbol < count; ++symbol) {
      if (frequencies[symbol] != 0) {
        queue.emplace(frequencies[symbol], symbol);
      }
    }
    while (queue.size() > 1) {
      const auto [firstWeight, first] = queue.top();
      queue.pop();
      const auto [secondWeight, second] = queue.top();
      queue.pop();
      parent[first] = parent[second] = parent.size();
      parent.push_back(0);
      queue.emplace(firstWeight + secondWeight, parent.size() - 1);
    }
    // Parents come after their children, so depths are known walking back from the root.
    std::vector<int> depth(parent.size(), 0);
    for (size_t node = parent.size() - 1; node-- > 0;) {
      depth[node] = depth[parent[node]] + 1;
    }
    int longest = 0;
    for (size_t symbol = 0; symbol < count; ++symbol) {
      lengths[symbol] = static_cast<uint8_t>(frequencies[symbol] != 0 ? depth[symbol] : 0);
      longest = std::max<int>(longest, lengths[symbol]);
    }
    if (longest <= limit) {
      return lengths;
    }
    // Flatter frequencies give a shallower tree; all equal, it is as shallow as it can be.
    for (uint32_t& frequency : frequencies) {
      frequency = frequency != 0 ? (frequency >> 1) | 1 : 0;
    }
  }
}

uint32_t Reversed(uint32_t code, int length) {
  uint32_t reversed = 0;
  for (int bit = 0; bit < length; ++bit, code >>= 1) {
    reversed = (reversed << 1) | (code & 1);
  }
  return reversed;
}

struct HuffmanCode {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> codes;  // reversed, to be written first bit first

  HuffmanCode(const std::vector<uint32_t>& frequencies, int limit)
      : lengths(CodeLengths(frequencies, limit)), codes(lengths.size()) {
    int perLength[kLongestCode + 1] = {};
    for (const uint8_t length : lengths) {
      ++perLength[length];
    }
    perLength[0] = 0;
    uint32_t next[kLongestCode + 1] = {};
    for (int length = 1, code = 0; length <= kLongestCode; ++length) {
      code = (code + perLength[length - 1]) << 1;
      next[length] = static_cast<uint32_t>(code);
    }
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (const int length = lengths[symbol]) {
        codes[symbol] = Reversed(next[length]++, length);
      }
    }
  }

  void Write(BitWriter& out, const Coded& coded) const {
    out.Put(codes[coded.code], lengths[coded.code]);
    if (coded.extraBits != 0) {
      out.Put(coded.extra, coded.extraBits);
    }
  }
};

Coded LiteralLengthOf(const Symbol& symbol) {
  return symbol.distance == 0 ? Coded{symbol.value} : LengthCode(symbol.value);
}

// The code lengths of both alphabets as the header sends them: runs of zeros and repeats shortened.
std::vector<Coded> RunLengths(const std::vector<uint8_t>& lengths) {
  std::vector<Coded> runs;
  for (size_t at = 0; at < lengths.size();) {
    const uint8_t length = lengths[at];
    size_t run = 1;
    while (at + run < lengths.size() && lengths[at + run] == length) {
      ++run;
    }
    at += run;
    if (length != 0) {
      runs.push_back({length});
      --run;
    }
    while (length == 0 && run >= 11) {
      const size_t taken = std::min<size_t>(run, 138);
      runs.push_back({18, 7, static_cast<uint32_t>(taken - 11)});
      run -= taken;
    }
    while (run >= 3) {
      const size_t taken = std::min<size_t>(run, length == 0 ? 10 : 6);
      runs.push_back({length == 0 ? 17 : 16, length == 0 ? 3 : 2, static_cast<uint32_t>(taken - 3)});
      run -= taken;
    }
    for (; run > 0; --run) {
      runs.push_back({length});
    }
  }
  return runs;
}

// One block with Huffman codes fitted to its symbols.
void WriteBlock(BitWriter& out, const std::vector<Symbol>& symbols, bool last) {
  std::vector<uint32_t> literalLengths(kLiteralLengthCodes);
  std::vector<uint32_t> distances(kDistanceCodes);
  for (const Symbol& symbol : symbols) {
    ++literalLengths[LiteralLengthOf(symbol).code];
    if (symbol.distance != 0) {
      ++distances[DistanceCode(symbol.distance).code];
    }
  }
  literalLengths[kEndOfBlock] = 1;
  const HuffmanCode literalLengthCode(literalLengths, kLongestCode);
  const HuffmanCode distanceCode(distances, kLongestCode);
  size_t literalLengthsSent = kLiteralLengthCodes;
  while (literalLengthCode.lengths[literalLengthsSent - 1] == 0) {
    --literalLengthsSent;
  }
  size_t distancesSent = kDistanceCodes;
  while (distanceCode.lengths[distancesSent - 1] == 0) {
    --distancesSent;
  }
  std::vector<uint8_t> lengths(literalLengthCode.lengths.begin(),
                               literalLengthCode.lengths.begin() + static_cast<ptrdiff_t>(literalLengthsSent));
  lengths.insert(lengths.end(), distanceCode.lengths.begin(),
                 distanceCode.lengths.begin() + static_cast<ptrdiff_t>(distancesSent));
  const std::vector<Coded> runs = RunLengths(lengths);
  std::vector<uint32_t> runCounts(kCodeLengthCodes);
  for (const Coded& run : runs) {
    ++runCounts[run.code];
  }
  const HuffmanCode runCode(runCounts, kLongestCodeLengthCode);
  static constexpr int kRunCodeOrder[kCodeLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
  int runCodesSent = kCodeLengthCodes;
  while (runCode.lengths[kRunCodeOrder[runCodesSent - 1]] == 0) {
    --runCodesSent;
  }
  runCodesSent = std::max(runCodesSent, 4);

  out.Put(last ? 1 : 0, 1);
  out.Put(2, 2);  // dynamic Huffman codes
  out.Put(static_cast<uint32_t>(literalLengthsSent - 257), 5);
  out.Put(static_cast<uint32_t>(distancesSent - 1), 5);
  out.Put(static_cast<uint32_t>(runCodesSent - 4), 4);
  for (int i = 0; i < runCodesSent; ++i) {
    out.Put(runCode.lengths[kRunCodeOrder[i]], 3);
  }
  for (const Coded& run : runs) {
    runCode.Write(out, run);
  }
  for (const Symbol& symbol : symbols) {
    literalLengthCode.Write(out, LiteralLengthOf(symbol));
    if (symbol.distance != 0) {
      distanceCode.Write(out, DistanceCode(symbol.distance));
    }
  }
  literalLengthCode.Write(out, {kEndOfBlock});
}

size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t length = 0;
  for (; length + 8 <= limit; length += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    if (x != y) {
      return length + static_cast<size_t>(std::countr_zero(x ^ y) / 8);
    }
  }
  while (length < limit && a[length] == b[length]) {
    ++length;
  }
  return length;
}

uint32_t HashOf(const uint8_t* bytes) {
  uint32_t word = 0;
  std::memcpy(&word, bytes, 4);
  return (word * 0x9E3779B1U) >> (32 - kHashBits);
}

// The rows a match may still reach back into, the current one last: a ring of rows, each made in the slot of
// the row a window's length before it. Rows are counted from the band's first.
class HeldRows {
 public:
  HeldRows(const PngRowSource& source, size_t firstRow)
      : source_(source),
        firstRow_(firstRow),
        rowBytes_(source.RowBytes()),
        slots_(kWindow / rowBytes_ + 2),
        bytes_(slots_ * rowBytes_) {}

  const uint8_t* Make(size_t row, bool repeatsAbove) {
    uint8_t* slot = Slot(row);
    if (repeatsAbove) {
      std::memcpy(slot, Slot(row - 1), rowBytes_);
    } else {
      source_.MakeRow(firstRow_ + row, slot);
    }
    return slot;
  }

  const uint8_t* operator[](size_t row) const { return bytes_.data() + (row % slots_) * rowBytes_; }

 private:
  uint8_t* Slot(size_t row) { return bytes_.data() + (row % slots_) * rowBytes_; }

  const PngRowSource& source_;
  size_t firstRow_;
  size_t rowBytes_;
  size_t slots_;
  std::vector<uint8_t> bytes_;
};

// Turns a band of rows into symbols, handing each block's worth to the block writer. Matches reach only into
// the band, so that its blocks inflate without the bands before it. Rows and positions count from the start
// of the band's first row.
class RowMatcher {
 public:
  RowMatcher(const PngRowSource& source, size_t firstRow, BitWriter& out)
      : source_(source),
        firstRow_(firstRow),
        rows_(source, firstRow),
        rowBytes_(source.RowBytes()),
        pixelBytes_(source.PixelBytes()),
        aboveInReach_(rowBytes_ <= kWindow),
        out_(out),
        heads_(1U << kHashBits) {
    symbols_.reserve(kBlockSymbols + rowBytes_);
  }

  // The row's bytes, once made and matched.
  const uint8_t* AddRow(size_t row) {
    const bool repeated = row != 0 && aboveInReach_ && source_.RepeatsAbove(firstRow_ + row);
    const uint8_t* bytes = rows_.Make(row, repeated);
    if (repeated) {
      AddRepeatedRow(bytes);
    } else {
      AddDistinctRow(row);
    }
    if (symbols_.size() >= kBlockSymbols) {
      WriteBlock(out_, symbols_, false);
      symbols_.clear();
    }
    return bytes;
  }

  // The stream's last block, or the band's end on a byte boundary for the next band to follow.
  void Finish(bool lastBand) {
    if (lastBand || !symbols_.empty()) {
      WriteBlock(out_, symbols_, lastBand);
      symbols_.clear();
    }
    if (!lastBand) {
      out_.AlignWithEmptyStoredBlock();
    }
  }

 private:
  // Each stretch of the row after its first is matched with the pixel before it where that holds, whose short
  // distance costs fewer bits than the row's, and with the row above otherwise.
  void AddRepeatedRow(const uint8_t* bytes) {
    for (size_t at = 0; at < rowBytes_;) {
      size_t length = std::min(rowBytes_ - at, kMaxMatch);
      if (rowBytes_ - at - length != 0 && rowBytes_ - at - length < kShortestMatch) {
        length = rowBytes_ - at - kShortestMatch;  // the rest must still make a match
      }
      const bool pixelRepeats = at >= pixelBytes_ && std::memcmp(bytes + at, bytes + at - pixelBytes_, length) == 0;
      AddMatch(length, pixelRepeats ? pixelBytes_ : rowBytes_);
      at += length;
    }
  }

  void AddDistinctRow(size_t row) {
    const uint8_t* bytes = rows_[row];
    const uint8_t* above = row != 0 && aboveInReach_ ? rows_[row - 1] : nullptr;
    for (size_t at = 0; at < rowBytes_;) {
      const size_t limit = std::min(kMaxMatch, rowBytes_ - at);
      if (limit < kMinMatch) {
        symbols_.push_back({bytes[at++], 0});
        continue;
      }
      size_t bestLength = above ? MatchLength(bytes + at, above + at, limit) : 0;
      size_t bestDistance = rowBytes_;
      const size_t position = row * rowBytes_ + at;
      uint32_t& head = heads_[HashOf(bytes + at)];
      const size_t earlier = head;
      head = static_cast<uint32_t>(position);
      if (bestLength < limit && earlier < position && position - earlier <= kWindow) {
        const size_t column = earlier % rowBytes_;
        const size_t length =
            MatchLength(bytes + at, rows_[earlier / rowBytes_] + column, std::min(limit, rowBytes_ - column));
        if (length > bestLength) {
          bestLength = length;
          bestDistance = position - earlier;
        }
      }
      if (bestLength >= kMinMatch) {
        AddMatch(bestLength, bestDistance);
        at += bestLength;
      } else {
        symbols_.push_back({bytes[at++], 0});
      }
    }
  }

  void AddMatch(size_t length, size_t distance) {
    symbols_.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
  }

  const PngRowSource& source_;
  size_t firstRow_;
  HeldRows rows_;
  size_t rowBytes_;
  size_t pixelBytes_;
  bool aboveInReach_;
  BitWriter& out_;
  std::vector<uint32_t> heads_;  // the latest position of each hashed sequence of four bytes
  std::vector<Symbol> symbols_;
};

constexpr uint32_t kAdlerModulus = 65521;

// The Adler-32 of two byte sequences one after the other, from each one's own and the second one's length:
// the first's sum of bytes carries into the second's, and its sum of sums grows by the first's sum once for
// every byte of the second.
uint32_t CombinedAdler32(uint32_t first, uint32_t second, size_t secondLength) {
  const uint64_t firstSum = first & 0xFFFF;
  const uint64_t sum = (firstSum + (second & 0xFFFF) + kAdlerModulus - 1) % kAdlerModulus;
  const uint64_t sums =
      ((first >> 16) + (second >> 16) + (secondLength % kAdlerModulus) * (firstSum + kAdlerModulus - 1)) %
      kAdlerModulus;
  return static_cast<uint32_t>(sums << 16 | sum);
}

// A band's deflate blocks, ending on a byte boundary unless they end the stream, and the Adler-32 of its rows.
struct Band {
  std::string stream;
  uint32_t checksum = 1;
  size_t rawBytes = 0;
};

void DeflateBand(const PngRowSource& source, size_t firstRow, size_t endRow, bool last, Band& band) {
  BitWriter bits(band.stream);
  RowMatcher matcher(source, firstRow, bits);
  for (size_t row = firstRow; row < endRow; ++row) {
    band.checksum = libdeflate_adler32(band.checksum, matcher.AddRow(row - firstRow), source.RowBytes());
  }
  band.rawBytes = (endRow - firstRow) * source.RowBytes();
  matcher.Finish(last);
  bits.Flush();
}

// The bands deflated at once, the first on the calling thread. Should a thread fail to start, its band is
// deflated here instead: slower, but the picture is still made.
std::vector<Band> DeflateBands(const PngRowSource& source, size_t bandCount) {
  std::vector<Band> bands(bandCount);
  const size_t rows = source.RowCount();
  const auto deflate = [&source, &bands, bandCount, rows](size_t band) {
    DeflateBand(source, rows * band / bandCount, rows * (band + 1) / bandCount, band + 1 == bandCount, bands[band]);
  };
  std::vector<std::jthread> threads;
  threads.reserve(bandCount - 1);
  for (size_t band = 1; band < bandCount; ++band) {
    try {
      threads.emplace_back(deflate, band);
    } catch (const std::system_error&) {
      deflate(band);
    }
  }
  deflate(0);
  threads.clear();  // joins them
  return bands;
}

}  // namespace

size_t DeflateBandCount(size_t rowCount, size_t rowBytes, unsigned cores) {
  const size_t bySize = rowCount * rowBytes / kLeastBandBytes;
  return std::max<size_t>(1, std::min({bySize, rowCount, static_cast<size_t>(cores)}));
}

std::string DeflateRows(const PngRowSource& source) {
  return DeflateRows(source,
                     DeflateBandCount(source.RowCount(), source.RowBytes(), std::thread::hardware_concurrency()));
}

std::string DeflateRows(const PngRowSource& source, size_t bandCount) {
  bandCount = std::max<size_t>(1, std::min(bandCount, source.RowCount()));
  const std::vector<Band> bands = DeflateBands(source, bandCount);
  std::string stream("\x78\x01", 2);  // deflate with a 32 KiB window, compressed for speed
  size_t size = stream.size() + 4;
  for (const Band& band : bands) {
    size += band.stream.size();
  }
  stream.reserve(size);
  uint32_t checksum = 1;
  for (const Band& band : bands) {
    stream += band.stream;
    checksum = CombinedAdler32(checksum, band.checksum, band.rawBytes);
  }
  for (int shift = 24; shift >= 0; shift -= 8) {
    stream += static_cast<char>((checksum >> shift) & 0xFF);
  }
  return stream;
}

}  // namespace hlrender
