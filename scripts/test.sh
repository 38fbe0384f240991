#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

echo "== build in build/ (Release, -O1)"
# Light optimisation and no debug info keep the two builds quick on small machines.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" >/dev/null
ninja -C build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== build in build-asan/ (Debug, -O0, AddressSanitizer + UndefinedBehaviorSanitizer)"
# Only what the tests run is built: the program and the unit tests. The
# end-to-end tests only see the program from outside: those built in build/
# run against this tree's program. The benchmarks and the sandbox executable
# are built (and so checked) by the normal build above.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMAR_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DQUILLMAR_E2E_TESTS="$PWD/build/tests/e2e_tests" >/dev/null
ninja -C build-asan -j"$jobs" quillmar unit_tests
echo "== tests under sanitizers"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
