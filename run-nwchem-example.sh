#!/usr/bin/env bash
# Tunes w for a real molecule: sets up what is missing (cmake, g++, NWChem), builds both
# programs with the Unix command forms (RANGE_UNIX_COMMANDS) and the NWChem adapter, and runs
# Rangefit on examples/<example>/template.gjf with g16-nwchem as `g16`. Prints the final w.
#
#   ./run-nwchem-example.sh            water, LC-wPBE/6-31G(d): about 2 minutes
#   ./run-nwchem-example.sh so2        sulfur dioxide, LC-wPBE/6-31+G(d): about 15 minutes
#   ./run-nwchem-example.sh no2        the NO2 radical (doublet), LC-wPBE/6-31+G(d): about 5 minutes
#
# The programs' settings pass through: "RANGE_CRITERION=ip ./run-nwchem-example.sh" tunes water
# on the ionization condition alone.
#
# Rangefit's arguments may follow the example's name (e.g. "./run-nwchem-example.sh water 0.3 0.7").
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
example=${1:-water}
[ $# -gt 0 ] && shift
template=$root/examples/$example/template.gjf
[ -f "$template" ] || { echo "run-nwchem-example.sh: no $template" >&2; exit 2; }

. scripts/install_missing.sh
need_build_tools
need_command nwchem nwchem
install_missing run-nwchem-example.sh

build=$root/build-nwchem-example
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build" -DRANGE_UNIX_COMMANDS=ON -DRANGE_TESTS=OFF -DRANGE_BENCH=OFF > /dev/null
cmake --build "$build" -j "$jobs" --target Rangefit g16-nwchem plot-scan > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$template" "$work/template.gjf"
cd "$work"
echo "Tuning w for examples/$example with NWChem ($(command -v nwchem)) as g16, in $work"
start=$(date +%s)
PATH=$build/nwchem-bin:$PATH "$build/Rangefit" "$@" | tee rangefit.log
final=$(awk '/The final w:/ { print $4 }' rangefit.log)
[ -n "$final" ] || { echo "run-nwchem-example.sh: Rangefit gave no final w" >&2; exit 1; }
echo
echo "examples/$example: the final w is $final Bohr^-1 ($(( $(date +%s) - start )) s)"
