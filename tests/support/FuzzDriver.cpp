/*
 * Runs a libFuzzer-style entry point without libFuzzer. The command line names seed files or
 * directories; main first feeds each seed unchanged, then a number of mutated copies taken from
 * ZM_FUZZ_RUNS, or 5000. One generator with a fixed start value drives the choice of seed and each
 * mutation, so a failing run can be repeated with the same build and the same seeds in the same
 * order.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

std::vector<Input> ReadSeeds(int argc, char** argv) {
  std::vector<Input> seeds;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path root(argv[i]);
    // A path that does not exist is passed over, so a target without a corpus still runs.
    if (!std::filesystem::exists(root)) {
      continue;
    }
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(root)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
          files.push_back(entry.path());
        }
      }
    } else {
      files.push_back(root);
    }
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      // Stream buffer iterators take the bytes as they are, whitespace included.
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (seeds.empty()) {
    // One empty input stands in for a missing corpus; main and Mutate both take random() %
    // seeds.size(), which needs at least one seed.
    seeds.emplace_back();
  }
  return seeds;
}

// Byte flips, insertions, deletions, duplicated runs and splices: enough to walk a parser off its happy
// paths; the coverage-guided search is the libFuzzer build's job.
Input Mutate(const Input& seed, const std::vector<Input>& seeds, std::mt19937& random) {
  Input data = seed;
  const int steps = 1 + static_cast<int>(random() % 8);
  for (int step = 0; step < steps; ++step) {
    // Read anew at each step, since the step before may have changed it. The cases below test it
    // for zero before using it as a divisor.
    const size_t size = data.size();
    switch (random() % 6) {
      case 0:
        if (size) {
          data[random() % size] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        break;
      case 1:
        // Modulo size + 1 lets the byte also land after the last one.
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(size ? random() % (size + 1) : 0),
                    static_cast<uint8_t>(random()));
        break;
      case 2:
        if (size) {
          data.erase(data.begin() + static_cast<std::ptrdiff_t>(random() % size));
        }
        break;
      case 3:
        if (size) {
          const size_t from = random() % size;
          // A run is 1 to 16 bytes, cut at the end of the data: from 7 in 10 bytes it is at most
          // 3.
          const size_t length = std::min<size_t>(size - from, 1 + random() % 16);
          // Copied out first, because a vector may not insert a range of its own elements.
          Input run(data.begin() + static_cast<std::ptrdiff_t>(from),
                    data.begin() + static_cast<std::ptrdiff_t>(from + length));
          data.insert(data.begin() + static_cast<std::ptrdiff_t>(random() % (size + 1)), run.begin(), run.end());
        }
        break;
      case 4: {
        const Input& other = seeds[random() % seeds.size()];
        if (!other.empty()) {
          const size_t from = random() % other.size();
          // The tail of another seed goes in. It may be the seed being mutated, but data is a
          // copy, so the ranges never overlap.
          data.insert(data.begin() + static_cast<std::ptrdiff_t>(size ? random() % (size + 1) : 0),
                      other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        }
        break;
      }
      default:
        if (size) {
          // The new size is 0 to size - 1, so this shortens the data each time.
          data.resize(random() % size);
        }
        break;
    }
  }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Input> seeds = ReadSeeds(argc, argv);
  const char* runs_text = std::getenv("ZM_FUZZ_RUNS");
  // Text that does not start with a number gives 0, and then only the seeds run.
  const long runs = runs_text ? std::strtol(runs_text, nullptr, 10) : 5000;
  for (const Input& seed : seeds) {
    LLVMFuzzerTestOneInput(seed.data(), seed.size());
  }
  std::mt19937 random(20261212);
  for (long run = 0; run < runs; ++run) {
    const Input input = Mutate(seeds[random() % seeds.size()], seeds, random);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::cout << seeds.size() << " seeds and " << runs << " mutations ran clean\n";
  return 0;
}
