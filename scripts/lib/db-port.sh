# Sourced by the scripts that build the client and run it against the private database server.
#   choose_db_port   sets and exports QINGLI_DB_PORT: the one given, else the port our running server listens on,
#                    else 3306 when it is free, else the first free port above it
#   db_port_free N   true when nothing accepts connections on 127.0.0.1:N

db_port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

choose_db_port() {
  local repo port
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  if [ -n "${QINGLI_DB_PORT:-}" ]; then
    export QINGLI_DB_PORT
    return 0
  fi
  if port=$("$repo/scripts/db-server" port 2>/dev/null) && [ -n "$port" ]; then
    export QINGLI_DB_PORT=$port
    return 0
  fi
  for port in 3306 $(seq 3307 3399); do
    if db_port_free "$port"; then
      export QINGLI_DB_PORT=$port
      return 0
    fi
  done
  echo "no free port for the database server between 3306 and 3399; set QINGLI_DB_PORT" >&2
  return 1
}
