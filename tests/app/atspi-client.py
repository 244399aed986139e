#!/usr/bin/python3
"""A minimal assistive-technology client over AT-SPI.

  atspi-client.py PID            prints "role<TAB>name" for every object of
                                 the application run by process PID
  atspi-client.py PID NAME       does the default action of the object called
                                 NAME (a screen reader's "press")
  atspi-client.py PID --focused  prints "role<TAB>name" of the object that
                                 has the keyboard focus
  atspi-client.py PID --listen S prints "role<TAB>name" of each object of the
                                 application that takes the focus in the next
                                 S seconds, and of the window it is in, as a
                                 screen reader hears them (popups included,
                                 which the application's tree leaves out)

Exits 2 while the application has not shown up on the accessibility bus, and
3 when NAME is not found, so the caller can wait and retry.
"""
import sys

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def listen(pid, seconds):
    from gi.repository import GLib

    def heard(event):
        source = event.source
        if not event.detail1 or source is None or source.get_process_id() != pid:
            return
        window = source
        while window.parent is not None and window.parent.getRoleName() != "application":
            window = window.parent
        print("%s\t%s" % (window.getRoleName(), window.name.replace("\n", " ")), flush=True)
        print("%s\t%s" % (source.getRoleName(), source.name.replace("\n", " ")), flush=True)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    return 0


def main():
    pid = int(sys.argv[1])
    if len(sys.argv) > 3 and sys.argv[2] == "--listen":
        return listen(pid, float(sys.argv[3]))
    app = application(pid)
    if app is None:
        return 2
    if len(sys.argv) > 2 and sys.argv[2] == "--focused":
        # The innermost one: a window reports the focus of its children too.
        focused = [n for n in walk(app) if n.getState().contains(pyatspi.STATE_FOCUSED)]
        if not focused:
            return 3
        print("%s\t%s" % (focused[-1].getRoleName(), focused[-1].name))
        return 0
    if len(sys.argv) > 2:
        for node in walk(app):
            if node.name == sys.argv[2]:
                node.queryAction().doAction(0)
                return 0
        return 3
    for node in walk(app):
        name = node.name.replace("\n", " ")
        print("%s\t%s" % (node.getRoleName(), name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
