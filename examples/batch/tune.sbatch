#!/bin/bash
# One array task per molecule folder: Rangefit in the folder, its Gaussian jobs through
# g16-srun as job steps of this allocation, every evaluation kept in the folder's journal.
# Submitted by submit.sh; by hand: sbatch --array=0-<molecules - 1> tune.sbatch, in the folder
# that holds the molecule folders.
#
# Three job steps at once (RANGE_JOBS=3, the N, N-1 and N+1 jobs of an evaluation), each on
# the cores of the template's %nprocshared: keep --cpus-per-task equal to it.
#SBATCH --job-name=rangefit
#SBATCH --ntasks=3
#SBATCH --cpus-per-task=2
#SBATCH --mem-per-cpu=1G
#SBATCH --time=24:00:00
#SBATCH --output=rangefit-%A_%a.out
##SBATCH --partition=your-partition
set -euo pipefail

# Where the programs are: on PATH after `cmake --install`, else name them here.
rangefit=${RANGEFIT:-Rangefit}
g16_srun=${G16_SRUN:-g16-srun}
# module load gaussian/16      # or whatever puts the real g16 on PATH on your cluster

export LC_ALL=C
folders=("${RANGE_BATCH_MOLECULES:-$PWD}"/*/template.gjf)
deck=${folders[${SLURM_ARRAY_TASK_ID:?run me as a job array}]:-}
[ -f "$deck" ] || { echo "tune.sbatch: no molecule folder for array task $SLURM_ARRAY_TASK_ID" >&2; exit 1; }
cd "$(dirname "$deck")"

# g16 is g16-srun for this task only; g16-srun runs the next g16 on PATH, the real one.
wrap=$(mktemp -d "${TMPDIR:-/tmp}/rangefit-g16.XXXXXX")
# Removed at the end, also when a time limit or scancel ends the task (bash runs the EXIT
# trap on SIGTERM).
trap 'rm -rf "$wrap"' EXIT
ln -s "$(command -v "$g16_srun")" "$wrap/g16"
export PATH=$wrap:$PATH

export RANGE_JOURNAL=journal.jsonl RANGE_JOBS=${RANGE_JOBS:-3}
echo "tune.sbatch: $(basename "$PWD") on $(hostname), RANGE_JOBS=$RANGE_JOBS"
# Rangefit's own arguments, when the folder has them (e.g. "0.1 0.5" in rangefit.args).
args=()
[ ! -f rangefit.args ] || read -r -a args < rangefit.args
# A tuning cut short (time limit, node failure) resumes from its journal when submitted again.
"$rangefit" "${args[@]}" > rangefit.log
