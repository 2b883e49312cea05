#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests: started before the server tests and stopped
# after them (CTest fixture).
#   pg-cluster.sh start SETTINGS   makes and starts a cluster in a temporary folder, reached
#                                  only through a socket in that folder, and writes the
#                                  connection settings (KEY=VALUE lines) to SETTINGS
#   pg-cluster.sh stop SETTINGS    stops that cluster and removes its folder
# The cluster runs as an unprivileged user: the system user turfwise-pg when run as root
# (made when missing), else the current user. Trust authentication, for that one
# database user, over a socket only the cluster's user (and root) can open.
set -uo pipefail

action="${1:-}"
settings="${2:-}"
if [ -z "$action" ] || [ -z "$settings" ]; then
  echo "usage: $0 start|stop SETTINGS" >&2
  exit 2
fi

fail() {
  echo "TURFWISE_PG_ERROR=$*" >> "$settings"
  echo "The test cluster cannot start: $*" >&2
  exit 1
}

bindir() {
  if [ -n "${TURFWISE_PG_BIN:-}" ]; then echo "$TURFWISE_PG_BIN"; return; fi
  local d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    [ -x "$d/initdb" ] && { echo "$d"; return; }
  done
  command -v initdb >/dev/null 2>&1 && dirname "$(command -v initdb)"
}

case "$action" in
start)
  rm -f "$settings"
  mkdir -p "$(dirname "$settings")"
  : > "$settings"
  bin="$(bindir)"
  [ -n "$bin" ] && [ -x "$bin/initdb" ] || fail "PostgreSQL's initdb was not found (install the postgresql package: bash scripts/deps.sh)"
  if [ "$(id -u)" -eq 0 ]; then
    osuser=turfwise-pg
    if ! id -u "$osuser" >/dev/null 2>&1; then
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$osuser" \
        || fail "the system user $osuser cannot be made"
    fi
    as() { runuser -u "$osuser" -- "$@"; }
  else
    osuser="$(id -un)"
    as() { "$@"; }
  fi
  base="$(mktemp -d "${TMPDIR:-/tmp}/turfwise-pg.XXXXXX")" || fail "no temporary folder"
  echo "TURFWISE_PG_BASE=$base" >> "$settings"
  [ "$(id -u)" -eq 0 ] && chown "$osuser" "$base"
  chmod 700 "$base"
  dbuser=turfwise
  if ! as "$bin/initdb" -D "$base/data" -U "$dbuser" --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
       > "$base/initdb.log" 2>&1; then
    fail "initdb failed: $(tail -n 3 "$base/initdb.log" | tr '\n' ' ')"
  fi
  # Only the test user, only through the private socket.
  printf 'local all %s trust\n' "$dbuser" > "$base/data/pg_hba.conf"
  port=5432
  # The tests need no durability; a benchmark that compares with the file does
  # (TURFWISE_PG_DURABLE=1 keeps the server's defaults).
  speed="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  [ "${TURFWISE_PG_DURABLE:-}" = 1 ] && speed=""
  if ! as "$bin/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 60 \
       -o "-k $base -c listen_addresses= -p $port $speed -c max_connections=60" \
       start > "$base/pg_ctl.log" 2>&1; then
    fail "the server did not start: $(tail -n 3 "$base/server.log" 2>/dev/null | tr '\n' ' ')"
  fi
  {
    echo "TURFWISE_PG_HOST=$base"
    echo "TURFWISE_PG_PORT=$port"
    echo "TURFWISE_PG_USER=$dbuser"
    echo "TURFWISE_PG_BIN=$bin"
    echo "TURFWISE_PG_OSUSER=$osuser"
  } >> "$settings"
  echo "test cluster running in $base"
  ;;
stop)
  [ -f "$settings" ] || exit 0
  base="$(sed -n 's/^TURFWISE_PG_BASE=//p' "$settings")"
  bin="$(sed -n 's/^TURFWISE_PG_BIN=//p' "$settings")"
  osuser="$(sed -n 's/^TURFWISE_PG_OSUSER=//p' "$settings")"
  if [ -n "$base" ] && [ -d "$base/data" ] && [ -n "$bin" ]; then
    if [ "$(id -u)" -eq 0 ] && [ -n "$osuser" ] && [ "$osuser" != root ]; then
      runuser -u "$osuser" -- "$bin/pg_ctl" -D "$base/data" -m fast -w stop >/dev/null 2>&1
    else
      "$bin/pg_ctl" -D "$base/data" -m fast -w stop >/dev/null 2>&1
    fi
  fi
  case "$base" in
    */turfwise-pg.*) rm -rf "$base" ;;
  esac
  rm -f "$settings"
  ;;
*)
  echo "usage: $0 start|stop SETTINGS" >&2
  exit 2
  ;;
esac
