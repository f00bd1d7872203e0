#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# The Snakemake workflow on small families, with --cores 2: each alignment is
# the mafft command's, the summary says which family failed and why, nothing of
# a run is left in the temporary folder, a second run does nothing, and a run
# interrupted by SIGINT leaves no MAFFT program or working directory behind and
# is finished by the next run, which redoes only the unfinished families.
#
#   snakemake_test.sh SOURCE_DIR TANDELO_ALIGN     (exit 77: skipped)
set -euo pipefail
source=$1
export TANDELO_ALIGN=$2
if ! command -v snakemake > /dev/null; then
    echo "SKIPPED: snakemake is not installed (bash scripts/install-deps.sh installs it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$work/run"
source "$source/tests/workflows/testlib.sh"
failures=0
check() {  # check DESCRIPTION COMMAND...
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# Families of COUNT sequences from the twelve of the test data.
family() {  # family COUNT FILE
    awk -v n="$1" '/^>/ { seen++ } seen <= n' "$source/tests/data/sh3-12-longnames.fa" > "$2"
}
cd "$work/run"  # where Snakemake keeps its records of the runs
workflow() {  # workflow INPUT OUTPUT [snakemake options]
    snakemake -s "$source/workflows/snakemake/Snakefile" --cores 2 --keep-going --scheduler greedy \
        --config input="$1" output="$2" method=fftns1 "${@:3}"
}
# The aligner's working directories (Snakemake may leave files of its own there when interrupted).
nothingLeft() { [[ -z $(find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'mafft_*') ]]; }

in=$work/families out=$work/aligned
mkdir "$in"
family 3 "$in/three.fa"
family 5 "$in/five.fasta"
family 8 "$in/eight.fas"
family 12 "$in/twelve.fa"
printf 'these are not sequences\n' > "$in/broken.fa"
printf 'ignored: not a FASTA suffix\n' > "$in/notes.txt"

workflow "$in" "$out" > "$work/first.log" 2>&1 || { cat "$work/first.log"; exit 1; }
why=$(tail -n 1 "$out/logs/broken.log")
check "the broken family's log ends with the aligner's reason" grep -q '^tandelo-align: .*no sequence' <<< "$why"
expected=$(printf 'family\tsequences\taligned_length\tmethod\tseconds\tstatus\tmessage')
expected+=$'\n'$(printf 'broken\t0\t\tfftns1\tS\tfailed\t%s' "$why")
for f in eight five three twelve; do
    input=$(ls "$in/$f".*)
    mafft --quiet --retree 1 --maxiterate 0 "$input" > "$work/$f.mafft"
    check "$f's alignment is mafft's" cmp "$work/$f.mafft" "$out/$f.fas"
    length=$(awk '/^>/ { if (seen++) exit; next } { n += length($0) } END { print n }' "$work/$f.mafft")
    expected+=$'\n'$(printf '%s\t%s\t%s\tfftns1\tS\tok\t' "$f" "$(grep -c '^>' "$input")" "$length")
done
# The seconds vary: compare everything else, and check they are numbers.
actual=$(awk -F'\t' -v OFS='\t' 'NR > 1 { if ($5 !~ /^[0-9]+\.[0-9][0-9]$/) $5 = "BAD"; else $5 = "S" } 1' "$out/summary.tsv")
check "the summary lists every family, the broken one with its reason" [ "$actual" = "$expected" ]
[[ $actual == "$expected" ]] || diff <(echo "$expected") <(echo "$actual") || true
check "no alignment for the broken family" [ ! -e "$out/broken.fas" ]
check "no working directory left after the run" nothingLeft

before=$(stat -c '%n %Y' "$out"/*.fas "$out/summary.tsv")
workflow "$in" "$out" > "$work/second.log" 2>&1
check "a second run does nothing" grep -q 'Nothing to be done' "$work/second.log"
check "a second run leaves every file as it was" [ "$before" = "$(stat -c '%n %Y' "$out"/*.fas "$out/summary.tsv")" ]

# Interrupted: enough families that some are still to do when the signal comes.
many=$work/many manyout=$work/many-aligned
mkdir "$many"
for n in $(seq 5 12); do family "$n" "$many/f$n.fa"; done
total=8
set -m  # its own process group, SIGINT not ignored, as from a terminal
snakemake -s "$source/workflows/snakemake/Snakefile" --cores 2 --keep-going --scheduler greedy \
    --config input="$many" output="$manyout" method=fftns1 > "$work/interrupted.log" 2>&1 &
pid=$!
set +m
for _ in $(seq 600); do
    [[ -n $(ls "$manyout/.rows" 2> /dev/null) ]] && break
    sleep 0.05
done
kill -INT "$pid"
wait "$pid" || true
done_before=$(ls "$manyout/.rows" 2> /dev/null | wc -l)
check "the interrupted run left families to do (it finished $done_before of $total)" [ "$done_before" -lt $total ]
leftover=$(for p in /proc/[0-9]*; do
    [[ $(readlink "$p/cwd" 2> /dev/null) == "$TMPDIR"* ]] && echo "${p#/proc/}: $(tr '\0' ' ' < "$p/cmdline")"
done || true)
check "no MAFFT program left after SIGINT" [ -z "$leftover" ]
check "no working directory left after SIGINT" nothingLeft
before=$(stamps "$manyout/.rows")
# A job ended by the signal is redone even when its row was written just before it.
workflow "$many" "$manyout" --rerun-incomplete > "$work/resumed.log" 2>&1 || { cat "$work/resumed.log"; exit 1; }
redone=$(grep -c '^rule align:' "$work/resumed.log" || true)
kept=$(keptSince "$before")
check "the next run aligned only the families left unfinished ($redone, $kept kept)" \
    [ "$redone" -eq $((total - kept)) -a "$kept" -ge $((done_before - 2)) ]
check "the resumed run finished every family" [ "$(ls "$manyout"/*.fas | wc -l)" -eq $total ]
check "no working directory left after the resumed run" nothingLeft

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
((failures == 0))
