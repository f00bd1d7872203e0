#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# Fails, naming each place, when a C++ file under src, tests or bench is not as
# clang-format (with the project's .clang-format) would write it. To fix:
#   clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is missing (apt-get install clang-format)" >&2
    exit 1
fi
mapfile -t files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -type f | LC_ALL=C sort)
clang-format --dry-run -Werror "${files[@]}"
echo "check-format: ${#files[@]} files as clang-format writes them"
