#!/usr/bin/env bash
# Warm starts with real NWChem: a Rangewalk scan of water at w = 0.300 and 0.301 (decks on the
# standard input, as the Unix command forms give them), once from NWChem's own guess every job
# and once with G16_NWCHEM_WARM_START=1. The second point's three jobs of the warm run start
# from the first point's orbitals (their NWChem inputs read them, the first point's do not)
# and take fewer SCF cycles; every total energy and orbital energy of the six NWChem outputs
# agrees with the cold run's within the SCF convergence (1e-6 Hartree, and one unit of
# NWChem's printed digits), and so do J and J^2; the clean-up leaves only the template.
# About 30 s on one core a job. Environment (from CTest): BIN, RANGEWALK, EXAMPLES.
source "$(dirname "$0")/real_common.sh"
cp "$EXAMPLES/water/template.gjf" .
mkdir ../cold ../warm

start=$(date +%s)
G16_NWCHEM_SAVE=$work/cold "$RANGEWALK" 0.300 0.301 0.001 1 > ../cold.log 2>&1 || fail "cold: Rangewalk exited $?"
only_left template.gjf
G16_NWCHEM_SAVE=$work/warm G16_NWCHEM_WARM_START=1 "$RANGEWALK" 0.300 0.301 0.001 1 > ../warm.log 2>&1 ||
  fail "warm: Rangewalk exited $?"
only_left template.gjf
echo "both scans took $(( $(date +%s) - start )) s"
grep '^ w:' ../cold.log ../warm.log

cycles() { grep -c '^ d= ' "$1"; }
for q in "0_m1" "1_m2" "-1_m2"; do
  grep -q 'vectors' "../cold/w03000_q${q}.nw" "../cold/w03010_q${q}.nw" && fail "q$q: a cold job read orbitals"
  grep -q 'vectors' "../warm/w03000_q${q}.nw" && fail "q$q: the first warm job read orbitals"
  grep -q '^  vectors input start.movecs' "../warm/w03010_q${q}.nw" || fail "q$q: the second warm job read none"
  for code in 03000 03010; do
    c=../cold/w${code}_q${q}.nwo
    h=../warm/w${code}_q${q}.nwo
    [ -s "$c" ] && [ -s "$h" ] || { fail "no NWChem output w$code q$q"; continue; }
    # The energy within 1e-6, then each orbital energy in the order printed within 3e-6 and one
    # unit of the last printed digit (NWChem prints seven figures): the density criterion is
    # 1e-6, and a diffuse orbital of the anion moves by 1.3e-6 between two converged SCFs.
    paste <(awk '/Total DFT energy =/ { print $5 } /^ Vector/ { e = $0; sub(/.*E= */, "", e); sub(/ .*/, "", e); gsub(/D/, "E", e); print e }' "$c") \
          <(awk '/Total DFT energy =/ { print $5 } /^ Vector/ { e = $0; sub(/.*E= */, "", e); sub(/ .*/, "", e); gsub(/D/, "E", e); print e }' "$h") |
      awk -v what="w$code q$q" '
        { n++; d = $1 - $2; if (d < 0) d = -d; a = $1 < 0 ? -$1 : $1
          tol = n == 1 ? 1e-6 : 3e-6 + 1e-6 * a
          if (NF != 2 || d > tol) { printf "FAIL: %s: value %d: cold %s, warm %s\n", what, n, $1, $2; bad++ }
          if (n == 1) de = d; else if (d > worst) worst = d }
        END { if (n < 10) { printf "FAIL: %s: only %d values\n", what, n; bad++ }
              printf "%s: energy differs by %.2g, %d orbital energies by at most %.2g\n", what, de, n - 1, worst; exit bad > 0 }' ||
      fails=$((fails + 1))
  done
  echo "q$q at w = 0.301: $(cycles ../cold/w03010_q${q}.nwo) SCF cycles cold, $(cycles ../warm/w03010_q${q}.nwo) warm"
  [ "$(cycles ../warm/w03010_q${q}.nwo)" -lt "$(cycles ../cold/w03010_q${q}.nwo)" ] || fail "q$q: the warm start took no fewer cycles"
done

# J and J^2, and the five values of the verbose lines.
paste <(grep -E '^ (w:|E_HOMO|E\(N\))' ../cold.log | tr -s ' ' '\n' | grep -E '^-?[0-9]') \
      <(grep -E '^ (w:|E_HOMO|E\(N\))' ../warm.log | tr -s ' ' '\n' | grep -E '^-?[0-9]') |
  awk '{ n++; d = $1 - $2; if (d < 0) d = -d; if (NF != 2 || d > 2e-5) { printf "FAIL: printed value %d: cold %s, warm %s\n", n, $1, $2; bad++ } }
       END { if (n < 10) { printf "FAIL: only %d printed values\n", n; bad++ }; exit bad > 0 }' || fails=$((fails + 1))
finish "real warm start"
