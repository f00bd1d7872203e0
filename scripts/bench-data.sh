#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# Makes the benchmarks' protein families where they are missing, for a clone
# without the shared data folder: pf00018-120.fa, pf00009-1036.fa and
# pf00009-10036.fa in DIR (default: shared/data beside the repository, where the
# README's benchmark commands look), and the large generated families
# gen-20000.fa and gen-50000.fa (bench_threads). A file already there is left as
# it is.
# Nothing is fetched: each family is generated from a fixed seed (the same
# bytes on every machine), with the real family's sequence count and lengths
# of the same order, so timings compare with those of the real files but the
# sequences are not real proteins.
#
#   bash scripts/bench-data.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-../shared/data}
mkdir -p "$dir"
python3 - "$dir" << 'PY'
import os, random, sys

# Residues in proportions near those of UniProtKB.
RESIDUES = "ARNDCQEGHILKMFPSTWYV"
WEIGHTS = [8.3, 5.5, 4.1, 5.5, 1.4, 3.9, 6.7, 7.1, 2.3, 5.9,
           9.7, 5.8, 2.4, 3.9, 4.7, 6.6, 5.4, 1.1, 2.9, 6.9]

def mutate(rng, seq, substitution, indel):
    out = []
    for residue in seq:
        roll = rng.random()
        if roll < indel / 2:
            continue  # a deletion
        if roll < indel:
            out.extend(rng.choices(RESIDUES, WEIGHTS, k=rng.randint(1, 4)))
        out.append(rng.choices(RESIDUES, WEIGHTS)[0] if rng.random() < substitution else residue)
    return out

def family(name, count, length, groups, seed):
    """A family of `count` members in `groups` subfamilies of one ancestor, each
    member a domain of about `length` residues, trimmed at either end."""
    rng = random.Random(seed)
    root = rng.choices(RESIDUES, WEIGHTS, k=length)
    ancestors = [mutate(rng, root, 0.30, 0.04) for _ in range(groups)]
    lines = []
    for i in range(count):
        seq = mutate(rng, rng.choice(ancestors), 0.20, 0.03)
        start = rng.randint(0, len(seq) // 12)
        end = len(seq) - rng.randint(0, len(seq) // 12)
        seq = "".join(seq[start:end])
        first = rng.randint(1, 400)
        lines.append(f">GEN{i + 1:05d}_{name}/{first}-{first + len(seq) - 1}")
        lines.extend(seq[j:j + 80] for j in range(0, len(seq), 80))
    return "\n".join(lines) + "\n"

FAMILIES = {  # file: (label, sequences, domain length, subfamilies, seed)
    "pf00018-120.fa": ("SH3", 120, 48, 6, 18),
    "pf00009-1036.fa": ("GTPEF", 1036, 210, 20, 9),
    "pf00009-10036.fa": ("GTPEF", 10036, 210, 60, 10009),
    "gen-20000.fa": ("GEN", 20000, 210, 100, 20000),
    "gen-50000.fa": ("GEN", 50000, 210, 200, 50000),
}
folder = sys.argv[1]
for file, (label, count, length, groups, seed) in FAMILIES.items():
    path = os.path.join(folder, file)
    if os.path.exists(path):
        print(f"bench-data: {path} is there; left as it is", file=sys.stderr)
        continue
    partial = path + ".partial"
    with open(partial, "w") as out:
        out.write(family(label, count, length, groups, seed))
    os.replace(partial, path)
    print(f"bench-data: made {path} ({count} generated sequences)", file=sys.stderr)
PY
