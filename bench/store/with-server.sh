#!/usr/bin/env bash
# Runs bench_store with a server column: starts a private PostgreSQL cluster (as the tests
# do), makes an empty database and an installation folder naming it, runs the benchmark,
# and stops the cluster again.
#   bash bench/store/with-server.sh BUILD/bench/store/bench_store [FOLDER]
set -euo pipefail
bench="${1:?usage: with-server.sh PATH/TO/bench_store [FOLDER]}"
here="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/turfwise-bench-server.XXXXXX")"
settings="$work/pg.env"
cleanup() {
  bash "$here/tests/support/pg-cluster.sh" stop "$settings" || true
  rm -rf "$work"
}
trap cleanup EXIT
# Durable, as a real server runs: each commit waits for the disk, as the file's does.
TURFWISE_PG_DURABLE=1 bash "$here/tests/support/pg-cluster.sh" start "$settings" >/dev/null
host="$(sed -n 's/^TURFWISE_PG_HOST=//p' "$settings")"
port="$(sed -n 's/^TURFWISE_PG_PORT=//p' "$settings")"
user="$(sed -n 's/^TURFWISE_PG_USER=//p' "$settings")"
bin="$(sed -n 's/^TURFWISE_PG_BIN=//p' "$settings")"
"$bin/psql" -h "$host" -p "$port" -U "$user" -d postgres -qc "CREATE DATABASE turfwise_bench"
mkdir -p "$work/home/lawn"
printf 'host=%s\nport=%s\ndbname=turfwise_bench\nuser=%s\n' "$host" "$port" "$user" > "$work/home/lawn/turfwise.server"
"$bench" ${2:+"$2"} --server "$work/home"
