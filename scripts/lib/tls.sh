# The private servers' TLS, for scripts/db-server and scripts/db-cluster (sourced; needs $repo and die).
#
# One private certificate authority for this checkout ($QINGLI_DB_CA_DIR, default <repo>/build/db-ca: ca.pem and
# its key), made by the first server that starts, signs each server's own certificate (kept in that server's
# folder). The dev and test builds of the client trust ca.pem (QINGLI_DB_TLS_CA), so the single server, the
# compatible one and the cluster's nodes all verify against it.

tls_ca_dir=${QINGLI_DB_CA_DIR:-$repo/build/db-ca}
tls_ca=$tls_ca_dir/ca.pem

command -v openssl >/dev/null 2>&1 || die "openssl not found; install the Debian package openssl (scripts/install-deps)"

# Makes the authority once; later calls (from any script, at the same moment too) find it.
tls_make_ca() {
  mkdir -p "$tls_ca_dir"
  (
    flock 8
    [ -s "$tls_ca_dir/ca.pem" ] && [ -s "$tls_ca_dir/ca-key.pem" ] && exit 0
    umask 077
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
      -subj "/CN=Qingli private database CA" -keyout "$tls_ca_dir/ca-key.pem.new" -out "$tls_ca_dir/ca.pem.new" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      >"$tls_ca_dir/openssl.log" 2>&1 || { cat "$tls_ca_dir/openssl.log" >&2; exit 1; }
    chmod 644 "$tls_ca_dir/ca.pem.new"
    mv "$tls_ca_dir/ca-key.pem.new" "$tls_ca_dir/ca-key.pem"
    mv "$tls_ca_dir/ca.pem.new" "$tls_ca_dir/ca.pem"
  ) 8>"$tls_ca_dir/.lock" || die "making the private certificate authority in $tls_ca_dir failed"
}

# tls_server_cert FOLDER HOST...: FOLDER/server-cert.pem and server-key.pem, signed by the authority, naming each
# HOST (a name or an IPv4 address) as a subjectAltName. Kept while they verify against the authority and name the
# same hosts; made afresh otherwise (a folder from before TLS, an authority made again, other hosts).
tls_server_cert() {
  local folder=$1 san="" host
  shift
  for host in "$@"; do
    if [[ "$host" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then san+="IP:$host,"; fi
    san+="DNS:$host,"
  done
  san=${san%,}
  tls_make_ca
  mkdir -p "$folder"
  if [ -s "$folder/server-cert.pem" ] && [ -s "$folder/server-key.pem" ] &&
    [ "$(cat "$folder/server-cert.hosts" 2>/dev/null)" = "$san" ] &&
    openssl verify -CAfile "$tls_ca" "$folder/server-cert.pem" >/dev/null 2>&1; then
    return 0
  fi
  (
    umask 077
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=${1:-localhost}" \
      -keyout "$folder/server-key.pem" -out "$folder/server.csr" >"$folder/openssl.log" 2>&1 &&
      openssl x509 -req -in "$folder/server.csr" -CA "$tls_ca" -CAkey "$tls_ca_dir/ca-key.pem" \
        -set_serial "0x$(openssl rand -hex 16)" \
        -days 825 -extfile <(printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
        "$san") -out "$folder/server-cert.pem" >>"$folder/openssl.log" 2>&1
  ) || { cat "$folder/openssl.log" >&2; die "making the server certificate in $folder failed"; }
  rm -f "$folder/server.csr"
  chmod 644 "$folder/server-cert.pem"
  echo "$san" >"$folder/server-cert.hosts"
}

# tls_server_opts FOLDER: sets the array tls_opts to the server options that serve FOLDER's certificate and refuse
# every TCP connection without TLS (the administrator over the Unix socket is not affected).
tls_server_opts() {
  tls_opts=(--ssl-ca="$tls_ca" --ssl-cert="$1/server-cert.pem" --ssl-key="$1/server-key.pem"
    --require-secure-transport=ON)
}
