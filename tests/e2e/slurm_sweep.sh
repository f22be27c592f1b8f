#!/usr/bin/env bash
# The manual's Slurm sweep, run as written on a one-node Slurm cluster brought up on this
# machine: munged with its own key and socket, slurmctld and slurmd in the foreground, all
# state, logs and PID files in a temporary folder, every address loopback. The recipe and the
# job script are taken from the manual's flightlog page itself (the code blocks after the markers
# "<!-- slurm-recipe -->" and "<!-- slurm-job -->"), so that what the page says is what runs.
# The joined output must equal one batch over the same grid byte for byte.
#   slurm_sweep.sh FLIGHTLOG PAGE
# Exits 77 (skipped) only when not run as root: the daemons and the job run as root here.
set -euo pipefail

flightlog=$1 page=$2
if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: the one-node cluster runs its daemons as root"
    exit 77
fi
for tool in munged slurmctld slurmd sbatch sinfo; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool missing (scripts/deps.sh test)" >&2; exit 1; }
done

tmp=$(mktemp -d)
chmod 755 "$tmp"  # munged wants its socket reachable by everyone
pids=()
stop_daemons() {
    local status=$?
    # Newest first: the node before its controller, munge last.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    if ((status != 0)); then
        for log in "$tmp"/*.log; do
            [[ -f $log ]] && { echo "== $log" >&2; tail -20 "$log" >&2; }
        done
    fi
    rm -rf "$tmp"
    exit "$status"
}
trap stop_daemons EXIT

# The code block that follows a marker line in the page.
block_after() {
    awk -v marker="$1" '
        $0 == marker { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$page"
}
block_after "<!-- slurm-recipe -->" >"$tmp/recipe.sh"
mkdir -p "$tmp/sweep/build/bin"
block_after "<!-- slurm-job -->" >"$tmp/sweep/sweep.sbatch"
[[ -s $tmp/recipe.sh && -s $tmp/sweep/sweep.sbatch ]] ||
    { echo "FAIL: no Slurm recipe or job script found in $page" >&2; exit 1; }
ln -s "$(realpath "$flightlog")" "$tmp/sweep/build/bin/flightlog"

# Munge, on a socket of its own.
dd if=/dev/urandom of="$tmp/munge.key" bs=1024 count=1 status=none
chmod 400 "$tmp/munge.key"
munged --foreground --force --socket="$tmp/munge.socket" --key-file="$tmp/munge.key" \
    --pid-file="$tmp/munged.pid" --log-file="$tmp/munged.log" --seed-file="$tmp/munged.seed" \
    >"$tmp/munged.out" 2>&1 &
pids+=($!)

# Ports of this run's own, so that two runs on one machine do not meet.
port=$((20000 + (RANDOM % 2000) * 2))
cpus=$(nproc)
mkdir -p "$tmp/state" "$tmp/spool"
cat >"$tmp/slurm.conf" <<EOF
ClusterName=korvella
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/munge.socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=64 State=UNKNOWN
PartitionName=local Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$tmp/slurm.conf

for ((i = 0; i < 50; i++)); do [[ -S $tmp/munge.socket ]] && break; sleep 0.1; done
slurmctld -D -f "$SLURM_CONF" >"$tmp/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N localhost -f "$SLURM_CONF" >"$tmp/slurmd.out" 2>&1 &
pids+=($!)

# The node is up once the controller reports it idle.
for ((i = 0; i < 120; i++)); do
    state=$(sinfo -h -n localhost -o %t 2>/dev/null || true)
    [[ $state == idle ]] && break
    sleep 0.5
done
[[ $state == idle ]] || { echo "FAIL: the node never came up (state: ${state:-none})" >&2; exit 1; }

# The grid: 22 lines, blank and comment lines where parts of 5 meet, so that a numbering
# that drifts at a part's start shows.
{
    echo "# steps,volume,gas loss,probe,envelope,k,vh0"
    for probe in 5 10 15 18; do echo "3000,0.025,0.00138,$probe,7,0.25,2"; done
    echo
    for probe in 20 25 30 40; do echo "3000,0.03,0.00138,$probe,7,0.25,2"; done
    echo "# where two parts meet"
    echo
    for probe in 12 14 16 18 19; do echo "3000,0.02,0.0015,$probe,7,0.25,-1"; done
    echo "2,0.025,0.00138,20,7,0.25,2"
    echo
    echo "# the end"
    echo "32767,0.025,0.00138,20,7,0.25,2"
    echo "10,1e306,0.00138,20,7,0.25,2"
} >"$tmp/sweep/grid.txt"
"$flightlog" --batch --summary <"$tmp/sweep/grid.txt" >"$tmp/single.csv"

cd "$tmp/sweep"
export PER_PART=5
# The page's reader has flightlog installed on the PATH the job inherits.
export PATH=$tmp/sweep/build/bin:$PATH
echo "== the manual's recipe, parts of $PER_PART lines, $cpus CPUs a node"
timeout 300 bash -e "$tmp/recipe.sh"

echo "== $(ls part.* | wc -l) parts"
if ! cmp "$tmp/single.csv" sweep.csv; then
    diff "$tmp/single.csv" sweep.csv | head -20 >&2
    exit 1
fi
echo "$(wc -l <grid.txt) grid lines through Slurm: $(wc -l <sweep.csv) lines, equal to one batch"
