#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# The Snakemake workflow through SLURM (Snakemake 7's --slurm, with the
# workflow's profile) on a one-machine cluster this test starts and stops:
#  - 20 families, each its own job asking for its threads, memory and time:
#    every good alignment is the mafft command's; a broken family, one too
#    large for a node (refused), one SLURM kills for its memory and one
#    cancelled with scancel are failed rows of the summary saying why (SLURM's
#    state and slurmstepd's words for the last two); nothing is left running;
#  - a run interrupted by SIGINT leaves no job in the queue, and the next one,
#    with --rerun-incomplete, aligns only the unfinished families while the
#    node is drained part way and resumed.
#
#   snakemake_slurm_test.sh SOURCE_DIR TANDELO_ALIGN     (exit 77: skipped)
set -euo pipefail
source=$1
export TANDELO_ALIGN=$2
cluster_script=$source/tests/workflows/slurm-cluster.sh
if ! command -v snakemake > /dev/null; then
    echo "SKIPPED: snakemake is not installed (bash scripts/install-deps.sh installs it)"
    exit 77
fi
if [[ -n ${TANDELO_NO_CLUSTER:-} ]]; then
    echo "SKIPPED: TANDELO_NO_CLUSTER is set: the package build starts no daemons (CI runs this test before it)"
    exit 77
fi
work=$(mktemp -d)
chmod 711 "$work"  # munged wants every folder above its socket open to all
cluster=$work/cluster
runner= references=
cleanup() {
    local status=$?
    [[ -z $runner ]] || kill -INT -- "-$runner" 2> /dev/null || true
    [[ -z $references ]] || kill -- "-$references" 2> /dev/null || true
    if ((status)); then
        for log in "$work"/*.log; do echo "--- the end of $log:"; tail -n 40 "$log"; done
    fi
    bash "$cluster_script" stop "$cluster"
    rm -rf "$work"
}
trap cleanup EXIT
status=0
bash "$cluster_script" start "$cluster" || status=$?
((status == 0)) || exit "$status"
export SLURM_CONF=$cluster/slurm.conf
export USER=${USER:-$(id -un)}  # Snakemake's SLURM executor asks sacct with it
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$work/run"
failures=0
check() {  # check DESCRIPTION COMMAND...
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
source "$source/tests/workflows/testlib.sh"
# Two unrelated sequences this long: MAFFT's dynamic programming takes far more
# memory than the all-against-all estimate, which counts sequences.
unrelated() {  # unrelated FILE LENGTH
    awk -v len="$2" 'BEGIN {
        srand(7)
        aa = "ACDEFGHIKLMNPQRSTVWY"
        for (s = 1; s <= 2; s++) {
            seq = ""
            for (i = 0; i < len; i++) seq = seq substr(aa, 1 + int(rand() * 20), 1)
            printf ">long%d\n%s\n", s, seq
        }
    }' > "$1"
}

cd "$work/run"  # where Snakemake keeps its records and SLURM's job logs
job_mem=300
workflow() {  # workflow INPUT OUTPUT [snakemake options]
    snakemake -s "$source/workflows/snakemake/Snakefile" \
        --profile "$source/workflows/snakemake/profiles/slurm" \
        --latency-wait 5 \
        --config input="$1" output="$2" method=fftns1 threads=2 job_mem_mb=$job_mem \
        node_mem_mb=$((job_mem + 200)) too_large=refuse "${@:3}"
}
# A family's SLURM job, by the family its job's log names.
jobOf() {  # jobOf FAMILY
    { grep -l -x '    wildcards: family='"$1" .snakemake/slurm_logs/rule_align/*.log || true; } |
        sed -n 's,.*/\([0-9]*\)\.log$,\1,p' | sort -n | tail -n 1
}
queueEmpty() { [[ -z $(squeue --noheader) ]]; }
mafftLeft() {  # the aligner's programs still working in TMPDIR
    for p in /proc/[0-9]*; do
        [[ $(readlink "$p/cwd" 2> /dev/null) == "$TMPDIR"* ]] && echo "${p#/proc/}"
    done
    return 0
}

