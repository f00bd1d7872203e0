#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# Installs what building, running and testing need on Debian (run as root).
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev qt6-scxml-dev zlib1g-dev libgl-dev libgtest-dev mafft
          xvfb xauth xdotool x11-utils imagemagick
          desktop-file-utils appstream dpkg-dev file snakemake
          hmmer iqtree mrbayes phyml fasttree clustalo)  # the tests' consumers of written alignments
packages+=(clang-format)  # scripts/check-format.sh
packages+=(slurmctld slurmd slurm-client munge)  # the workflow's one-machine SLURM cluster
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
