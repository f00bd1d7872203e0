#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# Installs, builds and starts the program on the bundled example. Without a
# display it says so and aligns the example with the command-line aligner.
# Standard output carries only the program's own output: apt's and the build's
# messages go to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
bash scripts/build.sh -DTANDELO_BUILD_TESTS=OFF >&2
bin="${BUILD_DIR:-build}/bin"
example=data/examples/sh3-domains.fa
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$bin/tandelo" "$example"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): aligning $example with tandelo-align instead." >&2
exec "$bin/tandelo-align" --strategy auto "$example"
