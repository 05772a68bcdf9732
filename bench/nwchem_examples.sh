#!/usr/bin/env bash
# Whole tunings of the NWChem examples, one after the other in one sitting: as shipped (serial,
# NWChem's own guess every job), with RANGE_JOBS=3 and warm starts, and with RANGE_JOBS=3 alone.
# Prints per run the load average before it, the wall time, the evaluations and the final w,
# then per example the ratios to the serial run and whether the final w agree to 1e-4.
#
#   bench/nwchem_examples.sh <build> [example ...]     (default: water so2)
#
# <build> is a build with -DRANGE_UNIX_COMMANDS=ON (Rangefit and nwchem-bin/ in it). Its
# programs are copied first, so that rebuilding it meanwhile changes nothing. Not a test: it
# takes about 20 minutes for both examples on a quiet machine. MODES="serial warm3" picks runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: nwchem_examples.sh <build> [example ...]}" && pwd)
shift
examples=("$@")
[ ${#examples[@]} -gt 0 ] || examples=(water so2)
modes=${MODES:-serial warm3 cold3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cp "$build/Rangefit" "$work/bin/"
cp -r "$build/nwchem-bin" "$work/bin/"

summary=$work/summary
for ex in "${examples[@]}"; do
  for mode in $modes; do
    run=$(mktemp -d "$work/run.XXXXXX")
    mkdir "$run/scratch"
    cp "$root/examples/$ex/template.gjf" "$run/"
    case $mode in
      serial) settings=() ;;
      warm3) settings=(RANGE_JOBS=3 G16_NWCHEM_WARM_START=1) ;;
      cold3) settings=(RANGE_JOBS=3) ;;
      *) echo "nwchem_examples.sh: unknown mode $mode" >&2; exit 2 ;;
    esac
    load=$(uptime | sed 's/.*load average: *//')
    start=$(date +%s.%N)
    (cd "$run" && env -u RANGE_JOBS -u G16_NWCHEM_WARM_START ${settings[@]+"${settings[@]}"} \
       G16_NWCHEM_SCRATCH="$run/scratch" PATH="$work/bin/nwchem-bin:$PATH" \
       "$work/bin/Rangefit" > rangefit.log 2>&1) || { echo "$ex $mode: Rangefit failed"; cat "$run/rangefit.log"; exit 1; }
    end=$(date +%s.%N)
    secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
    final=$(awk '/The final w:/ { print $4 }' "$run/rangefit.log")
    evals=$(grep -c '^ w:' "$run/rangefit.log" || true)
    printf '%-6s %-7s %8s s  %3s evaluations  final w %s  load before: %s\n' "$ex" "$mode" "$secs" "$evals" "$final" "$load"
    echo "$ex $mode $secs $final" >> "$summary"
    rm -rf "$run"
  done
done
echo
awk '{ t[$1 " " $2] = $3; w[$1 " " $2] = $4; if (!($1 in seen)) { seen[$1] = 1; order[n++] = $1 } }
     END {
       for (i = 0; i < n; i++) {
         ex = order[i]; s = ex " serial"
         for (m in t) {
           split(m, p, " ")
           if (p[1] != ex || p[2] == "serial" || !(s in t)) continue
           d = w[m] - w[s]; if (d < 0) d = -d
           printf "%-6s %-7s %.3fx the serial wall time; final w %s against %s: %s\n", ex, p[2], t[m] / t[s],
                  w[m], w[s], (d <= 1e-4 + 1e-12 ? "equal to 1e-4" : "DIFFERENT")
         }
       }
     }' "$summary"
