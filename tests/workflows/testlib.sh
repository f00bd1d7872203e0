# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# What the workflow's tests, its cluster and its benchmark share; sourced.
#
#   source tests/workflows/testlib.sh
#   waitFor 60 queueEmpty
#   proteinFamily families/f1.fa 20 120 1

# Polls COMMAND until it succeeds, for up to SECONDS.
waitFor() {  # waitFor SECONDS COMMAND...
    local tries=$(($1 * 10))
    while ((tries-- > 0)); do
        "${@:2}" && return 0
        sleep 0.1
    done
    return 1
}

# COUNT related protein sequences of about LENGTH residues (an ancestor with
# substitutions and deletions), the same for the same SEED.
proteinFamily() {  # proteinFamily FILE COUNT LENGTH SEED
    awk -v n="$2" -v len="$3" -v seed="$4" 'BEGIN {
        srand(seed)
        aa = "ACDEFGHIKLMNPQRSTVWY"
        for (i = 0; i < len; i++) ancestor = ancestor substr(aa, 1 + int(rand() * 20), 1)
        for (s = 1; s <= n; s++) {
            seq = ""
            for (i = 1; i <= len; i++) {
                r = rand()
                if (r < 0.03) continue
                seq = seq (r < 0.25 ? substr(aa, 1 + int(rand() * 20), 1) : substr(ancestor, i, 1))
            }
            printf ">s%d\n%s\n", s, seq
        }
    }' > "$1"
}

# The files of FOLDER with their modification times, and how many of them a
# later run left as they were.
stamps() { stat -c '%n %y' "$1"/* 2> /dev/null || true; }
keptSince() {  # keptSince STAMPS
    local kept=0 row stamp
    while read -r row stamp; do
        [[ -n $row && $(stat -c '%y' "$row" 2> /dev/null) == "$stamp" ]] && kept=$((kept + 1))
    done <<< "$1"
    echo "$kept"
}
