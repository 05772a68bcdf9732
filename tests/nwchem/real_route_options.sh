#!/usr/bin/env bash
# Real NWChem jobs of route options, water LC-wPBE/6-31G(d) at w = 0.3, g16-nwchem run directly:
# a basis given in the deck equal to the library basis (energies within 1e-8 Hartree), a
# convergence aid (same energy as without, within 1e-7), COSMO water (the listing says what
# stood in; lower than the gas phase), and GenECP: the sodium dimer with LANL2DZ basis and core
# potentials written in the deck, against NWChem's own LANL2DZ library run directly (within 1e-8).
# Six single-process jobs, about 15 s.
# Environment (from CTest): BIN, DATA.
source "$(dirname "$0")/real_common.sh"
mkdir "$work/save"
export G16_NWCHEM_SAVE=$work/save

deck() { # name route [section]
  { printf '%s IOp(3/107=0300000000,3/108=0300000000)\n\nwater\n\n0 1\n' "$2"
    printf 'O 0.0 0.0 0.1173\nH 0.0 0.757 -0.4685\nH 0.0 -0.757 -0.4685\n\n'
    [ -n "${3:-}" ] && { cat "$3"; echo; }
  } > "$1.gjf"
}
run_job() { # name: runs it and keeps NWChem's output as ../<name>.nwo
  local start=$(date +%s)
  g16-nwchem "$1.gjf" "$1.out" 2> "$1.err" || fail "$1: exit $?: $(cat "$1.err")"
  echo "$1: $(( $(date +%s) - start )) s"
  mv ../save/w03000_q0_m1.nwo "../$1.nwo" 2>/dev/null || fail "$1: no NWChem output kept"
  rm -f ../save/*
}
nw_energy() { awk '/Total DFT energy =/ { print $5; exit }' "$1"; }
close() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

deck library "# LC-wPBE/6-31G(d)"
deck gen "# LC-wPBE/Gen 6D" "$DATA/water_6-31gs.gbs"
deck aid "# LC-wPBE/6-31G(d) SCF=(Fermi,Damp,VShift=300,Conver=9)"
deck cosmo "# LC-wPBE/6-31G(d) SCRF=(PCM,Solvent=Water)"
for j in library gen aid cosmo; do run_job $j; done

E_lib=$(nw_energy ../library.nwo); E_gen=$(nw_energy ../gen.nwo)
E_aid=$(nw_energy ../aid.nwo); E_cosmo=$(nw_energy ../cosmo.nwo)
echo "library $E_lib  gen $E_gen  aid $E_aid  cosmo $E_cosmo"
close "$E_gen" "$E_lib" 1e-8 || fail "Gen basis energy $E_gen differs from the library basis $E_lib"
# The same orbital energies, line for line, in both listings.
diff <(grep "eigenvalues --" library.out) <(grep "eigenvalues --" gen.out) > /dev/null ||
  fail "Gen basis: other orbital energies than the library basis"
grep -q "Basis Gen: the basis section of the deck" gen.out || fail "gen listing does not say where the basis came from"
grep -q "^     O SP$" gen.out || fail "gen listing's NWChem input has no explicit O SP shell"

close "$E_aid" "$E_lib" 1e-7 || fail "with convergence aids $E_aid, without $E_lib"
grep -q "convergence rabuck 20 damp 40 ncydp 20 lshift 0.3" aid.out || fail "aid listing lacks the NWChem convergence line"
grep -q "SCF=Fermi: Rabuck's fractional occupations" aid.out || fail "aid listing lacks the Fermi note"
grep -q "SCF Done:" aid.out || fail "aid: no SCF Done line"

grep -q "NWChem's COSMO with the dielectric constant of Water, 78.3553, stands in for Gaussian's IEF-PCM" cosmo.out ||
  fail "cosmo listing does not say which model stood in"
grep -q "COSMO solvation phase" ../cosmo.nwo || fail "NWChem did not run COSMO"
grep -q "dielec: *78.3553" ../cosmo.nwo || fail "NWChem's COSMO did not get the dielectric constant of water"
awk -v g="$E_lib" -v s="$E_cosmo" 'BEGIN { exit !(s < g - 0.005) }' || fail "COSMO energy $E_cosmo is not below the gas phase $E_lib"
grep -q "SCF Done:  E(RLC-wPBE) =  $(printf '%.10f' "$E_cosmo")" cosmo.out || fail "cosmo listing's SCF Done is not NWChem's energy"

# GenECP: the deck's basis and ECP sections (NWChem's LANL2DZ numbers in Gaussian's format)
# against NWChem run directly on the same input with the library's basis and ECP.
{ printf '# LC-wPBE/GenECP IOp(3/107=0300000000,3/108=0300000000)\n\nsodium dimer\n\n0 1\n'
  printf 'Na 0.0 0.0 0.0\nNa 0.0 0.0 3.08\n\n'; cat "$DATA/na_lanl2dz.gbs"; echo; } > genecp.gjf
start=$(date +%s)
g16-nwchem genecp.gjf genecp.out 2> genecp.err || fail "genecp: exit $?: $(cat genecp.err)"
echo "genecp: $(( $(date +%s) - start )) s"
rm -f ../save/*
mkdir ../direct
g16-nwchem --nwchem-input genecp.gjf 2>/dev/null |
  awk '/^basis/ { print; print "  * library lanl2dz_ecp"; skip = 1; next }
       /^ecp$/ { print; print "  * library lanl2dz_ecp"; skip = 1; next }
       skip && /^end$/ { skip = 0; print; next }
       !skip' > ../direct/na2.nw
grep -q "^  Na nelec 10$" ../direct/na2.nw && fail "the library input still holds the deck's ECP"
(cd ../direct && nwchem na2.nw > na2.nwo 2>&1) || fail "NWChem on the library input failed"
E_deck=$(awk '/SCF Done:/ { print $5; exit }' genecp.out)
E_direct=$(nw_energy ../direct/na2.nwo)
echo "GenECP $E_deck  library LANL2DZ $E_direct"
close "$E_deck" "$E_direct" 1e-8 || fail "GenECP energy $E_deck differs from NWChem's LANL2DZ library $E_direct"
rm -rf ../direct

only_left genecp.{gjf,out,err} library.{gjf,out,err} gen.{gjf,out,err} aid.{gjf,out,err} cosmo.{gjf,out,err}
finish "real route options"
