#!/usr/bin/env bash
# A private PostgreSQL 15 server for the tests: its data and its unix socket in one temporary
# folder (mode 0700), no TCP port.
#   eval "$(bash scripts/pgtest.sh start)"   starts it and prints the variables the tests read
#                                            (QH_PG_HOST, QH_PG_USER, QH_PG_DIR)
#   bash scripts/pgtest.sh stop DIR          stops the server of DIR and removes DIR
# initdb refuses to run as root: as root the server runs as the system user "postgres" (made by
# Debian's PostgreSQL packages) or, without one, as a system user "qhpgtest" made here.
# Besides the superuser "postgres" (trusted on the socket), the role "qh_pw" with the password
# "qh-right" must give its password: the tests of a refused password log in with it.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

case "${1:-}" in
start)
  [ -x "$bin/initdb" ] || { echo "PostgreSQL 15 is not installed ($bin/initdb missing)" >&2; exit 1; }
  owner=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    if ! id -u "$owner" >/dev/null 2>&1; then
      owner=qhpgtest
      id -u "$owner" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
    fi
  fi
  dir=$(mktemp -d /tmp/qh-pg.XXXXXX)
  chmod 0700 "$dir"
  chown "$owner" "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  {
    echo "local all qh_pw scram-sha-256"
    echo "local all all trust"
  } >"$dir/data/pg_hba.conf"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  as_owner "$bin/psql" -h "$dir" -U postgres -d postgres -qAt \
    -c "create role qh_pw login password 'qh-right'" >/dev/null
  echo "export QH_PG_DIR='$dir' QH_PG_HOST='$dir' QH_PG_USER=postgres"
  ;;
stop)
  dir="${2:-}"
  [ -n "$dir" ] && [ -d "$dir/data" ] || exit 0
  owner=$(stat -c %U "$dir")
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start | stop DIR" >&2
  exit 2
  ;;
esac
