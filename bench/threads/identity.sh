#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# Which thread counts of MAFFT's programs keep the alignment byte-identical to the
# unthreaded `mafft` command? Each program is called as the `mafft` script calls it,
# with only its thread counts changed, on protein and DNA families of 2 to 10,036
# sequences, several times each; every result is compared with `mafft` itself.
#
#   nice -n 19 bash bench/threads/identity.sh DATA_DIR OUT_DIR [REPEATS]
#
# DATA_DIR holds pf00018-120.fa, pf00009-1036.fa and pf00009-10036.fa. OUT_DIR gets
# the inputs, results.tsv (one line per run: strategy, input, sequences, variant,
# repetition, identical or DIFFERENT, seconds) and summary.txt. REPEATS (default 3)
# is the number of runs of each threaded variant. GINSI_INPUTS and FFTNS1_INPUTS
# (names of the inputs below, or empty for none) and GINSI_VARIANTS and
# FFTNS1_VARIANTS (as below, without their prefix) replace the default sets. Variants:
#   FFT-NS-1  "dist A-B": disttbfast -C A-B (A: distances, B: progressive steps)
#   G-INS-i   "ginsi P/T/I": tbfast's pairwise -C P, its progressive -C T, dvtditr -C I
#   both      "mafft --thread N [...]": the command itself with threads.
# METHODS_INPUTS (default: none) runs the further methods on the named inputs, each
# program with the thread counts the driver gives it and a few more:
#   L-INS-i, E-INS-i  "P/T": tbfast's pairwise -C P (local, generalised affine) and its
#                     progressive -C T; dvtditr -C 0
#   FFT-NS-2, NW-NS-2 "dist A-B": disttbfast -E 2 -C A-B, with and without FFT
#   FFT-NS-i, NW-NS-i "A-B/D": disttbfast -E 2 -C A-B, dndpre -C D; dvtditr -C 0
# (PartTree's splittbfast takes no thread count.)
set -euo pipefail
data=${1:?DATA_DIR}
out=${2:?OUT_DIR}
repeats=${3:-3}
P=${MAFFT_PROGRAMS:-/usr/lib/mafft/lib/mafft}  # the folder that holds disttbfast
mkdir -p "$out/inputs"
results=$out/results.tsv
: >"$results"

first() {  # first N sequences of a FASTA file
    awk -v n="$2" '/^>/ { if (++seen > n) exit } { print }' "$1"
}

# A DNA family: clades of a random ancestor, each member with its own
# substitutions, insertions and deletions. Same seed, same file.
dna() {  # count length seed
    awk -v n="$1" -v len="$2" -v seed="$3" '
    function mutate(s, rate,   out, i, c, r) {
        out = ""
        for (i = 1; i <= length(s); i++) {
            r = rand(); c = substr(s, i, 1)
            if (r < rate) c = substr("acgt", int(rand() * 4) + 1, 1)
            else if (r < rate * 1.1) c = ""
            else if (r < rate * 1.2) c = c substr("acgt", int(rand() * 4) + 1, 1)
            out = out c
        }
        return out
    }
    BEGIN {
        srand(seed)
        for (i = 0; i < len; i++) root = root substr("acgt", int(rand() * 4) + 1, 1)
        clades = int(sqrt(n)) + 1
        for (k = 0; k < clades; k++) clade[k] = mutate(root, 0.12)
        for (s = 0; s < n; s++) printf ">dna%d clade %d\n%s\n", s, s % clades, mutate(clade[s % clades], 0.05)
    }'
}

stamp() { date +%s.%N; }

# Runs in a fresh directory holding `infile`; leaves the alignment in $dir/pre.
fresh() {
    dir=$(mktemp -d "$out/run.XXXXXX")
    cp "$1" "$dir/infile"
}

fftns1() {  # input threads(A-B)
    fresh "$1"
    (cd "$dir" && "$P/disttbfast" -i infile -q 0 -E 1 -V -1.53 -s 0.0 -W 6 -C "$2" -g 0 \
        -f -1.53 -Q 100.0 -h 0.000 -x 1000 -O -b 62 -F -X 0.1 >pre 2>/dev/null </dev/null)
}

ginsi() {  # input pair main iterate
    fresh "$1"
    (cd "$dir" &&
        "$P/tbfast" _ -u 0.0 -l 2.7 -C "$2" -b 62 -g -0.10 -f -2.00 -Q 100.0 -h 0.10 -A _ \
            -+ 16 -W 0.00001 -V -1.53 -s 0.0 -C "$3" -b 62 -F -l 2.7 -X 0.1 -f -1.53 -Q 100.0 \
            -h 0.000 -i infile >/dev/null 2>&1 </dev/null &&
        "$P/dvtditr" -W 0.00001 -E 0.0 -s 0.0 -C "$4" -t 0 -F -l 2.7 -z 50 -b 62 -f -1.53 \
            -Q 100.0 -h 0.000 -I 16 -X 0.1 -p BAATARI2 -K 0 -i pre >/dev/null 2>&1 </dev/null)
}

