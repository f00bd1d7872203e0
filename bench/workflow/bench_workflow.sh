#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# Wall time of many small families aligned three ways, in one run on the same
# generated input: the Snakemake workflow with --cores 2, a plain shell loop
# calling mafft on each family, and the same loop calling tandelo-align.
# Families of 20-60 related protein sequences (an ancestor, mutated) are made
# at run time from a fixed seed.
#
#   bash bench/workflow/bench_workflow.sh [FAMILIES [METHOD]]   # 200 fftns1
#   TANDELO_ALIGN=build/bin/tandelo-align bash bench/workflow/bench_workflow.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-200}
method=${2:-fftns1}
case $method in
fftns1) mafft_options=(--retree 1 --maxiterate 0) ;;
ginsi) mafft_options=(--globalpair --maxiterate 1000) ;;
*) echo "bench_workflow: METHOD is fftns1 or ginsi" >&2; exit 2 ;;
esac
export TANDELO_ALIGN=$(realpath "${TANDELO_ALIGN:-build/bin/tandelo-align}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/loop-mafft" "$work/loop-tandelo" "$work/run"

awk -v families="$count" -v dir="$work/in" 'BEGIN {
    srand(26)
    aa = "ACDEFGHIKLMNPQRSTVWY"
    for (f = 1; f <= families; f++) {
        n = 20 + int(rand() * 41)
        len = 80 + int(rand() * 120)
        ancestor = ""
        for (i = 0; i < len; i++) ancestor = ancestor substr(aa, 1 + int(rand() * 20), 1)
        file = sprintf("%s/family%03d.fa", dir, f)
        for (s = 1; s <= n; s++) {
            seq = ""
            for (i = 1; i <= len; i++) {
                r = rand()
                if (r < 0.03) continue                                    # deletion
                c = r < 0.25 ? substr(aa, 1 + int(rand() * 20), 1) : substr(ancestor, i, 1)
                seq = seq c
                if (rand() < 0.02) seq = seq substr(aa, 1 + int(rand() * 20), 1)  # insertion
            }
            printf ">f%d_s%d\n%s\n", f, s, seq > file
        }
        close(file)
    }
}'

seconds() { local start=$EPOCHREALTIME; "$@"; awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
workflow() {
    (cd "$work/run" && snakemake -s "$OLDPWD/workflows/snakemake/Snakefile" --cores 2 --quiet \
        --config input="$work/in" output="$work/workflow" method="$method" > "$work/workflow.log" 2>&1)
}
loop_mafft() {
    for f in "$work"/in/*.fa; do
        mafft --quiet "${mafft_options[@]}" "$f" > "$work/loop-mafft/$(basename "$f" .fa).fas"
    done
}
loop_tandelo() {
    for f in "$work"/in/*.fa; do
        "$TANDELO_ALIGN" --quiet -s "$method" "$f" > "$work/loop-tandelo/$(basename "$f" .fa).fas"
    done
}
t_workflow=$(seconds workflow)
t_mafft=$(seconds loop_mafft)
t_tandelo=$(seconds loop_tandelo)
same=$(cd "$work/loop-mafft" && for f in *.fas; do cmp -s "$f" "$work/workflow/$f" && cmp -s "$f" "$work/loop-tandelo/$f" && echo; done | wc -l)
echo "$count families of 20-60 sequences, $method, on $(nproc) processors"
printf '%-40s %8s s\n' "Snakemake workflow, --cores 2" "$t_workflow" \
    "shell loop of mafft" "$t_mafft" "shell loop of tandelo-align" "$t_tandelo"
awk -v w="$t_workflow" -v m="$t_mafft" -v t="$t_tandelo" \
    'BEGIN { printf "workflow / mafft loop %.2f, tandelo-align loop / mafft loop %.2f\n", w / m, t / m }'
echo "alignments identical to mafft's in both: $same of $count"
