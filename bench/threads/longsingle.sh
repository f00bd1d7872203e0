#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# Does capping MAFFT's threads for very long single sequences keep the time?
# One input of COUNT (default 1) related sequences of LENGTH residues (default
# 2,000,000; generated, the same every time: copies of one ancestor with 5 %
# substitutions), aligned by tandelo-align with the given thread counts (default:
# 0, then the default of every processor), alternated ROUNDS times; for each run
# the wall time, the peak resident memory (the largest process: GNU time's %M,
# which counts the waited-for MAFFT programs) and whether the bytes match.
#
#   nice -n 19 bash bench/threads/longsingle.sh build/bin/tandelo-align [LENGTH] [ROUNDS]
#   COUNT=2 bash bench/threads/longsingle.sh build/bin/tandelo-align 100000 1
#
# THREADS (e.g. "0 1 2") replaces the counts; "default" gives no --threads.
set -euo pipefail
align=${1:?tandelo-align}
length=${2:-2000000}
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$length" -v count="${COUNT:-1}" 'BEGIN {
    srand(7); a = "ACDEFGHIKLMNPQRSTVWY"
    for (i = 0; i < n; i++) ancestor[i] = substr(a, int(rand() * 20) + 1, 1)
    for (s = 1; s <= count; s++) {
        print ">long" s; line = ""
        for (i = 0; i < n; i++) {
            c = s > 1 && rand() < 0.05 ? substr(a, int(rand() * 20) + 1, 1) : ancestor[i]
            line = line c
            if (length(line) == 60) { print line; line = "" }
        }
        if (line != "") print line
    }
}' >"$work/long.fa"
printf 'threads\tround\tseconds\tpeak_kib\tsame\n'
reference=
for round in $(seq "$rounds"); do
    for threads in ${THREADS:-0 default}; do
        option=()
        [[ $threads == default ]] || option=(--threads "$threads")
        /usr/bin/time -f '%e %M' -o "$work/time" "$align" -s fftns1 "${option[@]}" \
            -o "$work/out.fa" "$work/long.fa" 2>/dev/null
        [[ -n $reference ]] || cp "$work/out.fa" "$work/reference.fa" && reference=1
        same=yes
        cmp -s "$work/out.fa" "$work/reference.fa" || same=NO
        read -r seconds peak <"$work/time"
        printf '%s\t%s\t%s\t%s\t%s\n' "$threads" "$round" "$seconds" "$peak" "$same"
    done
done
