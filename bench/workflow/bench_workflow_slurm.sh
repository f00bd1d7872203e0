#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# Wall time of families of 20-2,000 sequences aligned three ways, in one run on
# the same generated input: the Snakemake workflow through SLURM (a one-machine
# cluster started here, Snakemake 7's --slurm with the workflow's profile), the
# same workflow with --cores, and a plain shell loop calling mafft. The
# scheduler's overhead per job is the SLURM run's extra wall time over --cores,
# times the processors, divided by the families. Run as root (slurmd); the sizes
# are spread evenly on a log scale, from a fixed seed.
#
#   nice -n 19 bash bench/workflow/bench_workflow_slurm.sh [FAMILIES]   # 200
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-200}
export TANDELO_ALIGN=$(realpath "${TANDELO_ALIGN:-build/bin/tandelo-align}")
source=$PWD
cores=$(nproc)
work=$(mktemp -d)
chmod 711 "$work"  # munged wants every folder above its socket open to all
cleanup() {
    bash "$source/tests/workflows/slurm-cluster.sh" stop "$work/cluster"
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/in" "$work/loop-mafft" "$work/run-slurm" "$work/run-cores"

source tests/workflows/testlib.sh
awk -v families="$count" 'BEGIN {
    srand(46)
    for (f = 1; f <= families; f++) printf "%03d %d %d\n", f, int(20 * 100 ^ rand()), 80 + int(rand() * 120)
}' | while read -r f n length; do proteinFamily "$work/in/family$f.fa" "$n" "$length" "$f"; done
sequences=$(cat "$work"/in/*.fa | grep -c '^>')

bash tests/workflows/slurm-cluster.sh start "$work/cluster"
export SLURM_CONF=$work/cluster/slurm.conf
export USER=${USER:-$(id -un)}

seconds() { local start=$EPOCHREALTIME; "$@"; awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
options=(--config input="$work/in" method=fftns1 threads=2)
slurm() {
    (cd "$work/run-slurm" && snakemake -s "$source/workflows/snakemake/Snakefile" \
        --profile "$source/workflows/snakemake/profiles/slurm" --jobs $((cores * 2)) --quiet \
        "${options[@]}" output="$work/slurm" > "$work/slurm.log" 2>&1)
}
local_cores() {
    (cd "$work/run-cores" && snakemake -s "$source/workflows/snakemake/Snakefile" --cores "$cores" \
        --quiet "${options[@]}" output="$work/cores" > "$work/cores.log" 2>&1)
}
loop_mafft() {
    for f in "$work"/in/*.fa; do
        mafft --quiet --retree 1 --maxiterate 0 "$f" > "$work/loop-mafft/$(basename "$f" .fa).fas"
    done
}
t_slurm=$(seconds slurm)
t_cores=$(seconds local_cores)
t_mafft=$(seconds loop_mafft)
same=$(cd "$work/loop-mafft" && for f in *.fas; do
    cmp -s "$f" "$work/slurm/$f" && cmp -s "$f" "$work/cores/$f" && echo
done | wc -l)
jobs=$(grep -c '^JobId=' "$work/cluster/jobcomp.txt" || true)
echo "$count families of 20-2,000 sequences ($sequences in all), fftns1, on $cores processors"
printf '%-44s %8s s\n' "Snakemake workflow through SLURM (--slurm)" "$t_slurm" \
    "Snakemake workflow, --cores $cores" "$t_cores" "shell loop of mafft" "$t_mafft"
awk -v s="$t_slurm" -v c="$t_cores" -v m="$t_mafft" -v n="$count" -v p="$cores" 'BEGIN {
    printf "SLURM / --cores %.2f, --cores / mafft loop %.2f, SLURM / mafft loop %.2f\n", s / c, c / m, s / m
    printf "scheduler overhead per job: %.1f s of a processor\n", (s - c) * p / n
}'
echo "SLURM jobs: $jobs; alignments identical to mafft's in both runs: $same of $count"
