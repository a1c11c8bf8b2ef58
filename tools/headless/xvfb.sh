# Sourced by the tools that run xboard headless. start_xvfb LOG starts Xvfb
# on a free display number and sets $display and $xvfb_pid; the caller kills
# $xvfb_pid when it ends.
start_xvfb() {
  display=""
  local n
  for n in $(seq 150 250); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display" >&2; exit 2; }
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$1" 2>&1 &
  xvfb_pid=$!
  sleep 1
}
