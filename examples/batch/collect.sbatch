#!/bin/bash
# The table of every molecule folder's tuning, results.csv: molecule, the final w and J^2 there
# (Rangefit's last line), the evaluations of the tuning (range-report's table of the journal)
# and range-report's warnings.
# Submitted by submit.sh after the array; by hand: sbatch collect.sbatch, or bash collect.sbatch,
# in the folder that holds the molecule folders.
#SBATCH --job-name=rangefit-table
#SBATCH --ntasks=1
#SBATCH --time=0:10:00
#SBATCH --output=rangefit-table-%j.out
##SBATCH --partition=your-partition
set -euo pipefail

range_report=${RANGE_REPORT:-range-report}
export LC_ALL=C
molecules=${RANGE_BATCH_MOLECULES:-$PWD}

# A CSV field: quoted, with quotes doubled.
field() { local s=${1//\"/\"\"}; printf '"%s"' "$s"; }

{
  echo "molecule,final_w,J2,evaluations,warnings"
  for deck in "$molecules"/*/template.gjf; do
    folder=$(dirname "$deck")
    name=$(basename "$folder")
    # " The final w:    0.277889 Bohr^-1    J^2:        0.0000764525"
    read -r w j2 < <(awk '/^ The final w:/ { print $4, $7 }' "$folder/rangefit.log" 2>/dev/null) ||
      { w=; j2=; }
    if report=$("$range_report" "$folder/journal.jsonl" --csv "$folder/report.csv" 2>&1); then
      # The evaluations of the latest run (a resumed tuning records again the points it takes
      # from the journal): the rows of the run of the journal's last line. The warnings are the
      # report's "  - " lines.
      evaluations=$(awk -F, 'NR > 1 { run[NR] = $3; if ($1 + 0 > last) { last = $1 + 0; latest = $3 } }
                             END { for (i in run) n += run[i] == latest; print n + 0 }' "$folder/report.csv")
      warnings=$(printf '%s\n' "$report" | sed -n 's/^  - //p')
    else
      evaluations=
      warnings=$report
    fi
    [ -n "$w" ] || warnings=$(printf 'no final w in rangefit.log\n%s' "$warnings")
    echo "$name,$w,$j2,$evaluations,$(field "$(printf '%s\n' "$warnings" | awk 'NF { printf "%s%s", sep, $0; sep = "; " }')")"
  done
} > "$molecules/results.csv.part"
mv "$molecules/results.csv.part" "$molecules/results.csv"
echo "collect.sbatch: $molecules/results.csv"
cat "$molecules/results.csv"
