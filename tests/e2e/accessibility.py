"""The window through AT-SPI, as a screen reader meets it.

Reads the tree of the running program, checks what is said for every field, label, button and
the window, types a case into the fields through the editable-text interface, presses Calcola
through its action and reads the results, raises an error box, reads it and closes it through its
OK button, and ends the program through ESCI's action. Prints every fault and exits with 1 if
there was one. Usage: /usr/bin/python3 accessibility.py PROGRAM_TITLE
"""

import sys
import time

import pyatspi
from gi.repository import GLib

# What a screen reader says for each field. The label tied to it bears the same name, in place of
# its caption's signs ("a="): Orca speaks a labelled field by its label's name.
FIELDS = [
    "Funzione, da 1 a 5",
    "Esponente n, solo per la funzione 5",
    "Estremo inferiore a",
    "Estremo superiore b",
    "Numero dei passi N",
    "Risultato, formula chiusa",
    "Risultato, formula aperta",
    "Valore interpolato",
]
FUNCTIONS_IN_WORDS = (
    "1, radice quadrata di 4 meno x al quadrato; 2, seno di x diviso x; 3, esponenziale di meno x "
    "al quadrato; 4, arcotangente di x diviso logaritmo naturale di 2 più x al quadrato; 5, x "
    "elevato alla n")
BUTTONS = ["ESCI", "Calcola"]
CHOICE, EXPONENT, LOWER, UPPER, STEPS, CLOSED, OPEN, INTERPOLATED = FIELDS
RESULTS = [CLOSED, OPEN, INTERPOLATED]

faults = []


def fail(case, message):
    print("FAIL [%s]: %s" % (case, message), file=sys.stderr)
    faults.append(case)


def expect_eq(case, want, got):
    if want != got:
        fail(case, "want %r, got %r" % (want, got))


def wait_for(predicate, seconds=10.0):
    """The predicate's first true value within the time, or None."""
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value or None
        time.sleep(0.1)


def fresh(accessible):
    # The bridge announces changes, but this client listens to no event: it asks again.
    accessible.clearCache()
    return accessible


def states(accessible):
    return fresh(accessible).getState()


def children(accessible, role=None):
    found = []
    for child in fresh(accessible):
        try:
            if child is not None and (role is None or child.getRole() == role):
                found.append(child)
        except GLib.GError:
            pass  # a window that closed while the list was read
    return found


def related(accessible, relation):
    names = []
    for each in accessible.getRelationSet():
        if each.getRelationType() == relation:
            names += [each.getTarget(i).name for i in range(each.getNTargets())]
    return names


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def application(title):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == title and children(app, pyatspi.ROLE_FRAME):
                return app
        return None
    return wait_for(find, 30)


def check_the_window(frame):
    expect_eq("window: name", "INTEGRALE", frame.name)
    by_name = {}
    for child in frame:
        by_name.setdefault((child.getRole(), child.name), child)
    fields = {}
    for name in FIELDS:
        field = by_name.get((pyatspi.ROLE_TEXT, name))
        label = by_name.get((pyatspi.ROLE_LABEL, name))
        if field is None or label is None:
            fail(name, "no field and no label of this name")
            continue
        fields[name] = field
        if not states(field).contains(pyatspi.STATE_EDITABLE):
            fail(name, "not editable")
        expect_eq(name + ": labelled by", [name],
                  related(field, pyatspi.RELATION_LABELLED_BY))
        expect_eq(name + ": label for", [name], related(label, pyatspi.RELATION_LABEL_FOR))
        expect_eq(name + ": description",
                  FUNCTIONS_IN_WORDS if name == CHOICE else "", field.description)
    buttons = {}
    for caption in BUTTONS:
        buttons[caption] = by_name.get((pyatspi.ROLE_PUSH_BUTTON, caption))
        if buttons[caption] is None:
            fail(caption, "no button of this name")
    return fields, buttons


def check_a_calculation(fields, buttons):
    typed = {CHOICE: "3", LOWER: "-1", UPPER: "1", STEPS: "10"}
    for name, text in typed.items():
        fields[name].queryEditableText().setTextContents(text)
        expect_eq(name + ": typed", text, text_of(fields[name]))
    press(buttons["Calcola"])
    got = wait_for(lambda: all(text_of(fields[name]) for name in RESULTS)
                   and [text_of(fields[name]) for name in RESULTS])
    expect_eq("calculation: results",
              ["1.48873667952733", "1.49610650499966", "1.49364989650889"], got)
    expect_eq("calculation: exponent field emptied", "", text_of(fields[EXPONENT]))


def check_the_error_box(app, frame, fields, buttons):
    title = app.name
    results = [text_of(fields[name]) for name in RESULTS]
    fields[LOWER].queryEditableText().setTextContents("")
    press(buttons["Calcola"])
    box = wait_for(lambda: (children(app, pyatspi.ROLE_ALERT) or [None])[0])
    if box is None:
        fail("error box", "no alert appeared")
        return
    text = "'' is not a valid floating point value."
    expect_eq("error box: name", title, box.name)
    # The text once, in the label: Orca would speak a description with it a second time.
    expect_eq("error box: description", "", box.description)
    expect_eq("error box: its label", [text],
              [label.name for label in children(box, pyatspi.ROLE_LABEL)])
    if not states(box).contains(pyatspi.STATE_MODAL):
        fail("error box", "not modal")
    if states(frame).contains(pyatspi.STATE_SENSITIVE):
        fail("error box", "the window behind it is sensitive")
    # A press of Calcola now must not start a calculation, nor a second box.
    fields[LOWER].queryEditableText().setTextContents("0")
    press(buttons["Calcola"])
    time.sleep(0.5)
    expect_eq("error box: boxes after pressing Calcola behind it", 1,
              len(children(app, pyatspi.ROLE_ALERT)))
    expect_eq("error box: results after pressing Calcola behind it", results,
              [text_of(fields[name]) for name in RESULTS])
    ok = pyatspi.findAllDescendants(box, lambda each: each.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    expect_eq("error box: buttons", ["OK"], [button.name for button in ok])
    if ok:
        press(ok[0])
    if not wait_for(lambda: not children(app, pyatspi.ROLE_ALERT)):
        fail("error box", "still open after OK")
    if not wait_for(lambda: states(frame).contains(pyatspi.STATE_SENSITIVE)):
        fail("error box", "the window is not sensitive again after it")


def main():
    app = application(sys.argv[1])
    if app is None:
        fail("start", "no application %r with a frame on the accessibility bus" % sys.argv[1])
        return 1
    frame = children(app, pyatspi.ROLE_FRAME)[0]
    fields, buttons = check_the_window(frame)
    if len(fields) == len(FIELDS) and None not in buttons.values():
        check_a_calculation(fields, buttons)
        check_the_error_box(app, frame, fields, buttons)
        press(buttons["ESCI"])
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
