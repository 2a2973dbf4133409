# Helpers shared by the end-to-end scripts (sourced, so not a test of its
# own): the editor in a tmux server of the script's own, its screen read
# back as text and as colours, keys sent to it, and waits with a deadline.
#
#   source "$(dirname "$0")/lib.bash"; e2e_init "$1" NAME
#
# Rows and columns are counted from 1, as the editor counts them.

export LC_ALL=C.UTF-8  # character-wise substrings of the captured screen

e2e_init() {
  bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"  # the editor runs elsewhere
  e2e_name="$2"
  e2e_tmp="$(mktemp -d)"
  work="$e2e_tmp/work"  # the editor's directory; its own scripts lie beside it
  mkdir "$work"
  e2e_runs=0
  e2e_err=""
  sock="brim-e2e-$e2e_name-$$-0"
  current_scenario="start"
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  e2e_remove "$e2e_tmp"
}

# e2e_remove DIR: editors the killed server hung up on may still be writing
# their recovery files there for a moment.
e2e_remove() {
  for _ in $(seq 1 40); do
    rm -rf "$1" 2>/dev/null && return 0
    sleep 0.25
  done
  rm -rf "$1"
}

# scenario NAME: failures from here on name it.
scenario() { current_scenario="$1"; }

# screen [OPTION...]: the pane as text; options go to capture-pane (-e for
# the colours, -S -100 for the lines scrolled off as well).
screen() { tmux -L "$sock" capture-pane -p -t e2e "$@" 2>/dev/null || true; }
# fail MESSAGE: the scenario, the message, the screen and, when the editor's
# stderr goes to a file, that file.
fail() {
  echo "FAIL [$e2e_name: $current_scenario]: $*"
  echo "--- screen:"
  screen
  if [ -n "$e2e_err" ]; then
    echo "--- stderr:"
    cat "$e2e_err" 2>/dev/null || true
  fi
  exit 1
}
row() { screen | sed -n "${1}p"; }
# keys KEY...: tmux key names (C-k, Enter, Escape, Up, NPage, C-Home ...).
keys() { tmux -L "$sock" send-keys -t e2e "$@"; }
# send_text TEXT: the characters as they are.
send_text() { tmux -L "$sock" send-keys -t e2e -l "$1"; }
# paste_file [-p] PATH: the file's bytes pasted into the terminal at once,
# with -p in bracketed paste where the editor asked for it.
paste_file() {
  local bracket=""
  if [ "$1" = "-p" ]; then bracket="-p"; shift; fi
  tmux -L "$sock" load-buffer -b e2e "$1"
  tmux -L "$sock" paste-buffer -d -b e2e $bracket -t e2e
}
# pane_info FORMAT: a tmux format about the pane ('#{alternate_on}',
# '#{cursor_flag}', '#{cursor_y} #{cursor_x}' ...).
pane_info() { tmux -L "$sock" display -p -t e2e "$1"; }
# kill_pane: the terminal closed under the editor.
kill_pane() { tmux -L "$sock" kill-pane -t e2e; }
# resize COLS ROWS: the terminal made this size.
resize() { tmux -L "$sock" resize-window -t e2e -x "$1" -y "$2"; }

# e2e_session [-rows N] [-cols N] [-in DIR] COMMAND: a fresh tmux server of
# its own running the shell command COMMAND in a terminal of N rows (25)
# and N columns (80) in DIR ($work).
e2e_session() {
  local rows=25 cols=80 dir="$work"
  while :; do
    case "${1:-}" in
      -rows) rows="$2"; shift 2 ;;
      -cols) cols="$2"; shift 2 ;;
      -in) dir="$2"; shift 2 ;;
      *) break ;;
    esac
  done
  tmux -L "$sock" kill-server 2>/dev/null || true
  e2e_runs=$((e2e_runs + 1))
  sock="brim-e2e-$e2e_name-$$-$e2e_runs"
  tmux -L "$sock" -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" -c "$dir" "$1"
  tmux -L "$sock" set-option -t e2e status off >/dev/null
  tmux -L "$sock" set-option -t e2e window-size manual >/dev/null
}

