#!/usr/bin/python3
"""A small GTK3 application for the capture road's tests.

One window titled as asked with a text view holding a text, part of it
selected. Prints "ready" once shown. Options:
  --title T, --text T, --select WORD, --name NAME
  --terminal      the text view calls itself a terminal on the accessibility
                  bus; Ctrl+C copies nothing (as a terminal's interrupt)
  --no-copy       Ctrl+C copies nothing, the role stays a text view
  --no-primary    the selection is not offered as PRIMARY
  --keys FILE     every key press is appended to FILE, one per line
  --pty           the process holds a pseudo-terminal, as a terminal emulator
                  does, under no terminal's name and with no terminal role
  --crowd N       N labels stand before the text view in the window's tree
Started with NO_AT_BRIDGE=1 it shows no accessibility tree at all.
"""
import argparse
import os
import sys

import gi
from gi.repository import GLib  # noqa: E402

# Named before GTK starts: the accessibility bus learns the name when the
# application registers.
_name = sys.argv[sys.argv.index("--name") + 1] if "--name" in sys.argv[:-1] else "GtkTarget"
GLib.set_prgname(_name)
GLib.set_application_name(_name)

gi.require_version("Gtk", "3.0")
gi.require_version("Atk", "1.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Atk, Gdk, Gtk  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--title", default="GTK Target")
parser.add_argument("--text", default="")
parser.add_argument("--select", default="")
parser.add_argument("--name", default="GtkTarget")
parser.add_argument("--terminal", action="store_true")
parser.add_argument("--no-copy", action="store_true")
parser.add_argument("--no-primary", action="store_true")
parser.add_argument("--keys", default="")
parser.add_argument("--pty", action="store_true")
parser.add_argument("--crowd", type=int, default=0)
args = parser.parse_args()

# Held open for the life of the window, as a terminal holds its programs'.
pty = os.openpty() if args.pty else None


window = Gtk.Window(title=args.title)
window.set_default_size(600, 400)
view = Gtk.TextView()
view.set_wrap_mode(Gtk.WrapMode.WORD)
buffer = view.get_buffer()
buffer.set_text(args.text)
if args.crowd:
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    labels = Gtk.Grid()
    for i in range(args.crowd):
        labels.attach(Gtk.Label(label="."), i % 100, i // 100, 1, 1)
    box.pack_start(labels, False, False, 0)
    box.pack_start(view, True, True, 0)
    window.add(box)
else:
    window.add(view)
if args.terminal:
    view.get_accessible().set_role(Atk.Role.TERMINAL)

keys = open(args.keys, "a", buffering=1) if args.keys else None


def on_key(_widget, event):
    name = Gdk.keyval_name(event.keyval) or str(event.keyval)
    ctrl = bool(event.state & Gdk.ModifierType.CONTROL_MASK)
    if keys:
        keys.write(("ctrl+" if ctrl else "") + name + "\n")
    if ctrl and name.lower() == "c" and (args.terminal or args.no_copy):
        return True
    return False


window.connect("key-press-event", on_key)
window.connect("destroy", Gtk.main_quit)


def select():
    if args.no_primary:
        # The view offers its selection as PRIMARY once realized.
        buffer.remove_selection_clipboard(view.get_clipboard(Gdk.SELECTION_PRIMARY))
    text = args.text
    if args.select and args.select in text:
        start = len(text[: text.index(args.select)])
        buffer.select_range(buffer.get_iter_at_offset(start), buffer.get_iter_at_offset(start + len(args.select)))
    view.grab_focus()
    print("ready", flush=True)
    return False


window.show_all()
GLib.idle_add(select)
Gtk.main()
