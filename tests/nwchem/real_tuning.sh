#!/usr/bin/env bash
# One real tuning: Rangefit, with g16-nwchem as g16, tunes w for the water example with its
# default settings; a Rangewalk scan with the same engine from the final w - 0.01 to the final
# w + 0.01 in steps of 0.002 must have its smallest J^2 within one step of the final w.
# plot-scan then draws that scan.
# Environment (from CTest): BIN, RANGEFIT, RANGEWALK, EXAMPLES.
source "$(dirname "$0")/real_common.sh"
cp "$EXAMPLES/water/template.gjf" .

start=$(date +%s)
"$RANGEFIT" > ../fit.log 2>&1 || fail "Rangefit exited $?"
echo "Rangefit took $(( $(date +%s) - start )) s"
grep -E '^ (w:|Iteration|The final)' ../fit.log
final=$(awk '/The final w:/ { print $4 }' ../fit.log)
[ -n "$final" ] || { echo "FAIL: no final w"; exit 1; }

lo=$(awk -v w="$final" 'BEGIN { printf "%.6f", w - 0.01 }')
hi=$(awk -v w="$final" 'BEGIN { printf "%.6f", w + 0.01 }')
start=$(date +%s)
"$RANGEWALK" "$lo" "$hi" 0.002 > ../walk.log 2>&1 || fail "Rangewalk exited $?"
echo "Rangewalk $lo $hi 0.002 took $(( $(date +%s) - start )) s"
grep '^ w:' ../walk.log
points=$(grep -c '^ w:' ../walk.log)
[ "$points" -ge 10 ] || fail "the scan has $points points"
best=$(awk '/^ w:/ { if (n == 0 || $6 < b) { b = $6; w = $2 }; n++ } END { print w }' ../walk.log)
echo "final w $final; smallest J^2 of the scan at w = $best"
awk -v a="$final" -v b="$best" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 0.002 + 1e-9) }' ||
  fail "the final w $final is more than one step (0.002) from the scan's minimum at $best"

plot-scan ../walk.log -o ../scan.svg --title "water" 2>/dev/null || fail "plot-scan exited $?"
grep -q "<polyline" ../scan.svg || fail "plot-scan drew no curve"

only_left template.gjf
finish "real tuning"
