#!/usr/bin/env bash
# What a person hears from the real window through Orca: a private D-Bus session
# (dbus-run-session, which the test's command line puts around this script), the accessibility
# bus, speech-dispatcher with its dummy output module (no sound device: it plays into ALSA's null
# device), Orca with its debug log, which holds each text it speaks (SPEECH OUTPUT), and the
# program driven from the keyboard alone: once around the window, the README's case, Calcola, an
# error box and its OK. Usage (under xvfb-run and dbus-run-session): screen_reader.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

readonly ORCA_LOG="$E2E_WORK/orca.log"
# Generous: Orca and the program answer late on a loaded machine, and every wait ends as soon as
# its condition holds.
readonly WAIT_TENTHS=300

# speech-dispatcher on the socket where Orca's client looks for it, reading only this test's
# configuration.
start_speech_dispatcher() {
  local config="$E2E_WORK/speechd"
  mkdir -p "$config"
  cat >"$config/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
  speech-dispatcher --run-single --timeout 0 --config-dir "$config" --log-dir "$E2E_WORK" \
    >"$E2E_WORK/speechd.out" 2>&1 &
  E2E_PIDS+=("$!")
  until_true "$WAIT_TENTHS" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" || {
    cat "$E2E_WORK/speechd.out" >&2
    abort setup "speech-dispatcher did not start"
  }
}

no_other_orca() {
  ! pgrep -u "$(id -u)" -x orca >/dev/null
}

# find_orca TERMINAL: sets ORCA_PID to the Orca that runs in script's terminal.
find_orca() {
  ORCA_PID=$(pgrep -P "$1" -x orca)
}

orca_gone() {
  ! kill -0 "$ORCA_PID" 2>/dev/null
}

# Orca with preferences of its own, its debug log written through a terminal (script), where
# Python writes each line at once rather than in blocks. Orca starts only when no other Orca of
# this user runs: one that a test before this one stopped may still be ending.
ORCA_PID=""
start_orca() {
  until_true "$WAIT_TENTHS" no_other_orca ||
    abort setup "another Orca of this user is running, and Orca would not start beside it"
  mkdir -p "$E2E_WORK/orca"
  script --quiet --flush --return --command \
    "exec orca --user-prefs '$E2E_WORK/orca' --debug-file /dev/tty" "$ORCA_LOG" \
    </dev/null >/dev/null 2>&1 &
  local terminal=$!
  E2E_PIDS+=("$terminal")
  until_true "$WAIT_TENTHS" find_orca "$terminal" || abort setup "Orca did not start"
  if ! until_true "$WAIT_TENTHS" grep -qs "SPEECH OUTPUT: 'Screen reader on.'" "$ORCA_LOG"; then
    tail -n 40 "$ORCA_LOG" >&2
    abort setup "Orca did not start speaking"
  fi
  grep -q "SPEECH: Using speech server factory: speechdispatcherfactory" "$ORCA_LOG" ||
    abort setup "Orca speaks without speech-dispatcher"
}

# Orca is stopped and waited for before the rest, so that no Orca of this test outlives it.
stop_orca() {
  if [ -n "$ORCA_PID" ]; then
    kill "$ORCA_PID" 2>/dev/null || true
    until_true "$WAIT_TENTHS" orca_gone || kill -KILL "$ORCA_PID" 2>/dev/null || true
  fi
  e2e_cleanup
}
trap stop_orca EXIT

# The texts Orca has spoken since line FROM of its log, one a line, without the names of the
# keys it echoes ("tab ", "space ").
spoken_since() {
  tail -n "+$(($1 + 1))" "$ORCA_LOG" | tr -d '\r' |
    sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)'[[{].*$/\1/p" | grep -v ' $' || true
}

log_lines() {
  wc -l <"$ORCA_LOG"
}

# spoken_in_order FROM TEXT...: whether the texts were spoken since line FROM, in that order
# (others may come between them).
spoken_in_order() {
  local -a want=("$@")
  local next=1 line
  while IFS= read -r line; do
    if [ "$next" -lt "${#want[@]}" ] && [ "$line" = "${want[$next]}" ]; then
      next=$((next + 1))
    fi
  done < <(spoken_since "$1")
  [ "$next" -eq "${#want[@]}" ]
}

