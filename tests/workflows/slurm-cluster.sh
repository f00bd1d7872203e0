#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
#
# A one-machine SLURM cluster for the workflow's tests and benchmark: munged,
# slurmctld and slurmd with a generated slurm.conf, everything (key, socket,
# state, spool, logs, pid files) in DIR, listening on 127.0.0.1 only. One node
# with this machine's processors and memory, one partition.
#
# No cgroups: the tests run in containers and as root without systemd, where
# the cgroup plugins would need a delegated hierarchy or would change the
# host's. So processes are tracked by their parents (proctrack/linuxproc), jobs
# are bound to their processors with sched_setaffinity (task/affinity), and
# memory limits are enforced by polling each step's resident memory every
# second and killing a step over its limit (jobacct_gather/linux with
# OverMemoryKill). No slurmdbd (it needs a database server): finished jobs stay
# in slurmctld's memory for scontrol, and each is a line of DIR/jobcomp.txt.
#
#   slurm-cluster.sh start DIR   # exit 77: this machine cannot run it (says why);
#                                # DIR's parents must be open to all (munged checks)
#   export SLURM_CONF=DIR/slurm.conf
#   slurm-cluster.sh stop DIR    # cancels the jobs, stops the daemons; always safe
set -euo pipefail
command=${1:-} dir=${2:-}
[[ ($command == start || $command == stop) && -n $dir ]] || {
    echo "usage: slurm-cluster.sh start|stop DIR" >&2
    exit 2
}
dir=$(realpath -m "$dir")
export SLURM_CONF=$dir/slurm.conf
node=node1

source "$(dirname "$0")/testlib.sh"
pidOf() { [[ -s $dir/$1.pid ]] && cat "$dir/$1.pid"; }
# Running, not a zombie: daemons that detached are reaped late where PID 1 is not init.
alive() { [[ -n $1 && $(awk '{ print $3 }' "/proc/$1/stat" 2> /dev/null) =~ ^[^ZX]$ ]]; }
notRunning() { ! alive "$1"; }
queueEmpty() { [[ -z $(squeue --noheader 2> /dev/null || echo unknown) ]]; }

# Processes of this cluster's jobs: the slurmstepd working in DIR, and those whose
# environment names this slurm.conf and a job.
jobProcesses() {
    local files
    find /proc/[0-9]* -maxdepth 1 -name cwd -lname "$dir" 2> /dev/null | cut -d/ -f3
    files=$(grep -lsz -x "SLURM_CONF=$SLURM_CONF" /proc/[0-9]*/environ) || return 0
    grep -lsz '^SLURM_JOB_ID=' $files | cut -d/ -f3 || true
}

stopDaemon() {  # stopDaemon NAME: TERM, then KILL if it does not end within 10 s
    local pid
    pid=$(pidOf "$1") || return 0
    alive "$pid" || return 0
    kill -TERM "$pid" 2> /dev/null || true
    waitFor 10 notRunning "$pid" || kill -KILL "$pid" 2> /dev/null || true
}

stop() {
    if alive "$(pidOf slurmctld)"; then
        scancel --quiet --full --signal=KILL --user="$(id -un)" 2> /dev/null || true
        waitFor 20 queueEmpty || true
    fi
    stopDaemon slurmd
    stopDaemon slurmctld
    # A step whose slurmd is gone keeps running: its slurmstepd and the job's programs.
    local pids
    pids=$(jobProcesses)
    [[ -z $pids ]] || kill -KILL $pids 2> /dev/null || true
    stopDaemon munged
}

# A port on 127.0.0.1 that nothing listens on now (the connection is refused).
freePort() {
    local port
    while :; do
        port=$((20000 + SRANDOM % 40000))
        (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null || break
    done
    echo "$port"
}

start() {
    local missing=()
    for program in munged mungekey slurmctld slurmd sbatch scontrol; do
        command -v "$program" > /dev/null || missing+=("$program")
    done
    if ((${#missing[@]})); then
        echo "SKIPPED: ${missing[*]} not installed (bash scripts/install-deps.sh installs them)"
        exit 77
    fi
    if ((EUID != 0)); then
        echo "SKIPPED: slurmd runs jobs as root only here (run as root, as CI does)"
        exit 77
    fi
    # Whatever fails from here on, nothing started is left running.
    trap 'stop' ERR
    # munged wants its socket's folder open to all, its key's private.
    mkdir -p "$dir"/{state,spool,munge,key}
    chmod 711 "$dir" "$dir/munge"
    chmod 700 "$dir/key"
    mungekey --create --keyfile="$dir/key/munge.key" 2> /dev/null
    munged --socket="$dir/munge/munge.socket" --key-file="$dir/key/munge.key" \
        --pid-file="$dir/munged.pid" --log-file="$dir/munged.log" \
        --seed-file="$dir/key/munged.seed" --origin=127.0.0.1 --num-threads=2

    local cpus memory
    read -r cpus memory < <(slurmd -C | awk '/^NodeName/ {
        for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
        print v["CPUs"], v["RealMemory"] }')
    : > "$dir/plugstack.conf"
    cat > "$SLURM_CONF" << EOF
ClusterName=tandelotest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$(freePort)
SlurmdPort=$(freePort)
CommunicationParameters=NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/affinity
JobAcctGatherType=jobacct_gather/linux
JobAcctGatherFrequency=task=1
JobAcctGatherParams=OverMemoryKill
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/filetxt
JobCompLoc=$dir/jobcomp.txt
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
MpiDefault=none
ReturnToService=2
MinJobAge=86400
KillWait=2
SchedulerParameters=sched_interval=1
NodeName=$node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=main Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
    slurmctld -f "$SLURM_CONF" -i
    slurmd -f "$SLURM_CONF" -N "$node"
    idle() { [[ $(sinfo --noheader --nodes="$node" --format=%t 2> /dev/null) == idle ]]; }
    if ! waitFor 60 idle; then
        echo "slurm-cluster: the node did not become idle within a minute; logs in $dir:" >&2
        tail -n 20 "$dir"/*.log >&2 || true
        stop
        exit 1
    fi
}

"$command"
