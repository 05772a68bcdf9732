#!/usr/bin/env bash
# g16-nwchem as a command, on decks it must refuse and with an NWChem it cannot start: in both
# command forms a clear message on the error output, a listing with "Error termination" and no
# "SCF Done:" line, a non-zero exit, and nothing left behind but the listing.
# No NWChem is needed: G16_NWCHEM_EXE names a program that does not exist.
set -uo pipefail
ADAPTER=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir scratch
export G16_NWCHEM_SCRATCH=$work/scratch
export G16_NWCHEM_EXE=$work/no-such-nwchem
unset G16_NWCHEM_SAVE
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

geometry='O     0.000000    0.000000    0.117300
H     0.000000    0.757000   -0.468500
H     0.000000   -0.757000   -0.468500'
iop=' IOp(3/107=0200000000,3/108=0200000000)'

deck() { # route [geometry]
  printf '%s\n\nwater\n\n0 1\n%s\n\n' "$1" "${2:-$geometry}"
}

# check name expected-message-part: runs both forms on deck.gjf
check() {
  local name=$1 want=$2
  rm -f deck.out out.txt err.txt err2.txt
  "$ADAPTER" deck.gjf deck.out 2>err.txt
  local rc=$?
  [ $rc -ne 0 ] || fail "$name: file form exited 0"
  grep -q -- "$want" err.txt || fail "$name: file form: error output lacks '$want': $(cat err.txt)"
  grep -q "Error termination" deck.out || fail "$name: file form: no Error termination in the listing"
  if grep -q "SCF Done:" deck.out; then fail "$name: file form: listing has SCF Done:"; fi
  "$ADAPTER" < deck.gjf > out.txt 2>err2.txt
  rc=$?
  [ $rc -ne 0 ] || fail "$name: stdin form exited 0"
  grep -q -- "$want" err2.txt || fail "$name: stdin form: error output lacks '$want'"
  grep -q "Error termination" out.txt || fail "$name: stdin form: no Error termination on standard output"
  if grep -q "SCF Done:" out.txt; then fail "$name: stdin form: listing has SCF Done:"; fi
  local left
  left=$(ls -A | grep -v -x -e deck.gjf -e deck.out -e out.txt -e err.txt -e err2.txt -e scratch)
  [ -z "$left" ] || fail "$name: left behind: $left"
  [ -z "$(ls -A scratch)" ] || fail "$name: scratch not empty: $(ls -A scratch)"
}

deck "# B3LYP/6-31G(d)$iop" > deck.gjf;            check functional 'method "B3LYP" is not supported'
deck "# LC-wPBE/6-31G(d) Opt$iop" > deck.gjf;      check keyword 'keyword "Opt" is not supported'
deck "# LC-wPBE/6-31G(2df)$iop" > deck.gjf;        check basis 'basis set "6-31G(2df)" is not supported'
deck "# LC-wPBE/6-31G(d)" > deck.gjf;              check no-iop 'lacks IOp'
deck "# LC-wPBE/6-31G(d) IOp(3/107=0200000000,3/108=0250000000)" > deck.gjf; check unequal-iop 'differ'
deck "# LC-wPBE/6-31G(d)$iop" 'O
H 1 0.96
H 1 0.96 2 104.5' > deck.gjf;                        check zmatrix 'Z-matrix'
# A good deck, but NWChem cannot be started.
deck "# LC-wPBE/6-31G(d)$iop" > deck.gjf;          check no-nwchem 'cannot run'

# One argument: the listing is named as g16 names it, deck.log.
deck "# LC-wPBE/6-31G(d) Opt$iop" > deck.gjf
"$ADAPTER" deck.gjf 2>/dev/null && fail "one-argument form exited 0"
grep -q "Error termination" deck.log || fail "one-argument form: no deck.log with Error termination"
rm -f deck.log

# A deck that does not exist.
"$ADAPTER" missing.gjf missing.out 2>err.txt && fail "missing deck: exited 0"
grep -q "cannot open missing.gjf" err.txt || fail "missing deck: message"
grep -q "Error termination" missing.out || fail "missing deck: no error listing"

# SCF=XQC: an NWChem whose ordinary SCF does not converge runs again with cgmin. A stand-in for
# NWChem replays stored outputs: not converged unless its input asks for cgmin.
DATA=$2
cat > fake-nwchem <<FAKE
#!/bin/sh
if grep -q '^  cgmin' "\$1"; then cat "$DATA/water_w3000_q0_m1.nwo"; else cat "$DATA/water_w3000_maxcycle3_q-1_m2.nwo"; exit 1; fi
FAKE
chmod +x fake-nwchem
deck "# LC-wPBE/6-31G(d) SCF=XQC$iop" > deck.gjf
G16_NWCHEM_EXE=$work/fake-nwchem "$ADAPTER" deck.gjf deck.out 2>err.txt || fail "XQC: exit $?: $(cat err.txt)"
grep -q "SCF Done:" deck.out || fail "XQC: no SCF Done after the second run"
grep -q "run again with its quadratically convergent minimiser (cgmin)" deck.out || fail "XQC: the listing does not say it ran again"
grep -q "^     cgmin$" deck.out || fail "XQC: the listing's NWChem input is not the second run's"
deck "# LC-wPBE/6-31G(d)$iop" > deck.gjf
G16_NWCHEM_EXE=$work/fake-nwchem "$ADAPTER" deck.gjf deck.out 2>err.txt && fail "no XQC: exited 0"
grep -q "did not converge" err.txt || fail "no XQC: message: $(cat err.txt)"
rm -f fake-nwchem deck.out

# The translation alone.
deck "# LC-wPBE/6-31G(d)$iop" > deck.gjf
"$ADAPTER" --nwchem-input deck.gjf > nw.txt || fail "--nwchem-input exited non-zero"
grep -q "^  cam 0.2000 cam_alpha 0.00 cam_beta 1.00$" nw.txt || fail "--nwchem-input: no cam line"
grep -q "^  xc xwpbe 1.00 cpbe96 1.00 hfexch 1.00$" nw.txt || fail "--nwchem-input: no xc line"
"$ADAPTER" --nwchem-input < deck.gjf | cmp -s - nw.txt || fail "--nwchem-input from standard input differs"

if [ $fails -ne 0 ]; then
  echo "$fails failure(s)"
  exit 1
fi
echo "adapter refusals: all passed"