# hear CASE KEYS TEXT...: presses the keys (xdotool's names, one argument) and expects Orca to
# speak the texts, in that order, before anything else is done; a failure shows what was spoken.
# STEP_START is the log's line before the keys, for checks of the step's whole speech; without
# keys, the speech since the STEP_START that the caller set. After a failure the later steps wait
# briefly, so that a window or an Orca that says nothing fails the test in seconds, step by step.
HEAR_TENTHS=$WAIT_TENTHS
hear() {
  local case=$1 keys=$2
  shift 2
  if [ -n "$keys" ]; then
    STEP_START=$(log_lines)
    # shellcheck disable=SC2086 # one key name a word
    xdotool key --clearmodifiers $keys
  fi
  if ! until_true "$HEAR_TENTHS" spoken_in_order "$STEP_START" "$@"; then
    HEAR_TENTHS=20
    fail "$case" "want spoken, in order: $(printf "'%s' " "$@")"
    note "spoken:"
    spoken_since "$STEP_START" | sed 's/^/  /' >&2
  fi
}

# type_text TEXT: types into the focused field (Orca echoes each character).
type_text() {
  xdotool type --clearmodifiers --delay 20 -- "$1"
}

readonly FUNCTIONS_IN_WORDS="1, radice quadrata di 4 meno x al quadrato; 2, seno di x diviso x; 3,\
 esponenziale di meno x al quadrato; 4, arcotangente di x diviso logaritmo naturale di 2 più x al\
 quadrato; 5, x elevato alla n."
readonly RESULTS="Formula chiusa 1.48873667952733; formula aperta 1.49610650499966; valore\
 interpolato 1.49364989650889."
readonly ERROR_TEXT="'' is not a valid floating point value."

# Orca, speech-dispatcher and the settings they read keep their files in the test's own folders,
# never in the user's.
export XDG_CONFIG_HOME="$E2E_WORK/config" XDG_CACHE_HOME="$E2E_WORK/cache" \
  XDG_DATA_HOME="$E2E_WORK/data"
start_window_manager
start_accessibility_bus
start_speech_dispatcher
start_orca
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
STEP_START=$(log_lines)
start_app "$1"
hear "the window" "" "INTEGRALE frame." "Risultato, formula chiusa text."

# Once around, in tab order: each field by its words, never by its caption's signs.
hear "tab: ESCI" Tab "ESCI push button."
hear "tab: Calcola" Tab "Calcola push button."
hear "tab: a" Tab "Estremo inferiore a text."
hear "tab: b" Tab "Estremo superiore b text."
hear "tab: N" Tab "Numero dei passi N text."
hear "tab: open rule" Tab "Risultato, formula aperta text."
hear "tab: interpolated" Tab "Valore interpolato text."
hear "tab: function" Tab "Funzione, da 1 a 5 text." "$FUNCTIONS_IN_WORDS"
hear "tab: exponent" Tab "Esponente n, solo per la funzione 5 text."
hear "tab: closed rule" Tab "Risultato, formula chiusa text."

# The README's case, typed, then Calcola pressed from the keyboard.
hear "to a" "Tab Tab Tab" "Estremo inferiore a text."
type_text -1
hear "to b" Tab "Estremo superiore b text."
type_text 1
hear "to N" Tab "Numero dei passi N text."
type_text 10
hear "to the function" "Tab Tab Tab" "Funzione, da 1 a 5 text."
type_text 3
hear "to Calcola" "Tab Tab Tab Tab" "Calcola push button."
hear "Calcola: the results" space "$RESULTS"
# The focus stayed on Calcola: the next field after it is a.
hear "after Calcola, tab: a" Tab "Estremo inferiore a text."

# a emptied: an error box, its text spoken once; after OK the window and Calcola again.
xdotool key --clearmodifiers ctrl+a BackSpace
hear "back to Calcola" shift+Tab "Calcola push button."
hear "error box" space "alert integrale." "$ERROR_TEXT" "OK push button."
expect_eq "error box: times its text was spoken" 1 \
  "$(spoken_since "$STEP_START" | grep -cxF -- "$ERROR_TEXT" || true)"
if spoken_since "$STEP_START" | grep -q '^Formula chiusa'; then
  fail "error box" "results were spoken for a failed calculation"
fi
hear "after OK" Return "INTEGRALE frame." "Calcola push button."

hear "to ESCI" shift+Tab "ESCI push button."
xdotool key --clearmodifiers space
wait_exit 20
expect_eq "exit code after ESCI" 0 "$EXIT_CODE"

finish
