# Sourced by the scripts that run programs on a virtual X display.
#   start_xvfb 800x500   starts Xvfb on a free display number and exports DISPLAY (Qt then draws on it for real)
#   stop_xvfb            stops it again (call it from the script's EXIT trap)
#   start_xvfb_for_app 800x500   start_xvfb, and at exit stop the program whose pid the script keeps in $app, then
#                                Xvfb

xvfb_pid=""

start_xvfb() {
  local displayfile
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$displayfile" ] && break; sleep 0.05; done
  [ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; rm -f "$displayfile"; return 1; }
  export DISPLAY=":$(cat "$displayfile")"
  rm -f "$displayfile"
  # The display is named once it listens; a program is only started once a client has been served.
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  unset QT_QPA_PLATFORM
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=""
}

app=""

stop_app_and_xvfb() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  stop_xvfb
}

start_xvfb_for_app() {
  trap stop_app_and_xvfb EXIT
  start_xvfb "$1"
}
