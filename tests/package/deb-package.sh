#!/usr/bin/env bash
# The Debian package: CPack builds it from the build folder; unpacked with `dpkg -x` into a clean folder it holds
# exactly the program and the operators' console, its .desktop file, its icon at every size and the community's CA certificate, and every
# library the program links resolves (ldd) and comes from a package the package depends on.
# Usage: deb-package.sh <build folder> <work folder>.
set -euo pipefail
build=$1
work=$2
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work/out"
# The package carries the CA the build trusts: the checkout's private one, made here when no server made it yet.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
die() { fail "$*"; }
source "$repo/scripts/lib/tls.sh"
tls_make_ca
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
shopt -s nullglob
debs=("$work"/out/qingli_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]:-none}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names of the Depends field, without versions or alternatives' bars.
depends_names=" $(echo "$depends" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g; s/:.*//' | tr '\n' ' ') "
[[ $depends_names == *" fonts-wqy-microhei "* ]] || fail "the package does not depend on the Chinese glyphs' font"
# ldd does not see them: the program opens libcurl at its first download and the MariaDB client library at its first
# connection.
[[ $depends_names == *" libcurl4 "* ]] || fail "the package does not depend on libcurl4, which the program opens"
[[ $depends_names == *" libmariadb3 "* ]] || fail "the package does not depend on libmariadb3, which the program opens"
# QtKeychain opens libsecret when it first reaches the secret store.
[[ $depends_names == *" libsecret-1-0 "* ]] || fail "the package does not depend on libsecret-1-0, which QtKeychain opens"

root="$work/root"
mkdir "$root"
dpkg -x "$deb" "$root"

expected=(usr/bin/qingli usr/bin/qingli-admin usr/share/applications/qingli.desktop usr/share/qingli/community-ca.pem)
for size in 16 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/qingli.png"); done
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "the package holds other files than expected:
$(diff <(echo "$wanted") <(echo "$actual") || true)"
[ -x "$root/usr/bin/qingli" ] || fail "usr/bin/qingli is not executable"
[ -x "$root/usr/bin/qingli-admin" ] || fail "usr/bin/qingli-admin is not executable"
# The console runs from the package: its help needs no server.
"$root/usr/bin/qingli-admin" --help | grep -q '^usage: qingli-admin' || fail "qingli-admin --help does not run"
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/qingli.png"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] || fail "$icon is not a ${size}x${size} PNG"
done
openssl x509 -noout -in "$root/usr/share/qingli/community-ca.pem" || fail "the package's CA file is no certificate"
desktop="$root/usr/share/applications/qingli.desktop"
grep -qx 'Exec=qingli' "$desktop" || fail "the .desktop file does not start qingli"
grep -qx 'Icon=qingli' "$desktop" || fail "the .desktop file does not name the icon qingli"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "invalid .desktop file"; fi

# Every library resolves, and each one the programs name themselves belongs to a package named in Depends (their
# own dependencies bring the rest).
for program in "$root/usr/bin/qingli" "$root/usr/bin/qingli-admin"; do
  echo "$(basename "$program"):"
  libraries=$(ldd "$program")
  if grep -q 'not found' <<<"$libraries"; then fail "unresolved libraries of $program:
$(grep 'not found' <<<"$libraries")"; fi
  needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
  [ -n "$needed" ] || fail "$program names no libraries"
  for library in $needed; do
    # "name => path (address)", or "path (address)" for the dynamic loader.
    path=$(awk -v name="$library" '($1 == name && $2 == "=>") { print $3; exit }
                                   ($1 ~ ("/" name "$")) { print $1; exit }' <<<"$libraries")
    [ -n "$path" ] || fail "ldd does not resolve $library"
    owner=""
    # dpkg records a file under the path its package ships it at; with a merged /usr that may be the other one.
    for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr${path}"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1) && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || fail "no Debian package holds $path"
    [[ $depends_names == *" $owner "* ]] || fail "$library comes from $owner, which the package does not depend on"
    echo "  $library: $owner"
  done
done
echo "ok: the package lays out the program, the console, the .desktop file and icons, and depends on what they link"
