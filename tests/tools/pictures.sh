#!/usr/bin/env bash
# The pictures of integrale-cli --grafico: each is rendered by rsvg-convert, which refuses a
# document that is not well-formed, and the rendering must show more than a blank page. Its own
# geometry must keep every text inside the picture, every data point out of the legend and the
# slope labels apart; and the rendering's outermost pixels must be background, which a text cut
# at the edge would not leave.
# Usage: pictures.sh INTEGRALE_CLI
source "$(dirname "$0")/../e2e/lib.sh"
cli=$1
work=$E2E_WORK
geometry=$(dirname "$0")/svg_geometry.py

# picture NAME WANT_STATUS ARGUMENTS...: draws, renders and checks one picture.
picture() {
  local name=$1 want=$2
  shift 2
  local code=0
  "$cli" "$@" --grafico "$work/$name.svg" >"$work/$name.out" 2>"$work/$name.err" || code=$?
  expect_eq "$name: status" "$want" "$code"
  if [ ! -s "$work/$name.svg" ]; then
    fail "$name" "no picture written"
    return 0
  fi
  if ! rsvg-convert -o "$work/$name.png" "$work/$name.svg" 2>"$work/$name.rsvg"; then
    fail "$name" "rsvg-convert refuses it: $(cat "$work/$name.rsvg")"
    return 0
  fi
  local width height
  read -r width height < <(identify -format '%w %h\n' "$work/$name.png")
  expect_eq "$name: width" "900" "$width"
  [ "$height" -ge 560 ] || fail "$name" "only $height pixels high"
  local faults
  faults=$(/usr/bin/python3 "$geometry" "$work/$name.svg") || fail "$name" "geometry: $faults"
  local edge
  for edge in "2x${height}+0+0" "2x${height}+$((width - 2))+0" "${width}x2+0+0" \
    "${width}x2+0+$((height - 2))"; do
    expect_eq "$name: edge $edge is background" "1" \
      "$(convert "$work/$name.png" -crop "$edge" +repage -format '%[fx:minima.intensity]' info:)"
  done
  local colours
  colours=$(identify -format '%k' "$work/$name.png")
  [ "$colours" -gt 20 ] || fail "$name" "the rendering is blank ($colours colours)"
}

# contains NAME TEXT: the document holds the text.
contains() {
  grep -F -- "$2" "$work/$1.svg" >/dev/null || fail "$1" "the picture lacks '$2'"
}

picture gauss 0 -f 3 -a -1 -b 1 -N 10
contains gauss "INTEGRALE(Formula chiusa)= 1.48873667952733"
contains gauss "Valore interpolato = 1.49364989650889"
contains gauss "<polygon"

# The nodes from their index are drawn as the walk's: the picture holds the results it used.
picture gauss_exact_nodes 0 -f 3 -a -1 -b 1 -N 10 --nodi esatti
contains gauss_exact_nodes "<polygon"
contains gauss_exact_nodes "$(head -n 1 "$work/gauss_exact_nodes.out")"
picture gauss_exact_table 0 -f 3 -a -1 -b 1 -N 10 --tabella 3 --nodi esatti

picture sinc_fails 1 -f 2 -a -1 -b 1 -N 2
contains sinc_fails "Errore: Invalid floating point operation."
contains sinc_fails "nodo che fallisce: x = 0"
contains sinc_fails "<circle"
# The failing node's swatch has the shape and colours of its marker.
expect_eq "sinc_fails: marker and swatch" "2" \
  "$(grep -c '<circle [^>]*fill="#d00000" stroke="#ffffff"' "$work/sinc_fails.svg")"

# The marker stands on the axis at the failing node's abscissa (svg_geometry.py checks it): 0
# off the middle of [-3, 1], an interior node of the closed rule; 3, the end b of the root.
picture sinc_fails_off_centre 1 -f 2 -a -3 -b 1 -N 4
contains sinc_fails_off_centre "nodo che fallisce: x = 0"
picture root_fails_at_b 1 -f 1 -a 0.5 -b 3 -N 4
contains root_fails_at_b "nodo che fallisce: x = 3"

# The cases where pictures hid data or cut texts: the peak of e^(-x^2) and the README's quarter
# circle under the legend, long tick labels at the right edge and on the left.
picture readme_example 0 -f 1 -a 0 -b 2 -N 4
picture narrow_interval 0 -f 5 -n 3 -a 1 -b 1.0000000001 -N 4
picture wide_interval 0 -f 3 -a 0 -b 1E10 -N 8
picture tiny_values 0 -f 5 -n 3 -a 1E-10 -b 1.0000000001E-10 -N 4

