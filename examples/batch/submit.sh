#!/bin/bash
# Submits the tuning of every molecule folder (molecules/*/template.gjf) as one job array, and
# the table of results as a job that starts when every tuning has ended well.
#
#   ./submit.sh [FOLDER]    FOLDER holds the molecule folders (default: molecules beside this)
#
# Further sbatch options (a partition, an account) go in SBATCH_PARTITION, SBATCH_ACCOUNT and
# the other variables sbatch reads, or in the #SBATCH lines of tune.sbatch and collect.sbatch.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
molecules=$(cd "${1:-$here/molecules}" && pwd)

export LC_ALL=C   # the same order of folders here, in every array task and in the table
folders=("$molecules"/*/template.gjf)
[ -e "${folders[0]}" ] || { echo "submit.sh: no */template.gjf in $molecules" >&2; exit 1; }
n=${#folders[@]}

export RANGE_BATCH_MOLECULES=$molecules
tune=$(sbatch --parsable --array=0-$((n - 1)) --chdir="$molecules" "$here/tune.sbatch")
tune=${tune%%;*}
# An array task that fails cancels the table job rather than leaving it waiting for ever.
collect=$(sbatch --parsable --dependency=afterok:"$tune" --kill-on-invalid-dep=yes \
  --chdir="$molecules" "$here/collect.sbatch")
echo "submit.sh: $n molecules in job array $tune; the table, results.csv in $molecules, from job ${collect%%;*}"
