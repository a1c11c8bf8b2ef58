# Sourced by the tools that run xboard headless. start_xvfb LOG starts Xvfb
# on a free display number and sets $display and $xvfb_pid; the caller kills
# $xvfb_pid when it ends. The server picks the number itself (-displayfd),
# so tools started together never share one server.
start_xvfb() {
  local number_file="$1.display"
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$number_file" 2>"$1" &
  xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  [ -s "$number_file" ] || { echo "Xvfb did not start (see $1)" >&2; exit 2; }
  display=":$(head -n 1 "$number_file")"
}