# The sum f(a) + f(b) overflows: the calculation fails at no node, and the picture marks none.
picture sum_overflows 1 -f 5 -n -2 -a -1.1E-2466 -b 1.1E-2466 -N 1
contains sum_overflows "Errore: Floating point overflow."
grep -F "nodo che fallisce" "$work/sum_overflows.svg" >/dev/null &&
  fail sum_overflows "a failing node is marked"

picture many_steps 0 -f 5 -n 3 -a 0 -b 2 -N 1000
contains many_steps "N = 1000: solo la curva"
grep -F "<polygon" "$work/many_steps.svg" >/dev/null && fail many_steps "shapes drawn for N = 1000"

picture backwards_and_negative 0 -f 4 -a 3 -b -2 -N -3
picture point_interval 0 -f 1 -a 1 -b 1 -N 5
picture outside_root 1 -f 1 -a 0 -b 3 -N 4
picture zero_steps 1 -f 3 -a 0 -b 1 -N 0

picture table_exact 0 -f 1 -a 0 -b 2 -N 4 --tabella 8
contains table_exact "T chiusa (errore vero)"
contains table_exact "pendenza 2"
contains table_exact "pendenza 4"

# atan(x)/ln(2 + x^2) has no closed form, but its true value is known all the same.
picture table_atan_log 0 -f 4 -a 0 -b 3 -N 4 --tabella 6
contains table_atan_log "S interpolato (errore vero)"

# 1/x across 0 has no true value: its errors are estimated.
picture table_estimated 0 -f 5 -n -1 -a -1 -b 2 -N 4 --tabella 6
contains table_estimated "S interpolato (errore stimato)"

picture table_failing 0 -f 2 -a 0 -b 1 -N 4 --tabella 3
contains table_failing "nessun errore da disegnare"

# Simpson's rule integrates x^3 exactly: its zeros are marked, not dropped, and break its line.
picture table_zeros 0 -f 5 -n 3 -a 0 -b 2 -N 1 --tabella 6
expect_eq "table_zeros: zero marks" "7" "$(grep -c 'class="dati zero"' "$work/table_zeros.svg")"
contains table_zeros "errore esattamente 0"
# x^1: every rule is exact, and the three zeros of each N stand side by side, each shape in the
# legend.
picture table_all_zeros 0 -f 5 -n 1 -a 0 -b 1 -N 1 --tabella 3
expect_eq "table_all_zeros: zero marks" "12" "$(grep -c 'class="dati zero"' "$work/table_all_zeros.svg")"
for rule in "T chiusa" "M aperta" "S interpolato"; do
  contains table_all_zeros "$rule: errore esattamente 0"
done

# Both ends of the x axis are labelled (svg_geometry.py checks every picture for it).
picture ends_round 0 -f 3 -a 0.5 -b 1 -N 4
contains ends_round ">1</text>"
picture ends_not_round 0 -f 3 -a 0.1 -b 0.7 -N 4
contains ends_not_round ">0.7</text>"

# A long expression keeps a legible title and legend, shortened with "…"; the document's
# description keeps it whole. Lengths of about 80, 400 and 2000 characters.
for count in 6 30 150; do
  for term in "sin(x)*cos(x)+" "sin(x)+x+1.5+"; do
    expression=$(printf "%${count}s" "" | sed "s/ /$term/g")x
    name="long_${count}_${#term}"
    picture "$name" 0 -e "$expression" -a 0 -b 1 -N 4
    contains "$name" "<desc>f(x) = $expression</desc>"
    [ "$count" -eq 6 ] || contains "$name" "…"
    picture "${name}_table" 0 -e "$expression" -a 0 -b 1 -N 4 --tabella 2
    contains "${name}_table" "<title>Convergenza: $expression da a = 0 a b = 1</title>"
  done
done

# Both guides from nearby points end together: their labels must stand apart.
picture table_guides 0 -f 3 -a 0 -b 1 -N 1 --tabella 12
picture table_divergent 0 -f 5 -n -1 -a -1 -b 2 -N 1 --tabella 6
contains table_divergent "(divergente)"
contains table_divergent "integrale diverge"
contains table_divergent "S interpolato (errore stimato)"

# A text that is not a number leaves nothing to draw, and a file that cannot be written is an
# error of its own.
code=0
"$cli" -f 3 -a zz -b 1 --grafico "$work/none.svg" 2>/dev/null || code=$?
expect_eq "input error: status" "1" "$code"
[ ! -e "$work/none.svg" ] || fail "input error" "a picture was written"
code=0
err=$("$cli" -f 3 -a 0 -b 1 --grafico "$work/no/such/folder.svg" 2>&1 >/dev/null) || code=$?
expect_eq "unwritable: status" "1" "$code"
expect_eq "unwritable: message" \
  "integrale-cli: impossibile scrivere «$work/no/such/folder.svg»: la cartella non esiste" "$err"

finish