# sh_quoted WORD: WORD quoted for sh.
sh_quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# start [OPTION...] [--] ARG...: a fresh editor ($bin) on these arguments in
# its own tmux server (see e2e_session), its banner waited out, editor_pid
# its own process. The pane shows EXIT=status when it has ended. Options:
#   -rows N, -cols N, -in DIR   as for e2e_session
#   -env 'WORD...'    env(1) words for the editor alone (HOME=..., -u TERM)
#   -prefix 'CMDS;'   shell commands before the editor, in its shell (ulimit)
#   -after 'CMDS'     shell commands once it has ended and EXIT= is shown
#   -err FILE         its stderr to FILE (emptied first), shown by fail
#   -banner           back as soon as the banner shows, not after it
#   -nowait           back at once: no banner wait, no editor_pid
# The terminal is xterm-256color in a UTF-8 locale unless -env says other.
start() {
  local -a session=()
  local envwords="" prefix="" after="" err="" wait=out
  while :; do
    case "${1:-}" in
      -rows | -cols | -in) session+=("$1" "$2"); shift 2 ;;
      -env) envwords="$2"; shift 2 ;;
      -prefix) prefix="$2"; shift 2 ;;
      -after) after="$2"; shift 2 ;;
      -err) err="$2"; shift 2 ;;
      -banner) wait=shown; shift ;;
      -nowait) wait=none; shift ;;
      --) shift; break ;;
      *) break ;;
    esac
  done
  local script="$e2e_tmp/start$((e2e_runs + 1)).sh" a cmd
  cmd="$(sh_quoted "$bin")"
  for a in "$@"; do cmd+=" $(sh_quoted "$a")"; done
  [ -n "$envwords" ] && cmd="env $envwords $cmd"
  e2e_err="$err"
  if [ -n "$err" ]; then
    : >"$err"
    cmd+=" 2>$(sh_quoted "$err")"
  fi
  printf '%s\n' "$prefix" "$cmd" 'echo EXIT=$?' "$after" 'sleep 60' >"$script"
  e2e_session "${session[@]}" "env TERM=xterm-256color LANG=C.UTF-8 sh $(sh_quoted "$script")"
  editor_pid=""
  [ "$wait" = none ] && return 0
  wait_row 5 "Brimlock v1.0" 5 || fail "no banner"
  find_editor_pid
  [ "$wait" = shown ] && return 0
  wait_until -s 8 banner_gone || fail "banner still shown"
}
banner_gone() { ! screen | grep -q "Brimlock v1.0"; }
# find_editor_pid: editor_pid is the process the pane's shell started (this
# pane's own: other scripts may run the same binary meanwhile).
find_editor_pid() {
  local shell_pid
  shell_pid="$(pane_info '#{pane_pid}')"
  editor_pid="$(pgrep -P "$shell_pid" | head -1 || true)"
  [ -n "$editor_pid" ] || fail "editor process not found"
}