pairwise() {  # input pair-options pair main iterate
    fresh "$1"
    (cd "$dir" &&
        "$P/tbfast" _ -u 0.0 -l 2.7 -C "$3" -b 62 $2 _ \
            -+ 16 -W 0.00001 -V -1.53 -s 0.0 -O -C "$4" -b 62 -f -1.53 -Q 100.0 -h "$5" -F \
            -l 2.7 -X 0.1 -i infile >/dev/null 2>&1 </dev/null &&
        "$P/dvtditr" -W 0.00001 -E 0.0 -s 0.0 -C 0 -t 0 -F -l 2.7 -z 50 -b 62 -f -1.53 \
            -Q 100.0 -h "$5" -I 16 -X 0.1 -p BAATARI2 -K 0 -i pre >/dev/null 2>&1 </dev/null)
}

twocycle() {  # input fft(-F or empty) threads(A-B) dndpre-threads(or "-") iterations
    fresh "$1"
    (cd "$dir" && "$P/disttbfast" -i infile -q 0 -E 2 -V -1.53 -s 0.0 -W 6 -O -C "$3" -g 0 \
        -f -1.53 -Q 100.0 -h 0 $2 -X 0.1 -x 1000 -b 62 >pre 2>/dev/null </dev/null)
    [ "$4" = - ] && return
    (cd "$dir" && "$P/dndpre" -b 62 -M 2 -C "$4" -i pre >/dev/null 2>&1 </dev/null &&
        "$P/dvtditr" -W 0.00001 -E 0.0 -s 0.0 -C 0 -t 0 -F -z 50 -b 62 -f -1.53 -Q 100.0 \
            -h 0 -I "$5" -X 0.1 -p BAATARI2 -K 0 -i pre >/dev/null 2>&1 </dev/null)
}

command_run() {  # input options...
    local input=$1
    shift
    dir=$(mktemp -d "$out/run.XXXXXX")
    mafft "$@" "$input" >"$dir/pre" 2>/dev/null </dev/null
}

# record strategy input variant repetition reference start
record() {
    local same=identical
    cmp -s "$dir/pre" "$4" || same=DIFFERENT
    [ -s "$dir/pre" ] || same=EMPTY
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%.2f\n' "$1" "$(basename "$2")" \
        "$(grep -c '^>' "$2")" "$3" "$5" "$same" "$(echo "$(stamp) - $6" | bc)" >>"$results"
    rm -rf "$dir"
}

check() {  # strategy input reference variant repetitions command...
    local strategy=$1 input=$2 reference=$3 variant=$4 reps=$5
    shift 5
    for ((r = 1; r <= reps; r++)); do
        local t0
        t0=$(stamp)
        "$@"
        record "$strategy" "$input" "$variant" "$reference" "$r" "$t0"
    done
}

in=$out/inputs
first "$data/pf00018-120.fa" 2 >"$in/prot-2.fa"
for n in 10 50 120; do first "$data/pf00018-120.fa" $n >"$in/prot-$n.fa"; done
for n in 200 500 1036; do first "$data/pf00009-1036.fa" $n >"$in/prot-$n.fa"; done
first "$data/pf00009-1036.fa" 100 >"$in/prot9-100.fa"
for n in 2500 10036; do first "$data/pf00009-10036.fa" $n >"$in/prot-$n.fa"; done
dna 2 600 1 >"$in/dna-2.fa"
dna 10 500 2 >"$in/dna-10.fa"
dna 60 400 3 >"$in/dna-60.fa"
dna 150 300 4 >"$in/dna-150.fa"
dna 6 3000 5 >"$in/dna-long-6.fa"
dna 1000 400 6 >"$in/dna-1000.fa"
dna 5000 300 7 >"$in/dna-5000.fa"
dna 10000 250 8 >"$in/dna-10000.fa"

