#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, replays the kept findings, then fuzzes each target
# for FUZZ_SECONDS seconds (60 unless set). Any finding fails the suite; the input is left in
# build-fuzz/findings/ and belongs, once fixed, in fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${FUZZ_SECONDS:-60}
targets=(number format deck listing)

. scripts/install_missing.sh
need_build_tools
if ! command -v clang++ >/dev/null || ! echo 'int main(){}' | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  need_package clang libclang-rt-14-dev
fi
install_missing fuzz.sh

build=$root/build-fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DRANGE_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"

# Working corpora: the committed seeds, the project's test data, and (when present) excerpts
# of the real listings around the lines the reader looks for. Nothing here is committed.
# The targets' scratch folders go into one of our own, removed at the end even after a finding.
export TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/range-fuzz-XXXXXX")
trap 'rm -rf "$TMPDIR"' EXIT
work=$build/corpus
findings=$build/findings
rm -rf "$work" "$findings"
mkdir -p "$findings"
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp fuzz/seeds/$t/* "$work/$t/"
done
if [ -d tests/data ]; then
  find tests/data -type f -name '*.gjf' -size -200k -exec cp -t "$work/deck/" {} + 2>/dev/null || true
  find tests/data -type f \( -name '*.out' -o -name '*.log' \) -size -200k -exec cp -t "$work/listing/" {} + 2>/dev/null || true
fi
listings=$root/../shared/listings
if [ -d "$listings" ]; then
  n=0
  for f in "$listings"/*.out "$listings"/*.log; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    # 40 lines before and 5 after the first line with each label
    for label in 'SCF Done:' 'Alpha virt. eigenvalues'; do
      line=$(grep -n -F -m1 "$label" "$f" | cut -d: -f1 || true)
      [ -n "$line" ] || continue
      first=$((line > 40 ? line - 40 : 1))
      sed -n "${first},$((line + 5))p" "$f" > "$work/listing/real$n-${label%% *}"
    done
    head -c 60000 "$f" > "$work/listing/real$n-head"
  done
fi

# The targets change their working directory: every path given to them is absolute.
status=0
for t in "${targets[@]}"; do
  if [ -d "fuzz/regressions/$t" ] && [ -n "$(ls -A "fuzz/regressions/$t")" ]; then
    echo "== $t: kept findings"
    "$build/${t}_fuzz" "$root"/fuzz/regressions/$t/* 2>&1 | tail -n 2 || status=1
  fi
done

for t in "${targets[@]}"; do
  echo "== $t: ${seconds}s"
  log=$build/$t.log
  case $t in
    deck|listing) maxlen=131072 ;;
    *) maxlen=256 ;;
  esac
  if ! "$build/${t}_fuzz" "$work/$t" -max_total_time="$seconds" -max_len="$maxlen" -timeout=20 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" >"$log" 2>&1; then
    status=1
    grep -E -A3 'contract broken|ERROR|runtime error' "$log" | head -n 20 || true
    echo "fuzz.sh: $t found a failing input: $(ls "$findings"/$t-* 2>/dev/null | head -n 1)" >&2
  fi
  grep -E '^(stat::number_of_executed_units|Done)' "$log" || true
done
exit $status