in=$work/families out=$work/aligned
mkdir "$in"
for i in $(seq 1 16); do proteinFamily "$in/f$i.fa" $((2 + i * 3)) $((60 + i * 5)) "$i"; done
printf 'these are not sequences\n' > "$in/broken.fa"
proteinFamily "$in/oversized.fa" 4000 10 17       # needs more than node_mem_mb
unrelated "$in/memory.fa" 12000             # killed by SLURM for its memory
proteinFamily "$in/cancelled.fa" 1500 200 19      # long enough to be cancelled while it runs

phase() { echo "-- $1 ($SECONDS s so far)"; }
phase "20 families through SLURM"
# mafft's alignments, made meanwhile: the run's jobs mostly wait.
set -m
for i in $(seq 1 16); do
    mafft --quiet --retree 1 --maxiterate 0 "$in/f$i.fa" > "$work/f$i.mafft"
done &
references=$!
set +m
set -m  # its own process group, SIGINT not ignored, as from a terminal
workflow "$in" "$out" --jobs 4 > "$work/first.log" 2>&1 &
runner=$!
set +m
# The cancelled family is the one job given two processors.
twoProcessorJob() { squeue --noheader -t R --format='%i %C' | awk '$2 == 2 { print $1 }'; }
if waitFor 600 eval '[[ -n $(twoProcessorJob) ]]'; then
    cancelled=$(twoProcessorJob)
    scancel "$cancelled"
fi
wait "$runner" && finished=0 || finished=$?
runner=
check "the run ends failed, for the failed jobs" [ "$finished" -ne 0 ]
[[ -f $out/summary.tsv ]] || { tail -n 40 "$work/first.log"; exit 1; }

wait "$references"
references=
same=0
for i in $(seq 1 16); do cmp -s "$work/f$i.mafft" "$out/f$i.fas" && same=$((same + 1)); done
check "all 16 good alignments are mafft's ($same)" [ "$same" -eq 16 ]
rowOf() { awk -F'\t' -v f="$1" '$1 == f' "$out/summary.tsv"; }
field() { cut -f"$2" <<< "$(rowOf "$1")"; }
oks=$(awk -F'\t' 'NR > 1 && $6 == "ok"' "$out/summary.tsv" | wc -l)
check "the summary has a row for each of 20 families, 16 of them ok" \
    [ "$(($(wc -l < "$out/summary.tsv") - 1))" -eq 20 -a "$oks" -eq 16 ]
check "the broken family's row gives the aligner's reason" \
    grep -q '^tandelo-align: .*no sequence' <<< "$(field broken 7)"
check "the family too large for a node is refused, naming PartTree" \
    grep -q "^refused: 4000 sequences need about .* MB with fftns1, more than the $((job_mem + 200)) MB.*parttree" \
    <<< "$(field oversized 7)"
memory_job=$(jobOf memory)
check "the family over its memory is failed with SLURM's reason: $(field memory 7)" \
    grep -q "^SLURM job $memory_job [A-Z_]*: .*exceeded memory limit" <<< "$(field memory 7)"
check "the cancelled family is failed with SLURM's reason: $(field cancelled 7)" \
    grep -q "^SLURM job ${cancelled:-none} CANCELLED" <<< "$(field cancelled 7)"

# Each family one job, asking for what the workflow estimated: tandelo-align's
# estimate plus job_mem_mb, one thread per 500 sequences up to threads=2.
jobs_run=$(grep -c '^JobId=' "$cluster/jobcomp.txt" || true)
check "one SLURM job per family ($jobs_run)" [ "$jobs_run" -eq 20 ]
asked() {  # asked JOB: its processors, memory and minutes, as SLURM recorded them
    sed -n "s/^JobId=$1 .* TimeLimit=\([0-9]*\) .* Tres=cpu=\([0-9]*\),mem=\([0-9]*\)M.*/\2 \3 \1/p" \
        "$cluster/jobcomp.txt"
}
wrong=
# The cancelled job may have ended before its log named its family.
for f in f1 f16 broken memory cancelled; do
    job=$(jobOf "$f")
    cpus=1
    if [[ $f == cancelled ]]; then job=${cancelled:-none} cpus=2; fi
    # What the workflow asks for: nothing beyond job_mem_mb for a file it cannot read.
    estimate=$("$TANDELO_ALIGN" --estimate-memory -s fftns1 --threads $cpus -- "$in/$f.fa" \
        2> /dev/null || echo 0)
    read -r c m t <<< "$(asked "$job")"
    [[ $c == "$cpus" && $m == $((job_mem + estimate)) && ${t:-0} -ge 5 ]] || wrong+=" $f($c $m $t)"
