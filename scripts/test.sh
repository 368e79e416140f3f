#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test through ctest, in three stages:
#   plain  build/       the plain build (g++) and its tests;
#   asan   build-asan/  the same tests built with clang, AddressSanitizer and
#                       UndefinedBehaviorSanitizer, where any finding fails the test that made it;
#   fuzz   build-asan/  the libFuzzer targets, built in the same folder from the same objects,
#                       each run for RORUV_FUZZ_SECONDS (default 20) from its seed corpus in
#                       fuzz/corpus.
# Each source is compiled once per compiler: the sanitizer and fuzz stages share one clang build
# whose libraries carry both the sanitizers and the fuzzer's coverage instrumentation.
# RORUV_TEST_STAGES picks stages, e.g. RORUV_TEST_STAGES="plain asan"; all three by default.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The compiler cache: where the machine keeps it between runs, a later run recompiles only what
# changed, whatever folder the checkout is in (paths count relative to it).
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
# The precompiled headers: ccache may reuse a compile that read one (it hashes the header itself,
# not its time). ccache takes a source's headers from the compiler's own list of them instead of
# running the preprocessor first, which made each compile that missed the cache slower.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DEPEND=1
# Line tables are all a failing test's or a sanitizer's stack trace needs; full debug info made
# every compile about a third slower.
debuginfo=-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

stages=" ${RORUV_TEST_STAGES:-plain asan fuzz} "
started=$SECONDS
stage_done() { echo "== $1 finished after $((SECONDS - started)) s in all"; }

if [[ $stages == *" plain "* ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$launcher" "$debuginfo"
  cmake --build build
  ctest --test-dir build --output-on-failure --timeout 900 -j2
  stage_done plain
fi

# The sanitizer and fuzz stages' one build folder.
configure_sanitized() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$launcher" "$debuginfo" \
    -DCMAKE_CXX_COMPILER=clang++ -DRORUV_SANITIZE=ON -DRORUV_FUZZ=ON \
    -DRORUV_FUZZ_SECONDS="${RORUV_FUZZ_SECONDS:-20}" -DRORUV_BUILD_BENCH=OFF
}

if [[ $stages == *" asan "* ]]; then
  configure_sanitized
  cmake --build build-asan
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --timeout 900 -j2 -LE fuzz
  stage_done asan
fi

if [[ $stages == *" fuzz "* ]]; then
  configure_sanitized
  cmake --build build-asan --target roruv_fuzz_targets
  ctest --test-dir build-asan --output-on-failure -j2 -L fuzz
  stage_done fuzz
fi
