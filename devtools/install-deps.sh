#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config python3 clang-format-16
  clang libclang-rt-14-dev
  libboost-dev libboost-serialization-dev libboost-thread-dev libboost-chrono-dev
  libboost-date-time-dev libboost-system-dev libboost-iostreams-dev
  libprotobuf-dev protobuf-compiler
  libjsoncpp-dev
  zlib1g-dev libminizip-dev
  libcurl4-openssl-dev libssl-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libgdk-pixbuf-2.0-dev
  libgumbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  netbase
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
