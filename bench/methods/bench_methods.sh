#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# Each method through tandelo-align (default threads) against its `mafft` command on
# the shared protein families: wall time of each, their ratio, and whether the bytes
# match. Runs alternate, the median of ROUNDS is kept.
#
#   bash bench/methods/bench_methods.sh BUILD_DIR DATA_DIR [ROUNDS]
#
# INPUTS (default "small medium") picks the shared families: 120 and 1,036 sequences.
# PARTTREE_SIZES (e.g. "50000 100000") adds PartTree on generated protein families of
# those sizes: time and peak memory against its own command and `mafft --parttree`.
set -euo pipefail
align=${1:?BUILD_DIR}/bin/tandelo-align
data=${2:?DATA_DIR}
rounds=${3:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

first() { awk -v n="$2" '/^>/ { if (++seen > n) exit } { print }' "$1"; }
first "$data/pf00018-120.fa" 120 >"$out/small.fa"
first "$data/pf00009-1036.fa" 1036 >"$out/medium.fa"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
timed() { /usr/bin/time -f '%e %M' -o "$out/time" "$@" 2>/dev/null; cat "$out/time"; }

printf 'method\tinput\ttandelo-align s\tmafft s\tratio\tbytes\n'
run_method() {  # key input mafft-options...
    local key=$1 input=$2
    shift 2
    local ours=() theirs=()
    for ((r = 0; r < rounds; r++)); do
        ours+=("$(timed "$align" -s "$key" -o "$out/ours" "$input" | cut -d' ' -f1)")
        theirs+=("$(timed sh -c 'mafft "$@" > "$0"' "$out/theirs" --quiet "$@" "$input" | cut -d' ' -f1)")
    done
    local a b same=identical
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    cmp -s "$out/ours" "$out/theirs" || same=DIFFERENT
    printf '%s\t%s\t%s\t%s\t%.2f\t%s\n' "$key" "$(basename "$input" .fa)" "$a" "$b" \
        "$(echo "$a / $b" | bc -l)" "$same"
}

for name in ${INPUTS-small medium}; do
    input=$out/$name.fa
    for key in linsi einsi ginsi fftnsi fftnsi2 fftns2 fftns1 nwns2 nwnsi parttree nwparttree; do
        [ "$input" = "$out/medium.fa" ] && case $key in linsi | einsi | ginsi) continue ;; esac
        case $key in
        linsi) o=(--localpair --maxiterate 1000) ;;
        einsi) o=(--ep 0 --genafpair --maxiterate 1000) ;;
        ginsi) o=(--globalpair --maxiterate 1000) ;;
        fftnsi) o=(--retree 2 --maxiterate 1000) ;;
        fftnsi2) o=(--retree 2 --maxiterate 2) ;;
        fftns2) o=(--retree 2 --maxiterate 0) ;;
        fftns1) o=(--retree 1 --maxiterate 0) ;;
        nwns2) o=(--retree 2 --maxiterate 0 --nofft) ;;
        nwnsi) o=(--retree 2 --maxiterate 2 --nofft) ;;
        parttree) o=(--retree 1 --maxiterate 0 --parttree) ;;
        nwparttree) o=(--retree 1 --maxiterate 0 --nofft --parttree) ;;
        esac
        run_method "$key" "$input" "${o[@]}"
    done
done

for n in ${PARTTREE_SIZES-}; do
    awk -v n="$n" 'BEGIN { srand(n); a = "ACDEFGHIKLMNPQRSTVWY"
        for (i = 0; i < 120; i++) root = root substr(a, int(rand() * 20) + 1, 1)
        for (s = 0; s < n; s++) { q = ""
            for (i = 1; i <= 120; i++) { c = substr(root, i, 1); r = rand()
                if (r < 0.1) c = substr(a, int(rand() * 20) + 1, 1); else if (r < 0.11) c = ""
                q = q c }
            printf ">g%d\n%s\n", s, q } }' >"$out/big.fa"
    # The bytes are those of the method's own command; plain `mafft --parttree` keeps
    # mafft's default of two guide trees, a slower method, timed for comparison.
    printf 'parttree %d: tandelo-align %s s %s KB; ' "$n" $(timed "$align" -s parttree -o "$out/ours" "$out/big.fa")
    printf 'mafft --retree 1 --maxiterate 0 --parttree %s s %s KB, ' \
        $(timed sh -c 'mafft --quiet --retree 1 --maxiterate 0 --parttree "$0" > "$1"' "$out/big.fa" "$out/theirs")
    cmp -s "$out/ours" "$out/theirs" && printf 'identical; ' || printf 'DIFFERENT; '
    printf 'mafft --parttree %s s %s KB\n' $(timed sh -c 'mafft --quiet --parttree "$0" > "$1"' "$out/big.fa" "$out/plain")
done
