#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
elapsed() { echo "   ($((SECONDS - started)) s so far)"; }

bash scripts/install-deps.sh
elapsed

jobs=$(nproc)

echo "== build in build/ (Release, -O1)"
# Light optimisation and no debug info keep the two builds quick on small machines.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" >/dev/null
ninja -C build -j"$jobs"
elapsed

# The normal build's tests spend most of their time waiting (on polls, child
# processes and the loopback backend), so they run while the sanitizer tree
# compiles, several at a time; their report follows the sanitizer build.
echo "== tests (running while build-asan/ builds)"
tests_log=$(mktemp)
trap 'rm -f "$tests_log"' EXIT
(cd build && ctest --output-on-failure -j"$((jobs * 2))" >"$tests_log" 2>&1) &
tests_pid=$!

echo "== build in build-asan/ (-Og, AddressSanitizer + UndefinedBehaviorSanitizer)"
# Only the program's code is compiled again, instrumented: the unit tests'
# own code, the sandbox they use and the end-to-end tests (which see the
# program from outside) are taken from build/ and run against this tree's
# program. -Og compiles about as fast as -O0 under the sanitizers and the
# tests take half the time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMAR_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-Og" -DQUILLMAR_TEST_TREE="$PWD/build" >/dev/null
asan_build=0
ninja -C build-asan -j"$jobs" quillmar unit_tests || asan_build=$?
elapsed

echo "== tests"
tests_status=0
wait "$tests_pid" || tests_status=$?
cat "$tests_log"
elapsed
((tests_status == 0)) || exit "$tests_status"
((asan_build == 0)) || exit "$asan_build"

echo "== tests under sanitizers"
# Most of the end-to-end tests wait on the program, so they too run several
# at a time, the longest first by the times the Release tree's run recorded.
mkdir -p build-asan/Testing/Temporary
cp build/Testing/Temporary/CTestCostData.txt build-asan/Testing/Temporary/ 2>/dev/null || true
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$((jobs * 2))")
elapsed