done
check "each job asked for its family's processors, memory and time:${wrong:- yes}" [ -z "$wrong" ]
check "no job left in the queue" queueEmpty
check "no MAFFT program left running" [ -z "$(mafftLeft)" ]

phase "interrupted and resumed, the node drained part way"
many=$work/many manyout=$work/many-aligned
mkdir "$many"
for i in $(seq 1 5); do proteinFamily "$many/g$i.fa" $((10 + i * 5)) 120 $((40 + i)); done
total=5
set -m
workflow "$many" "$manyout" --jobs 2 > "$work/interrupted.log" 2>&1 &
runner=$!
set +m
# Once Snakemake knows of a finished family: a job it thinks is still running
# is cancelled, and its row removed, however far it got.
waitFor 600 grep -q '^Finished job' "$work/interrupted.log" || true
kill -INT -- "-$runner" || true  # the run's process group, as Ctrl-C would
wait "$runner" || true
runner=
done_before=$(ls "$manyout/.rows" 2> /dev/null | wc -l || true)
check "the interrupted run finished some families and left some to do ($done_before of $total)" \
    [ "$done_before" -ge 1 -a "$done_before" -lt $total ]
check "the interrupted run's jobs left the queue" waitFor 60 queueEmpty
before=$(stamps "$manyout/.rows")

set -m
workflow "$many" "$manyout" --jobs 4 --rerun-incomplete > "$work/resumed.log" 2>&1 &
runner=$!
set +m
waitFor 600 eval '[[ -n $(squeue --noheader -t R) ]]' || true
scontrol update nodename=node1 state=drain reason="drained by the test"
pendingWhileDrained() { squeue --noheader -t PD --format=%r | grep -q -E 'ReqNodeNotAvail|DRAINED'; }
waiting=no
waitFor 120 pendingWhileDrained && waiting=yes
check "jobs wait while the node is drained, SLURM saying why" [ $waiting = yes ]
scontrol update nodename=node1 state=resume
wait "$runner" && resumed=0 || resumed=$?
runner=
[[ $resumed == 0 ]] || tail -n 40 "$work/resumed.log"
check "the resumed run succeeds once the node is back" [ "$resumed" -eq 0 ]
redone=$(grep -c '^rule align:' "$work/resumed.log" || true)
kept=$(keptSince "$before")
check "the resumed run aligned only the unfinished families ($redone, $kept kept)" \
    [ "$redone" -eq $((total - kept)) -a "$kept" -ge $((done_before - 2)) ]
same=0
for i in $(seq 1 $total); do
    mafft --quiet --retree 1 --maxiterate 0 "$many/g$i.fa" | cmp -s - "$manyout/g$i.fas" && same=$((same + 1))
done
check "every resumed family's alignment is mafft's ($same of $total)" [ "$same" -eq $total ]

phase "stopping the cluster"
bash "$cluster_script" stop "$cluster"
left=
for daemon in munged slurmctld slurmd; do
    pid=$(cat "$cluster/$daemon.pid" 2> /dev/null || true)
    [[ -n $pid && $(awk '{ print $3 }' "/proc/$pid/stat" 2> /dev/null) =~ ^[^ZX]$ ]] && left+=" $daemon"
done
check "the cluster is stopped:${left:- nothing left}" [ -z "$left" ]
check "no MAFFT program left after the cluster stopped" [ -z "$(mafftLeft)" ]

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
((failures == 0))
