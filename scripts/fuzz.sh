#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) into build-fuzz/ and runs
# one of them on its seed corpus for a bounded time.
#
#   scripts/fuzz.sh TARGET [seconds] [libFuzzer options...]
#   scripts/fuzz.sh all [seconds]          each target in turn (CI regression run)
#
# TARGET: config, schedule, csv, time_of_day, duration. Default 60 seconds.
# Seeds come from fuzz/corpus/TARGET (never written to); inputs found on the
# way go to build-fuzz/corpus/TARGET, a crashing or property-breaking input to
# build-fuzz/artifacts/. Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(config schedule csv time_of_day duration)

usage() { echo "usage: $0 {${targets[*]// /|}|all} [seconds] [libFuzzer options...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
target=$1; shift
seconds=60
if [ $# -ge 1 ] && [[ $1 =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
if [ "$target" != all ] && [[ ! " ${targets[*]} " =~ " $target " ]]; then usage; fi

build="$root/build-fuzz"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZELKORA_FUZZ=ON \
    -DZELKORA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

# Leaks count as findings; a finding aborts at once with a full report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run() {
  local t=$1; shift
  mkdir -p "$build/corpus/$t" "$build/artifacts"
  echo "== fuzz_$t for ${seconds} s"
  "$build/bin/fuzz_$t" "$build/corpus/$t" "$root/fuzz/corpus/$t" \
    -dict="$root/fuzz/dict/$t.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/${t}-" -print_final_stats=1 "$@"
}

if [ "$target" = all ]; then
  for t in "${targets[@]}"; do run "$t" "$@"; done
else
  run "$target" "$@"
fi
