#!/usr/bin/env bash
# Runs one scenario script against a quox-server of its own:
#   run-with-server.sh QUOX_SIM QUOX_SERVER SCRIPT [quox-sim options…]
# The script's header line "# needs: server [FLAG…]" names the server's extra flags
# (--audit 1, --data-version 2, --risk-block-devices ID, …; paths in them are relative to
# the script's folder, where the server runs). The server gets a fresh
# database in a temporary folder and a free loopback port; every "$QUOX_TEST_SERVER" in the
# script is replaced by its address ("http://127.0.0.1:PORT"), which is also exported. The
# server is stopped when the scenario ends, and its log is shown when the scenario fails.
set -euo pipefail

if (($# < 3)); then
  echo "usage: $0 QUOX_SIM QUOX_SERVER SCRIPT [quox-sim options…]" >&2
  exit 2
fi
sim=$(realpath "$1")
server=$(realpath "$2")
script=$(realpath "$3")
dir=$(dirname "$script")
shift 3

# The flags of the header line (words split on blanks; no quoting).
header=$(grep -m1 -E '^#[[:space:]]*needs:[[:space:]]*server([[:space:]]|$)' "$script" || true)
if [[ -z $header ]]; then
  echo "$script: no \"# needs: server\" line" >&2
  exit 2
fi
read -r -a flags <<<"${header#*server}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quox-scenario.XXXXXX")
server_pid=
stop_server() {
  if [[ -n $server_pid ]] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap stop_server EXIT

(cd "$dir" && exec "$server" --listen 127.0.0.1:0 --db "$scratch/server.db" \
  --log-file "$scratch/server.log" "${flags[@]}") >"$scratch/server.out" 2>"$scratch/server.err" &
server_pid=$!

url=
for _ in $(seq 150); do
  if line=$(grep -m1 -oE 'listening on http://127\.0\.0\.1:[0-9]+' "$scratch/server.out"); then
    url=${line#listening on }
    break
  fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [[ -z $url ]]; then
  echo "$script: quox-server did not start (flags: ${flags[*]})" >&2
  cat "$scratch/server.err" "$scratch/server.log" >&2 2>/dev/null || true
  exit 2
fi
export QUOX_TEST_SERVER=$url

# The copy keeps the script's name, and its data folder is reachable as before.
if [[ -d $dir/data ]]; then
  ln -s "$dir/data" "$scratch/data"
fi
copy="$scratch/$(basename "$script")"
sed "s|\\\$QUOX_TEST_SERVER|$url|g" "$script" >"$copy"

status=0
"$sim" script "$copy" "$@" || status=$?
if ((status != 0)); then
  echo "--- $(basename "$script"): quox-server log ($url, flags: ${flags[*]})" >&2
  cat "$scratch/server.log" >&2 2>/dev/null || true
fi
exit "$status"
