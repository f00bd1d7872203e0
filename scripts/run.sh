#!/usr/bin/env bash
# Installs, builds and runs the program's main job: aligning the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DTANDELO_BUILD_TESTS=OFF
"${BUILD_DIR:-build}/bin/tandelo-align" --strategy auto data/examples/sh3-domains.fa
