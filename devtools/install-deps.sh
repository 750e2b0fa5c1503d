#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with, and removes those the build must no
# longer see. Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
#   --list-unwanted-installed   prints the unwanted packages that are installed, and changes nothing
#   --bench                     also installs what only the benchmarks run against (`make bench`); the tests
#                               and CI never need these
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config python3 clang-format-16 clang-tidy
  clang libclang-rt-14-dev
  # The optimised program's linker (cmake/ZmStartOrder.cmake): lld 16 orders the code and packs relocations.
  lld-16
  libboost-dev libboost-serialization-dev libboost-thread-dev libboost-chrono-dev
  libboost-date-time-dev libboost-system-dev libboost-iostreams-dev
  libprotobuf-dev protobuf-compiler
  libjsoncpp-dev libsqlite3-dev libre2-dev
  libgeoip-dev geoip-database
  zlib1g-dev libminizip-dev libdeflate-dev
  libcurl4-openssl-dev libssl-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libgdk-pixbuf-2.0-dev
  libgumbo-dev
  libxcb1-dev libxcb-shape0-dev libxkbcommon-x11-dev libxcb-xtest0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  # A window manager for the desktop tests: moves, frames and _NET_WM_MOVERESIZE as a user's desktop has them.
  openbox
  netbase
  # The web-content windows' engine when it is there, and the end-to-end test of it; the benchmarks take their
  # headless screenshots of the pages render-page draws with it too.
  chromium
)

# The reference programs only some benchmarks measure the project against; a benchmark whose reference is missing
# says so and skips that row. None remain beyond the packages above.
bench_packages=()

# Packages whose headers would shadow what the project builds itself, so that a target missing a link or an
# include folder still compiles where they happen to be installed and fails on a clean machine.
unwanted=(
  liblitehtml-dev # third_party/litehtml is built from source with our changes; its headers come from there
)

installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]
}

present=()
for package in "${unwanted[@]}"; do
  if installed "$package"; then present+=("$package"); fi
done
if [[ "${1:-}" == "--list-unwanted-installed" ]]; then
  echo "${present[*]}"
  exit 0
fi

if [[ "${1:-}" == "--bench" ]]; then
  packages+=("${bench_packages[@]}")
fi
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ((${#present[@]} > 0)); then
  echo "install-deps: removing ${present[*]}"
  $sudo apt-get remove -y -qq "${present[@]}"
fi
if ((${#missing[@]} > 0)); then
  echo "install-deps: installing ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
