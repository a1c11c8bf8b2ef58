#!/usr/bin/env bash
# Plays a match between zorax and another engine under Debian's xboard front
# end, headless (a private Xvfb display, -noGUI), colours alternating, and
# prints zorax's wins, draws and losses and every protocol error, illegal
# move and time loss that the front end logged. Zorax searches with one core
# ("cores 1"); a match takes two cores.
#
# Usage: match.sh [-g games] [-t base] [-i increment] [-m moves] [-p] [-z zorax]
#                 [-o dir] OPPONENT
#   OPPONENT: an XBoard engine command (e.g. "/usr/games/fairymax") or
#             "uci:<command>" for a UCI engine run through polyglot
#             (e.g. "uci:/usr/games/stockfish").
#   -g games (default 20), -t base time as xboard's -tc (default 0:10),
#   -i increment in seconds (default 0.1), -m moves per period (xboard's
#   -mps: "-m 40 -t 1" is 40 moves in one minute, then again; no increment),
#   -p both engines ponder (xboard's -ponder; default: nobody ponders),
#   -z zorax binary (default build/release/programs/zorax), -o a directory
#   that keeps the PGN and the debug log (default: a temporary one, kept when
#   something went wrong).
# match.sh -a DIR: only reports on the files a finished match left in DIR.
# Installs xboard, xvfb and polyglot from Debian when they are missing. Runs on
# demand, never in the tests. Exit status 0 when zorax made no protocol error,
# illegal move or time loss, 1 otherwise, 2 when the match could not run.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
games=20
base=0:10
increment=0.1
engine="$root/build/release/programs/zorax"
keep=""
analyse=""
moves=""
ponder=-xponder
while getopts "g:t:i:m:pz:o:a:" option; do
  case $option in
    g) games=$OPTARG ;;
    t) base=$OPTARG ;;
    i) increment=$OPTARG ;;
    m) moves=$OPTARG ;;
    p) ponder=-ponder ;;
    z) engine=$OPTARG ;;
    o) keep=$OPTARG ;;
    a) analyse=$OPTARG ;;
    *) sed -n '2,24p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
# The time control as xboard takes it and as the report names it.
if [ -n "$moves" ]; then
  clock=(-mps "$moves")
  control="$moves moves in $base"
else
  clock=(-inc "$increment")
  control="$base + $increment s"
fi
pondering=""
[ "$ponder" = -ponder ] && pondering=", pondering"