# wait_until [-s SECONDS] COMMAND...: until the command succeeds, tried
# every tenth of a second for SECONDS (5 unless given).
wait_until() {
  local seconds=5
  if [ "${1:-}" = "-s" ]; then seconds="$2"; shift 2; fi
  local _
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# until_true TRIES COMMAND...: run the (builtin) command until it succeeds,
# at most TRIES times and without pausing, to catch a moment that passes.
until_true() {
  local tries="$1"
  shift
  local i
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
  done
  return 1
}

row_has() { [[ "$(row "$1")" == *"$2"* ]]; }
row_lacks() { [[ "$(row "$1")" != *"$2"* ]]; }
# row_is ROW TEXT: row ROW reads exactly TEXT, trailing blanks and the
# line-end mark in column 80 aside.
row_is() {
  local r
  r="$(row "$1")"
  r="${r:0:79}"
  r="${r%"${r##*[! ]}"}"
  [ "$r" = "$2" ]
}
# cell_is ROW COL CHARACTER: that cell shows CHARACTER.
cell_is() { local r; r="$(row "$1")"; [ "${r:$(($2 - 1)):1}" = "$3" ]; }
# not COMMAND...: the command fails (for the waits).
not() { ! "$@"; }
screen_is() { [ "$(screen)" = "$1" ]; }
screen_has() { screen | grep -qF -- "$1"; }
cursor_at() { [ "$(pane_info '#{cursor_y} #{cursor_x}')" = "$(($1 - 1)) $(($2 - 1))" ]; }
# same_bytes PATH BYTES: the file holds exactly these bytes (printf %b).
same_bytes() { [ -f "$1" ] && cmp -s "$1" <(printf '%b' "$2"); }
# same_file PATH PATH: both files hold the same bytes.
same_file() { [ -f "$1" ] && [ -f "$2" ] && cmp -s "$1" "$2"; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# wait_row ROW TEXT [SECONDS]: until row ROW holds TEXT (5 s unless given).
wait_row() { wait_until -s "${3:-5}" row_has "$1" "$2"; }
# wait_row_is ROW TEXT: until row_is.
wait_row_is() { wait_until row_is "$1" "$2"; }
# wait_not_row ROW TEXT: until row ROW no longer holds TEXT.
wait_not_row() { wait_until row_lacks "$1" "$2"; }
# wait_screen TEXT: until the screen shows TEXT anywhere.
wait_screen() { wait_until screen_has "$1"; }
# wait_cursor ROW COL: until the terminal cursor stands there.
wait_cursor() { wait_until cursor_at "$1" "$2"; }
# wait_file PATH BYTES: until the file holds exactly these bytes (printf %b).
wait_file() { wait_until same_bytes "$1" "$2"; }
# wait_same_file PATH PATH: until both hold the same bytes.
wait_same_file() { wait_until same_file "$1" "$2"; }
# wait_gone PID: until the process has ended.
wait_gone() { wait_until gone "$1"; }
# wait_still: until two captures a fifth of a second apart agree.
wait_still() {
  local a b
  a="$(screen)"
  for _ in $(seq 1 50); do
    sleep 0.2
    b="$(screen)"
    [ "$a" = "$b" ] && return 0
    a="$b"
  done
  return 1
}
# file_bytes PATH: the file in od's character form, for failure messages.
file_bytes() { od -An -c "$1" 2>/dev/null | tr -s ' ' | tr -d '\n' || echo "(no file)"; }
exit_shown() { screen | grep -q "EXIT="; }
# wait_exit [STATUS]: until the editor has ended with this status (0).
wait_exit() {
  wait_until exit_shown || true
  screen | grep -qE "EXIT=${1:-0}([^0-9]|\$)" || fail "editor did not end with status ${1:-0}"
}

# style ROW COL: the colours of one cell as "foreground/background" in SGR
# numbers (30-37 and 90-97 foreground, 40-47 and 100-107 background, 39 and
# 49 the defaults), "+r" appended for reverse video. tmux writes only the
# changes from cell to cell, so the capture is read from the top.
style() {
  local target_row="$1" target_col="$2"
  local fg=39 bg=49 rev="" r=0 line
  while IFS= read -r line; do
    r=$((r + 1))
    local col=0 i=0 n=${#line}
    while [ "$i" -lt "$n" ]; do
      local c="${line:i:1}"
      if [ "$c" = $'\e' ] && [ "${line:i+1:1}" = "[" ]; then
        local rest="${line:i+2}"
        local params="${rest%%m*}"
        i=$((i + 3 + ${#params}))
        local IFS=';'
        local -a p=($params)
        unset IFS
        [ ${#p[@]} -eq 0 ] && p=(0)
        local k=0
        while [ "$k" -lt ${#p[@]} ]; do
          local v="${p[k]:-0}"
          case "$v" in
            0) fg=39; bg=49; rev="" ;;
            7) rev="+r" ;;
            27) rev="" ;;
            3[0-79]|9[0-7]) fg="$v" ;;
            4[0-79]|10[0-7]) bg="$v" ;;
            38|48)
              # 256-colour and direct forms: kept whole.
              if [ "${p[k+1]:-}" = 5 ]; then
                [ "$v" = 38 ] && fg="5;${p[k+2]}" || bg="5;${p[k+2]}"
                k=$((k + 2))
              elif [ "${p[k+1]:-}" = 2 ]; then
                [ "$v" = 38 ] && fg="2;${p[k+2]};${p[k+3]};${p[k+4]}" || bg="2;${p[k+2]};${p[k+3]};${p[k+4]}"
                k=$((k + 4))
              fi
              ;;
          esac
          k=$((k + 1))
        done
        continue
      fi
      col=$((col + 1))
      if [ "$r" -eq "$target_row" ] && [ "$col" -eq "$target_col" ]; then
        echo "$fg/$bg$rev"
        return 0
      fi
      i=$((i + 1))
    done
    # Cells behind the last character of a row keep the current colours.
    if [ "$r" -eq "$target_row" ]; then
      echo "$fg/$bg$rev"
      return 0
    fi
  done < <(screen -e)
  echo "none"
}
# wait_style ROW COL STYLE: until that cell shows those colours.
wait_style() { wait_until -s 3 style_is "$1" "$2" "$3"; }
style_is() { [ "$(style "$1" "$2")" = "$3" ]; }

# cells ROW FROM TO STYLE: every cell of the row from column FROM to TO
# shows STYLE; the first that does not is named.
cells() {
  local c
  for c in $(seq "$2" "$3"); do
    [ "$(style "$1" "$c")" = "$4" ] || { echo "row $1 column $c is $(style "$1" "$c"), not $4"; return 1; }
  done
}
# backgrounds ROW FROM TO BG: the background alone (tmux drops the
# foreground of blanks).
backgrounds() {
  local c
  for c in $(seq "$2" "$3"); do
    [ "$(style "$1" "$c" | cut -d/ -f2)" = "$4" ] || { echo "row $1 column $c is $(style "$1" "$c")"; return 1; }
  done
}
cells_quiet() { cells "$@" >/dev/null; }
# wait_cells ROW FROM TO STYLE: until cells agree (3 s); the cell that
# still differs is named.
wait_cells() { wait_until -s 3 cells_quiet "$@" || cells "$@"; }

# The editor's colours on a colour screen, as style reports them.
NORMAL_STYLE="93/40"        # text: yellow on black
BLOCK_STYLE="93/44"         # marked block: yellow on blue
ACTIVE_STATUS_STYLE="97/46" # status line of the current window
STATUS_STYLE="30/46"        # status line of another window
