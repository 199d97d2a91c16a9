# Private PostgreSQL clusters: Unix socket only, never TCP. Sourced by ./run and ./test.
# As root the cluster runs under the `postgres` account; otherwise under the calling user.

PG_BIN=/usr/lib/postgresql/15/bin

pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

pg_owner_name() {
    if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

# pg_init DATA_DIR: creates the cluster when the folder holds none.
pg_init() {
    local data=$1
    [ -f "$data/PG_VERSION" ] && return 0
    mkdir -p "$data"
    chmod 700 "$data"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$data"
    pg_as_owner "$PG_BIN/initdb" -D "$data" -U "$(pg_owner_name)" -E UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=reject >/dev/null
    # The owner connects over the private socket; every other login needs its password.
    pg_as_owner sh -c "printf 'local all %s trust\nlocal all all scram-sha-256\n' '$(pg_owner_name)' > '$data/pg_hba.conf'"
}

# pg_start DATA_DIR SOCKET_DIR [extra postgres options]
pg_start() {
    local data=$1 sock=$2
    shift 2
    mkdir -p "$sock"
    chmod 700 "$sock"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$sock"
    if pg_as_owner "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
        return 0
    fi
    pg_as_owner "$PG_BIN/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$sock' -c unix_socket_permissions=0700 $*" \
        start >/dev/null
}

pg_stop() {
    local data=$1
    pg_as_owner "$PG_BIN/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
}

# pg_env SOCKET_DIR DATABASE: the libpq environment every program of the suite reads.
pg_env() {
    export PGHOST=$1
    export PGPORT=5432
    export PGUSER=$(pg_owner_name)
    export PGDATABASE=$2
}
