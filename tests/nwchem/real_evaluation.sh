#!/usr/bin/env bash
# One real evaluation: Rangewalk, with g16-nwchem as g16, at one w for the water example; its J
# and J^2 must agree with J computed directly from NWChem's own three outputs (kept through
# G16_NWCHEM_SAVE), and so must the five values of its verbose lines.
# Environment (from CTest): BIN, RANGEWALK, EXAMPLES.
source "$(dirname "$0")/real_common.sh"
mkdir "$work/save"
export G16_NWCHEM_SAVE=$work/save
cp "$EXAMPLES/water/template.gjf" .

w=0.35
code=03500
start=$(date +%s)
"$RANGEWALK" $w $w 0.1 1 > ../walk.log 2>&1 || fail "Rangewalk exited $?"
echo "one evaluation took $(( $(date +%s) - start )) s"
cat ../walk.log

# NWChem's own numbers: the total DFT energy, and the highest occupied orbital of the first
# (closed-shell, or alpha) analysis block.
nw_energy() { awk '/Total DFT energy =/ { print $5; exit }' "$1"; }
nw_homo() {
  awk '/DFT Final (Alpha )?Molecular Orbital Analysis/ { inb = 1; next }
       inb && (/DFT Final Beta Molecular Orbital Analysis/ || /center of mass/) { exit }
       inb && /^ Vector/ {
         o = $0; sub(/.*Occ=/, "", o); sub(/ .*/, "", o); gsub(/D/, "E", o)
         e = $0; sub(/.*E= */, "", e); sub(/ .*/, "", e); gsub(/D/, "E", e)
         if (o + 0 > 0) homo = e }
       END { print homo }' "$1"
}
n=../save/w${code}_q0_m1.nwo
m=../save/w${code}_q1_m2.nwo
p=../save/w${code}_q-1_m2.nwo
for f in $n $m $p; do [ -s "$f" ] || fail "no NWChem output $f"; done
E_N=$(nw_energy $n); E_NM1=$(nw_energy $m); E_NP1=$(nw_energy $p)
H_N=$(nw_homo $n); H_NP1=$(nw_homo $p)
echo "NWChem: E(N) $E_N  E(N-1) $E_NM1  E(N+1) $E_NP1  HOMO(N) $H_N  HOMO(N+1) $H_NP1"
read -r J J2 < <(awk -v hn="$H_N" -v enm1="$E_NM1" -v en="$E_N" -v hnp1="$H_NP1" -v enp1="$E_NP1" 'BEGIN {
  a = hn + enm1 - en; b = hnp1 + en - enp1
  printf "%.10f %.10f\n", (a < 0 ? -a : a) + (b < 0 ? -b : b), a * a + b * b }')
echo "J from NWChem's output: J = $J  J^2 = $J2"

line=$(grep '^ w:' ../walk.log)
read -r _ pw _ pj _ pj2 <<< "$line"
close() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
[ "$pw" = "0.350000" ] || fail "w printed as $pw"
# The listing rounds orbital energies to 5 decimals, as Gaussian's does.
close "$pj" "$J" 2e-5 || fail "J: Rangewalk $pj, NWChem $J"
close "$pj2" "$J2" 1e-5 || fail "J^2: Rangewalk $pj2, NWChem $J2"
read -r _ ph _ phnp1 < <(grep '^ E_HOMO(N):' ../walk.log)
read -r _ pen _ penm1 _ penp1 < <(grep '^ E(N):' ../walk.log)
close "$ph" "$H_N" 6e-6 || fail "HOMO(N): $ph vs $H_N"
close "$phnp1" "$H_NP1" 6e-6 || fail "HOMO(N+1): $phnp1 vs $H_NP1"
close "$pen" "$E_N" 1e-6 || fail "E(N): $pen vs $E_N"
close "$penm1" "$E_NM1" 1e-6 || fail "E(N-1): $penm1 vs $E_NM1"
close "$penp1" "$E_NP1" 1e-6 || fail "E(N+1): $penp1 vs $E_NP1"
# Rangewalk removed its work files; nothing else is left.
only_left template.gjf
finish "real evaluation"
