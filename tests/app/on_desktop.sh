#!/bin/sh
# Runs a test on a virtual 1366x768 X display with a window manager that frames the windows and keeps
# a task bar's room free at the bottom, as on a small laptop's desktop.
# Usage: on_desktop.sh OPENBOX_RC COMMAND [ARGUMENTS...]
set -eu
rc=$(realpath "$1") # openbox reads it after changing folder
shift
exec xvfb-run -a -s "-screen 0 1366x768x24" sh -c '
  rc=$1; shift
  openbox --config-file "$rc" >/dev/null 2>&1 &
  wm=$!
  i=0
  # Up once it frames windows and has published the work area.
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= "; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "on_desktop.sh: the window manager did not start" >&2; kill $wm; exit 1; }
    sleep 0.1
  done
  status=0
  env QT_QPA_PLATFORM=xcb "$@" || status=$?
  kill $wm 2>/dev/null || true
  exit $status
' on_desktop "$rc" "$@"
