#!/usr/bin/python3
"""A minimal assistive-technology client over AT-SPI.

  atspi-client.py PID            prints "role<TAB>name" for every object of
                                 the application run by process PID
  atspi-client.py PID NAME       does the default action of the object called
                                 NAME (a screen reader's "press")
  atspi-client.py PID --focused  prints "role<TAB>name" of the object that
                                 has the keyboard focus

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


def main():
    pid = int(sys.argv[1])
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
