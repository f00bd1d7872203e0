#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# Runs the built test suite RUNS times on each set of processors, idle and then
# beside a hog that keeps every processor of the set busy, to show that no test
# depends on how many cores the machine has or how loaded they are. Prints one
# line a run and a table at the end; exits 1 if any run failed.
#
#   bash scripts/build.sh -DTANDELO_BUILD_TESTS=ON
#   RUNS=10 bash scripts/cpu-sets.sh              # sets 0, 0-1, 0-3, 0-7, all
#   SETS="0 0-3" HOG=0 CTEST_ARGS="-R ProgressTest" bash scripts/cpu-sets.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BUILD_DIR:-build}")
runs=${RUNS:-10}
last=$(($(nproc --all) - 1))
read -r -a sets <<< "${SETS:-0 0-1 0-3 0-7 0-$last}"
loads=(idle)
[[ ${HOG:-1} == 1 ]] && loads+=(hog)
logs=$(mktemp -d)
hogs=()
stop_hogs() {
    if ((${#hogs[@]})); then
        kill "${hogs[@]}" 2> /dev/null || true
        wait "${hogs[@]}" 2> /dev/null || true
    fi
    hogs=()
}
trap 'stop_hogs; rm -rf "$logs"' EXIT
trap 'exit 130' INT TERM

declare -A passed failed
status=0
for set in "${sets[@]}"; do
    (( ${set##*-} <= last )) || { echo "cpu-sets: no processor ${set##*-} here; skipped $set"; continue; }
    cores=$(taskset -c "$set" nproc)
    for load in "${loads[@]}"; do
        if [[ $load == hog ]]; then
            for ((i = 0; i < cores; i++)); do
                taskset -c "$set" bash -c 'while :; do :; done' & hogs+=($!)
            done
        fi
        key="$set $load"
        passed[$key]=0 failed[$key]=0
        for ((run = 1; run <= runs; run++)); do
            log="$logs/run.log"
            start=$SECONDS
            if (cd "$build" && QT_QPA_PLATFORM=offscreen taskset -c "$set" \
                    ctest -j "$cores" --timeout 600 --output-on-failure ${CTEST_ARGS:-} > "$log" 2>&1); then
                passed[$key]=$((passed[$key] + 1))
                verdict=passed
            else
                failed[$key]=$((failed[$key] + 1))
                verdict="FAILED: $(sed -n '/^The following tests FAILED:/,$s/^\s*[0-9]* - //p' "$log" | paste -sd, -)"
                cp "$log" "$build/cpu-sets-$set-$load-$run.log"
                status=1
            fi
            echo "cpus $set ($cores) $load, run $run: $(grep -oE '[0-9]+ tests failed out of [0-9]+' "$log" || true) in $((SECONDS - start)) s, $verdict"
        done
        stop_hogs
    done
done

echo
printf '%-10s %-6s %8s %8s\n' cpus load passed failed
for set in "${sets[@]}"; do
    for load in "${loads[@]}"; do
        key="$set $load"
        [[ -n ${passed[$key]+x} ]] && printf '%-10s %-6s %8d %8d\n' "$set" "$load" "${passed[$key]}" "${failed[$key]}"
    done
done
exit $status
