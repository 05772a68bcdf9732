#!/usr/bin/env bash
# Real NWChem behind g16-nwchem, one job at a time, in both command forms:
#  - a good water job: exit 0, "SCF Done:" and "Normal termination", the same energy in both
#    forms, nothing left behind but the listing (and the scratch directory emptied);
#  - the same job with %nprocshared=2 (NWChem under mpirun): the same energy;
#  - an SCF that cannot converge (SCF=(MaxCycle=3) on the anion): a message on the error
#    output, "Error termination", no "SCF Done:", a non-zero exit, nothing left behind.
# Environment (from CTest): BIN (the nwchem-bin folder), EXAMPLES.
source "$(dirname "$0")/real_common.sh"

iop=' IOp(3/107=0300000000,3/108=0300000000)'
# deck name route-suffix charge-line [link0]
deck() {
  { [ -n "${4:-}" ] && printf '%s\n' "$4"
    sed -e "s|^\(# LC-wPBE/6-31G(d)\)\$|\1$2$iop|" -e "s|^0 1\$|$3|" -e '/^%/d' "$EXAMPLES/water/template.gjf"
  } > "$1"
}
energy() { awk '/SCF Done:/ { sub(/.*= */, ""); print $1; exit }' "$1"; }

# A good job, both forms.
deck N.gjf "" "0 1"
g16 N.gjf N.out 2>err.txt || fail "file form: exit $?: $(cat err.txt)"
g16 < N.gjf > N2.out 2>err2.txt || fail "stdin form: exit $?: $(cat err2.txt)"
for l in N.out N2.out; do
  grep -q "SCF Done:  E(RLC-wPBE) =" $l || fail "$l: no SCF Done line"
  grep -q "Normal termination" $l || fail "$l: no Normal termination"
  grep -q " Alpha virt. eigenvalues --" $l || fail "$l: no Alpha virt. line"
done
[ "$(energy N.out)" = "$(energy N2.out)" ] || fail "the two forms differ: $(energy N.out) $(energy N2.out)"
only_left N.gjf N.out N2.out err.txt err2.txt
e1=$(energy N.out)
echo "water at w = 0.3: E = $e1"

# The same job in two MPI processes.
deck P.gjf "" "0 1" "%nprocshared=2"
g16 < P.gjf > P.out 2>err3.txt || fail "nprocshared=2: exit $?: $(cat err3.txt)"
e2=$(energy P.out)
awk -v a="$e1" -v b="$e2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d < 1e-6) }' ||
  fail "nprocshared=2 gives $e2, one process $e1"

# An SCF that does not converge.
deck F.gjf " SCF=(MaxCycle=3)" "-1 2"
rm -f err.txt err2.txt
g16 F.gjf F.out 2>err.txt && fail "non-converging SCF: file form exited 0"
g16 < F.gjf > F2.out 2>err2.txt && fail "non-converging SCF: stdin form exited 0"
for l in F.out F2.out; do
  grep -q "Error termination" $l || fail "$l: no Error termination"
  if grep -q "SCF Done:" $l; then fail "$l: has an SCF Done line"; fi
done
grep -q "did not converge" err.txt || fail "file form: message: $(cat err.txt)"
grep -q "did not converge" err2.txt || fail "stdin form: message: $(cat err2.txt)"
only_left N.gjf N.out N2.out P.gjf P.out F.gjf F.out F2.out err.txt err2.txt err3.txt

finish "real failures"
