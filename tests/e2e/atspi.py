#!/usr/bin/python3
"""Finding and driving a program's elements through the desktop's accessibility bus (AT-SPI), as a screen reader
does: by role and name, never by pixels.

As a module: find(), wait_for(), press(), cells() ... for the scenario scripts. As a command, for the shell scripts
(tests/e2e/lib.sh): `atspi.py centre APP ROLE NAME` prints the centre of the first showing element of that role and
name on the screen ("x y"), `atspi.py press APP ROLE NAME` runs its press action, `atspi.py focused APP` prints
the role and box on the screen of the focused element in each of its windows ("text x y width height", a line
each), `atspi.py listen SECONDS KIND...`
prints the events of those kinds for that long, one line each ("kind<TAB>role<TAB>name<TAB>detail", the detail of a
text change being its text), `atspi.py tree APP` prints the tree. APP is the program's name; ROLE is AT-SPI's role
name ("push button", "table cell", "label", ...). Exit 1 when there is no such element.

Runs with Debian's python3 and python3-pyatspi, on the bus DBUS_SESSION_BUS_ADDRESS names.
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def application(name, seconds=20):
    """The running application of that name on the bus, waiting for it to appear."""
    def found():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        return None
    return wait_for(found, seconds, f"the application {name} on the accessibility bus")


class Events:
    """The events of the given kinds ("object:state-changed:focused", "object:text-changed", ...) that the programs
    send while it listens, as (kind, role, name, detail) tuples; they arrive while wait_for waits."""

    def __init__(self, *kinds):
        self.heard = []
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self._hear, kind)

    def _hear(self, event):
        try:
            heard = (event.type, event.source.getRoleName(), event.source.name, event.any_data)
        except Exception:  # its source went meanwhile
            heard = (event.type, None, None, event.any_data)
        self.heard.append(heard)
        if self.echo:
            print(*(str(part) for part in heard), sep="\t", flush=True)

    echo = False

    def saw(self, kind, role, name=None):
        return any(k.startswith(kind) and r == role and (name is None or n == name) for k, r, n, _ in self.heard)


def wait_for(probe, seconds, what):
    """Calls probe until it answers something true, for `seconds` at most; fails naming `what`. Events that arrive
    meanwhile are handed to their listeners."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        try:
            answer = probe()
        except Exception:  # an element that went while it was read: ask again
            answer = None
        if answer:
            return answer
        if time.monotonic() > deadline:
            fail(f"waited {seconds} s for {what}")
        time.sleep(0.1)


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def showing(accessible):
    states = accessible.getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def gone(accessible):
    """Whether the element no longer shows (or no longer exists)."""
    try:
        return not showing(accessible)
    except Exception:
        return True


def descendants(root):
    """The tree under root, depth first, in the order the program gives its children."""
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_all(root, role, name=None, only_showing=True):
    return [a for a in descendants(root)
            if a.getRoleName() == role and (name is None or a.name == name) and (not only_showing or showing(a))]


def find(root, role, name=None, seconds=10):
    """The first showing element of that role (and name), waiting for it."""
    label = f"a {role}" + (f" named {name}" if name is not None else "")
    return wait_for(lambda: next(iter(find_all(root, role, name)), None), seconds, label)


def window(app, role, name=None, seconds=10):
    """A showing top-level window of the application ("frame", "alert", "dialog", "window")."""
    def found():
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.getRoleName() == role and (name is None or child.name == name) \
                    and showing(child):
                return child
        return None
    return wait_for(found, seconds, f"a {role} window" + (f" named {name}" if name else ""))


def act(accessible, action):
    """Runs the named action ("Press", "ShowMenu", "activate") of the element."""
    actions = accessible.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail(f"{accessible.getRoleName()} '{accessible.name}' has no action {action} (it has {names})")
    actions.doAction(names.index(action))


def press(accessible):
    act(accessible, "Press")


def set_text(accessible, text):
    accessible.queryEditableText().setTextContents(text)


def text_of(accessible):
    content = accessible.queryText()
    return content.getText(0, content.characterCount)


def centre(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def rows(table):
    """A table's rows as lists of cell texts, read cell by cell through its table interface."""
    grid = table.queryTable()
    return [[grid.getAccessibleAt(row, column).name for column in range(grid.nColumns)]
            for row in range(grid.nRows)]


def headers(table):
    grid = table.queryTable()
    return [grid.getColumnDescription(column) for column in range(grid.nColumns)]


def tree(root, depth=0):
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        mark = "" if showing(child) else " (hidden)"
        print("  " * depth + f"{child.getRoleName()} '{child.name}'{mark}")
        tree(child, depth + 1)


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "tree":
        tree(application(arguments[1]))
        return 0
    if len(arguments) == 2 and arguments[0] == "focused":
        app = application(arguments[1])
        for window in (app.getChildAtIndex(i) for i in range(app.childCount)):
            for focused in (a for a in descendants(window) if a.getState().contains(pyatspi.STATE_FOCUSED)):
                box = focused.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print(focused.getRoleName().replace(" ", "_"), box.x, box.y, box.width, box.height)
        return 0
    if len(arguments) >= 3 and arguments[0] == "listen":
        events = Events(*arguments[2:])
        events.echo = True
        deadline = time.monotonic() + float(arguments[1])
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.02)
        return 0
    if len(arguments) == 4 and arguments[0] in ("centre", "press"):
        command, app_name, role, name = arguments
        element = find(application(app_name), role, name)
        if command == "centre":
            print(*centre(element))
        else:
            press(element)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
