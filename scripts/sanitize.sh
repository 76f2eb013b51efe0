#!/usr/bin/env bash
# Builds the unit and widget tests with AddressSanitizer + UndefinedBehaviorSanitizer
# into build-asan/ (never touching build/) and runs them once. Leaks count as
# failures; the only suppressed ones are the third-party leaks named and
# explained in tests/sanitizers/lsan.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DZELKORA_SANITIZE=ON -DZELKORA_WERROR=ON \
    -DZELKORA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target zelkora_core_tests zelkora_widget_tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The end-to-end and package tests drive the real program and are not part of this run.
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -LE "e2e|packaging" "$@"
