#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# Writes debian/changelog from CHANGELOG.md (each "## VERSION (YYYY-MM-DD)"
# section and its items), and checks that the newest version is the one
# CMakeLists.txt builds. With --check it writes nothing and fails when
# debian/changelog is not what it would write.
#
#   bash scripts/debian-changelog.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
maintainer="The Tandelo developers <tandelo@stelvane.org>"
made=$(awk -v who="$maintainer" '
    function close_entry() {
        if (version != "") printf "\n -- %s  %s\n", who, stamp
    }
    /^## / {
        close_entry()
        if (version != "") printf "\n"
        version = $2
        date = $3; gsub(/[()]/, "", date)
        cmd = "LC_ALL=C date -u -R -d " date
        cmd | getline stamp; close(cmd)
        printf "tandelo (%s) unstable; urgency=medium\n\n", version
        next
    }
    version != "" && /^- / { printf "  * %s\n", substr($0, 3); next }
    version != "" && /^  [^ ]/ { printf "    %s\n", substr($0, 3); next }
    END { close_entry() }' CHANGELOG.md)
newest=$(sed -n '1s/^tandelo (\([^)]*\)).*/\1/p' <<< "$made")
project=$(sed -n 's/^project(Tandelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [[ $newest != "$project" ]]; then
    echo "debian-changelog: CHANGELOG.md's newest release is $newest, CMakeLists.txt builds $project" >&2
    exit 1
fi
if [[ ${1:-} == --check ]]; then
    if ! diff -u debian/changelog - <<< "$made" >&2; then
        echo "debian-changelog: debian/changelog is out of date: run bash scripts/debian-changelog.sh" >&2
        exit 1
    fi
    echo "debian-changelog: debian/changelog matches CHANGELOG.md and version $project"
else
    printf '%s\n' "$made" > debian/changelog
fi
