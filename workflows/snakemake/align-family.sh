#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# One family for the workflow: aligns INPUT into ALIGNMENT and writes the
# family's row of the summary. The aligner's exit status 1 (this family cannot be
# aligned) is a row saying why; any other failure, a signal included, fails the
# job so that the next run does it again. A REFUSED reason (the family is too
# large for a node) is its row at once.
#
#   align-family.sh FAMILY INPUT ALIGNMENT METHOD THREADS ROW [REFUSED]
set -uo pipefail
family=$1 input=$2 alignment=$3 method=$4 threads=$5 row=$6 refused=${7:-}
sequences=$(grep -c '^>' "$input")
if [[ -n $refused ]]; then
    rm -f "$alignment"
    printf '%s\t%s\t\t%s\t0.00\tfailed\t%s\n' "$family" "$sequences" "$method" "$refused" > "$row"
    exit 0
fi
# One thread is MAFFT's threaded path, slower than its plain one.
((threads > 1)) || threads=0
aligner=${TANDELO_ALIGN:-tandelo-align}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
start=$EPOCHREALTIME
"$aligner" --quiet --strategy "$method" --threads "$threads" --output "$alignment" -- "$input" 2> "$errors"
status=$?
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
cat "$errors" >&2
case $status in
0)
    length=$(awk '/^>/ { if (seen++) exit; next } { n += length($0) } END { print n + 0 }' "$alignment")
    printf '%s\t%s\t%s\t%s\t%s\tok\t\n' "$family" "$sequences" "$length" "$method" "$seconds" > "$row"
    ;;
1)
    rm -f "$alignment"
    why=$(tr '\r' '\n' < "$errors" | grep -v '^[[:space:]]*$' | tail -n 1 | tr '\t' ' ')
    printf '%s\t%s\t\t%s\t%s\tfailed\t%s\n' "$family" "$sequences" "$method" "$seconds" "$why" > "$row"
    ;;
*)
    exit "$status"
    ;;
esac
