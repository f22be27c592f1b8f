#!/usr/bin/env bash
# The manual's sweep over ssh with GNU parallel, run as written against an sshd of this test's
# own on a loopback port: its host key, client key and configuration in a temporary folder,
# key login for root only, started and stopped by its PID. The "remote" PATH holds flightlog
# through the server's SetEnv, as a machine with flightlog installed would; the recipe is the
# code block after "<!-- parallel-ssh-recipe -->" in the manual's flightlog page. The joined output must equal
# one batch over the same grid byte for byte.
#   parallel_ssh_sweep.sh FLIGHTLOG PAGE
# Exits 77 (skipped) only when not run as root.
set -euo pipefail

flightlog=$1 page=$2
if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: the test's sshd logs in as root"
    exit 77
fi
for tool in /usr/sbin/sshd ssh ssh-keygen parallel; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool missing (scripts/deps.sh test)" >&2; exit 1; }
done

tmp=$(mktemp -d)
chmod 755 "$tmp"
sshd_pid=
finish() {
    local status=$?
    if [[ -n $sshd_pid ]]; then
        kill "$sshd_pid" 2>/dev/null || true
        wait "$sshd_pid" 2>/dev/null || true
    fi
    if ((status != 0)) && [[ -f $tmp/sshd.log ]]; then tail -20 "$tmp/sshd.log" >&2; fi
    rm -rf "$tmp"
    exit "$status"
}
trap finish EXIT

awk -v marker="<!-- parallel-ssh-recipe -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$page" >"$tmp/recipe.sh"
[[ -s $tmp/recipe.sh ]] || { echo "FAIL: no parallel ssh recipe in $page" >&2; exit 1; }

mkdir -p "$tmp/remote/bin" "$tmp/sweep"
ln -s "$(realpath "$flightlog")" "$tmp/remote/bin/flightlog"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$tmp/client_key"
cp "$tmp/client_key.pub" "$tmp/authorized_keys"

port=$((24000 + RANDOM % 8000))
cat >"$tmp/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $tmp/host_key
PidFile $tmp/sshd.pid
AuthorizedKeysFile $tmp/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
SetEnv PATH=$tmp/remote/bin:/usr/local/bin:/usr/bin:/bin
EOF
# sshd's privilege separation needs its compiled-in empty folder, which only a running
# system service would have made.
mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$tmp/sshd_config" 2>"$tmp/sshd.log" &
sshd_pid=$!

ssh_command="ssh -p $port -i $tmp/client_key -o BatchMode=yes -o StrictHostKeyChecking=no -o LogLevel=ERROR"
ssh_command+=" -o UserKnownHostsFile=$tmp/known_hosts"
for ((i = 0; i < 50; i++)); do
    $ssh_command root@127.0.0.1 'command -v flightlog' >/dev/null 2>&1 && break
    sleep 0.2
done
remote=$($ssh_command root@127.0.0.1 'command -v flightlog') ||
    { echo "FAIL: no flightlog on the PATH of an ssh command" >&2; exit 1; }
echo "flightlog over ssh: $remote"
# Two logins to the same sshd, so that parts go over several connections at once.
printf '%s\n' "1/$ssh_command root@127.0.0.1" "1/$ssh_command root@localhost" \
    >"$tmp/sweep/hosts.txt"

# 1,203 lines: parts of 500, with blank and comment lines where they meet.
awk 'BEGIN {
    for (i = 1; i <= 1203; i++) {
        if (i == 500 || i == 1001) print "";
        else if (i == 501 || i == 1000) print "# where parts meet";
        else printf "3000,0.025,0.00138,%g,7,0.25,2\n", 5 + (i % 300) / 10;
    }
}' >"$tmp/sweep/grid.txt"
"$flightlog" --batch --summary <"$tmp/sweep/grid.txt" >"$tmp/single.csv"

cd "$tmp/sweep"
timeout 300 bash "$tmp/recipe.sh"
if ! cmp "$tmp/single.csv" sweep.csv; then
    diff "$tmp/single.csv" sweep.csv | head -20 >&2
    exit 1
fi
echo "$(wc -l <grid.txt) grid lines through parallel over ssh: $(wc -l <sweep.csv) lines, equal to one batch"
