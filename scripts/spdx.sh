#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# Puts the licence's SPDX lines at the head of every source file of the
# repository that lacks them, in that file's comment syntax; running it again
# changes nothing. With --check it changes nothing and fails, naming them, when
# some file lacks the lines.
#
#   bash scripts/spdx.sh            # add where missing
#   bash scripts/spdx.sh --check    # for CI
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
[[ ${1:-} == --check ]] && check=true
owner="SPDX-FileCopyrightText: The Tandelo developers"
licence="SPDX-License-Identifier: BSD-3-Clause"

# The comment opening and closing for a file, or nothing for a file without a header.
style() {
    case $1 in
    *.cpp | *.h) echo '//|' ;;
    *.sh | *.cmake | *CMakeLists.txt | *Snakefile | *.yaml | .ci/run | *.desktop) echo '#|' ;;
    *.xml) echo '<!--| -->' ;;
    *.1) echo '.\"|' ;;
    esac
}

# Where the lines go: after a first line that must stay first.
keepsFirst() {
    local first
    first=$(head -n 1 "$1")
    [[ $first == '#!'* || $first == '<?xml'* ]]
}

missing=()
while IFS= read -r -d '' file; do
    s=$(style "$file")
    [[ -n $s ]] || continue
    head -n 12 "$file" | grep -q 'SPDX-License-Identifier:' && continue
    missing+=("$file")
    $check && continue
    open=${s%%|*} close=${s#*|}
    header="$open $owner$close"$'\n'"$open $licence$close"
    tmp=$(mktemp)
    if keepsFirst "$file"; then
        { head -n 1 "$file"; printf '%s\n' "$header"; tail -n +2 "$file"; } > "$tmp"
    else
        { printf '%s\n' "$header"; cat "$file"; } > "$tmp"
    fi
    cat "$tmp" > "$file"
    rm -f "$tmp"
done < <(git ls-files -z -- ':!:debian/*' ':!:data/*' ':!:tests/data/*')

if $check; then
    if ((${#missing[@]})); then
        printf 'spdx: no SPDX lines in %s\n' "${missing[@]}" >&2
        echo "spdx: run bash scripts/spdx.sh to add them" >&2
        exit 1
    fi
    echo "spdx: every source file names its licence"
else
    echo "spdx: added the lines to ${#missing[@]} file(s)"
fi
