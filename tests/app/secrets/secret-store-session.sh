#!/usr/bin/env bash
# Runs the secret store's tests (tests/app/secrets/SecretStoreTest.cpp) in the desktop session each needs, made
# here and gone with the run; nothing of the user's own session is reached:
#   keyring   a private session bus with GNOME Keyring's Secret Service, its login keyring made and unlocked with a
#             known password, all of it under the work folder's home
#   no-store  a private session bus on which nothing provides the Secret Service
#   no-bus    no session bus at all
# Usage: secret-store-session.sh <test binary> <keyring|no-store|no-bus> <work folder>
set -euo pipefail
binary=$1
mode=$2
work=$3

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/home" "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
# Without a display no library starts a session bus of its own for the X display (dbus-launch's autolaunch).
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

case $mode in
  keyring)
    # The bus ends when the tests end, and the keyring daemon with it.
    exec dbus-run-session -- bash -c '
      set -euo pipefail
      eval "$(printf %s known-password | gnome-keyring-daemon --unlock --components=secrets)"
      export GNOME_KEYRING_CONTROL
      QINGLI_SECRET_STORE=keyring exec "$1" --gtest_filter="SecretStoreKeyringTest.*"' bash "$binary"
    ;;
  no-store)
    # A session bus with no services to start: asking for the Secret Service finds nobody.
    bus_config="$(dirname "${BASH_SOURCE[0]}")/../../support/private-session-bus.conf"
    QINGLI_SECRET_STORE=none exec dbus-run-session --config-file="$bus_config" -- \
      "$binary" --gtest_filter="SecretStoreFallbackTest.*"
    ;;
  no-bus)
    # An address where no bus listens: the library fails at once instead of looking for another.
    DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus QINGLI_SECRET_STORE=none exec "$binary" \
      --gtest_filter="SecretStoreFallbackTest.*"
    ;;
  *)
    echo "secret-store-session.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