# The score and the faults in the files of a match.
report_match() {
  # The final score is given for the first engine, zorax: wins-losses-draws.
  score=$(grep -o 'final score [0-9]*-[0-9]*-[0-9]*' "$work/xboard.out" | tail -1 | awk '{print $3}')
  if [ -z "$score" ]; then
    echo "the match did not finish; xboard said:" >&2
    tail -20 "$work/xboard.out" >&2
    return
  fi
  IFS=- read -r wins losses draws <<<"$score"
  echo "zorax vs $1, $games games at $control$pondering: wins $wins, draws $draws, losses $losses"

  # What went wrong, by the front end's own words in its PGN comments and log.
  faults=0
  report() {  # label, lines
    local count
    count=$(printf '%s' "$2" | grep -c . || true)
    echo "$1: $count"
    [ "$count" -eq 0 ] || printf '%s\n' "$2" | sed 's/^/  /'
    faults=$((faults + count))
  }
  # Zorax is "first" in the log. In the PGN each game's result comment names
  # the winner's colour ("Black wins on time", "White makes an illegal move"),
  # so the games in which zorax lost that way are found by its colour.
  per_game=$(awk '
    /^\[White "/ { white = $0 }
    /^\[Black "/ { black = $0 }
    /^\[Result "/ { game++ }
    /\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*)/ {
      comment = $0; sub(/.*\{/, "", comment); sub(/\}.*/, "", comment)
      zorax_white = (white ~ /[Zz]orax/); zorax_black = (black ~ /[Zz]orax/)
      loser = ""
      if (comment ~ /^White wins/ || $0 ~ /\} *1-0/) loser = "black"
      if (comment ~ /^Black wins/ || $0 ~ /\} *0-1/) loser = "white"
      zorax_lost = (loser == "white" && zorax_white) || (loser == "black" && zorax_black)
      if (zorax_lost) print "game " game ": " comment
    }' "$work/games.pgn")
  time_losses=$(printf '%s\n' "$per_game" | grep -i 'time' || true)
  illegal=$(printf '%s\n' "$per_game" | grep -i 'illegal' || true)
  illegal+=$(grep -n -i 'illegal move' "$debug" | grep '<first\|>first' || true)
  errors=$(grep -n '<first : Error\|<first : Illegal\|first.*crashed\|first.*exited\|first.*terminated' "$debug" |
    grep -v 'command is not supported' || true)
  # Commands of the front end that this build does not carry out yet: listed,
  # one line per command word, but not counted as faults.
  unsupported=$(grep '<first : Error (command is not supported)' "$debug" |
    sed 's/.*supported): //' | awk '{print $1}' | sort | uniq -c || true)
  report "time losses by zorax" "$time_losses"
  report "illegal moves by or to zorax" "$illegal"
  report "protocol errors and crashes of zorax" "$errors"
  if [ -n "$unsupported" ]; then
    echo "commands answered \"command is not supported\" (not counted):"
    printf '%s\n' "$unsupported" | sed 's/^ */  /'
  fi
  echo "results:"
  grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\|\*\)$' "$work/games.pgn" | sort | uniq -c | sed 's/^ */  /'
  status=$((faults > 0 ? 1 : 0))
}
if [ -n "$analyse" ]; then
  work=$analyse
  debug="$work/xboard.debug"
  status=2
  report_match "${1:-the opponent}"
  exit $status
fi
[ $# -eq 1 ] || { sed -n '2,24p' "$0" >&2; exit 2; }
opponent=$1
engine=$(realpath "$engine")
[ -x "$engine" ] || { echo "no engine at $engine (build it first)" >&2; exit 2; }

need=()
[ -x /usr/games/xboard ] || need+=(xboard)
command -v Xvfb >/dev/null || need+=(xvfb)
case $opponent in uci:*) [ -x /usr/games/polyglot ] || need+=(polyglot) ;; esac
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}" >&2
  apt-get install -y "${need[@]}" >&2 || { echo "could not install ${need[*]}" >&2; exit 2; }
fi
case $opponent in
  uci:*) opponent_command="/usr/games/polyglot -noini -ec ${opponent#uci:}" ;;
  *) opponent_command=$opponent ;;
esac

work=$(mktemp -d /tmp/zorax_match_XXXXXX)
xvfb_pid=""
status=2
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -n "$keep" ]; then
    mkdir -p "$keep" && cp "$work"/games.pgn "$work"/xboard.debug "$work"/xboard.out "$keep"/ 2>/dev/null || true
  fi
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "files kept in $work" >&2; fi
}
trap cleanup EXIT

# Xvfb on a free display number.
source "$root/tools/headless/xvfb.sh"
start_xvfb "$work/xvfb.log"

# Each engine runs in a directory of its own, as front ends start engines.
mkdir -p "$work/zorax" "$work/opponent"
cp "$engine" "$work/zorax/zorax"
debug="$work/xboard.debug"
(cd "$work" && DISPLAY=$display /usr/games/xboard -noGUI -xexit "$ponder" -autoCallFlag true \
  -saveSettingsOnExit false -soundProgram "" -egtFormats "" \
  -fcp "$work/zorax/zorax" -fd "$work/zorax" -scp "$opponent_command" -sd "$work/opponent" \
  -mg "$games" -tc "$base" "${clock[@]}" -matchPause 500 -smpCores 1 \
  -sgf "$work/games.pgn" -pgnExtendedInfo true -debug -nameOfDebugFile "$debug" \
  >"$work/xboard.out" 2>&1) || true

report_match "$opponent"
exit $status