ginsi_inputs=${GINSI_INPUTS-"prot-2 prot-10 prot-50 prot-120 prot9-100 dna-2 dna-10 dna-60 dna-150 dna-long-6"}
fftns1_inputs=${FFTNS1_INPUTS-"prot-2 prot-10 prot-50 prot-120 prot-200 prot-500 prot-1036 prot-2500 prot-10036
    dna-2 dna-10 dna-60 dna-150 dna-1000 dna-5000 dna-10000"}

for name in $ginsi_inputs; do
    f=$in/$name.fa
    ref=$out/ref-ginsi-$name
    mafft --globalpair --maxiterate 1000 "$f" >"$ref" 2>/dev/null </dev/null
    check G-INS-i "$f" "$ref" "ginsi 0/0/0" 1 ginsi "$f" 0 0 0
    for v in ${GINSI_VARIANTS-1/0/0 2/0/0 4/0/0 0/1/0 0/2/0 0/4/0 2/2/0 4/4/0 0/0/1 0/0/2}; do
        IFS=/ read -r p t i <<<"$v"
        check G-INS-i "$f" "$ref" "ginsi $v" "$repeats" ginsi "$f" "$p" "$t" "$i"
    done
    check G-INS-i "$f" "$ref" "mafft --thread 2 --threadit 0" "$repeats" \
        command_run "$f" --thread 2 --threadit 0 --globalpair --maxiterate 1000
    check G-INS-i "$f" "$ref" "mafft --thread 2" "$repeats" \
        command_run "$f" --thread 2 --globalpair --maxiterate 1000
done

for name in $fftns1_inputs; do
    f=$in/$name.fa
    ref=$out/ref-fftns1-$name
    mafft --retree 1 --maxiterate 0 "$f" >"$ref" 2>/dev/null </dev/null
    check FFT-NS-1 "$f" "$ref" "dist 0-0" 1 fftns1 "$f" 0-0
    variants="1-1 2-2 4-4 8-8 2-0 0-2"
    [ "$(grep -c '^>' "$f")" -ge 2500 ] && variants="1-1 2-2 4-4"
    variants=${FFTNS1_VARIANTS-$variants}
    for v in $variants; do check FFT-NS-1 "$f" "$ref" "dist $v" "$repeats" fftns1 "$f" "$v"; done
    check FFT-NS-1 "$f" "$ref" "mafft --thread 2" "$repeats" \
        command_run "$f" --thread 2 --retree 1 --maxiterate 0
done

local_pair="-g -0.100 -f -2.00 -Q 100.0 -h 0.1 -L"
genaf_pair="-g 0.0 -f -2.00 -Q 100.0 -h 0.0 -O -6.00 -E -0.000 -N -Z"
for name in ${METHODS_INPUTS-}; do
    f=$in/$name.fa
    ref=$out/ref-linsi-$name
    mafft --localpair --maxiterate 1000 "$f" >"$ref" 2>/dev/null </dev/null
    check L-INS-i "$f" "$ref" "0/0" 1 pairwise "$f" "$local_pair" 0 0 0
    for v in 1/1 2/2 4/4 2/0 0/2; do
        IFS=/ read -r p t <<<"$v"
        check L-INS-i "$f" "$ref" "$v" "$repeats" pairwise "$f" "$local_pair" "$p" "$t" 0
    done
    ref=$out/ref-einsi-$name
    mafft --ep 0 --genafpair --maxiterate 1000 "$f" >"$ref" 2>/dev/null </dev/null
    check E-INS-i "$f" "$ref" "0/0" 1 pairwise "$f" "$genaf_pair" 0 0 0.000
    for v in 1/1 2/2 4/4; do
        IFS=/ read -r p t <<<"$v"
        check E-INS-i "$f" "$ref" "$v" "$repeats" pairwise "$f" "$genaf_pair" "$p" "$t" 0.000
    done
    for fft in -F ""; do
        kind=FFT
        nofft=()
        [ -z "$fft" ] && kind=NW && nofft=(--nofft)
        ref=$out/ref-ns2-$kind-$name
        mafft --retree 2 --maxiterate 0 "${nofft[@]}" "$f" >"$ref" 2>/dev/null </dev/null
        check "$kind-NS-2" "$f" "$ref" "dist 0-0" 1 twocycle "$f" "$fft" 0-0 -
        for v in 1-1 2-2 4-4; do
            check "$kind-NS-2" "$f" "$ref" "dist $v" "$repeats" twocycle "$f" "$fft" "$v" -
        done
        ref=$out/ref-nsi-$kind-$name
        mafft --retree 2 --maxiterate 2 "${nofft[@]}" "$f" >"$ref" 2>/dev/null </dev/null
        check "$kind-NS-i" "$f" "$ref" "0-0/0" 1 twocycle "$f" "$fft" 0-0 0 2
        for v in 2-2/2 4-4/4 0-0/1 0-0/2 0-0/4; do
            IFS=/ read -r a d <<<"$v"
            check "$kind-NS-i" "$f" "$ref" "$v" "$repeats" twocycle "$f" "$fft" "$a" "$d" 2
        done
    done
done

# Per strategy and variant: runs, identical runs, and the inputs that differed.
awk -F'\t' '{ k = $1 "\t" $4; runs[k]++; if ($6 == "identical") same[k]++
              else if (index(bad[k], $2) == 0) bad[k] = bad[k] " " $2 }
     END { for (k in runs) printf "%s\t%d/%d identical\t%s\n", k, same[k], runs[k], bad[k] }' \
    "$results" | sort >"$out/summary.txt"
cat "$out/summary.txt"
