#!/usr/bin/python3
"""A WebKitGTK window for the capture road's tests (Debian's WebKit2 4.1).

One window titled as asked showing a page with one paragraph, a word of it
selected the way a double click leaves it: the page's selection is set and
no element of the page takes the focus. Prints "ready" once the word is
selected. Options:
  --title T, --text T (the paragraph), --select WORD, --name NAME
Commands on standard input: "quit".
"""
import argparse
import html
import json
import sys

import gi
from gi.repository import GLib  # noqa: E402

_name = sys.argv[sys.argv.index("--name") + 1] if "--name" in sys.argv[:-1] else "WebTarget"
GLib.set_prgname(_name)
GLib.set_application_name(_name)

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gtk, WebKit2  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--title", default="Web Target")
parser.add_argument("--text", default="")
parser.add_argument("--select", default="")
parser.add_argument("--name", default="WebTarget")
args = parser.parse_args()

window = Gtk.Window(title=args.title)
window.set_default_size(700, 400)
view = WebKit2.WebView()
window.add(view)
window.connect("destroy", Gtk.main_quit)

page = "<!DOCTYPE html><html><head><title>%s</title></head><body><p id='p'>%s</p></body></html>" % (
    html.escape(args.title),
    html.escape(args.text),
)

select = """
(function () {
  const word = %s;
  const node = document.getElementById('p').firstChild;
  const at = node.data.indexOf(word);
  if (at < 0) return false;
  if (document.activeElement) document.activeElement.blur();
  const range = document.createRange();
  range.setStart(node, at);
  range.setEnd(node, at + word.length);
  const selection = window.getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  return true;
})();
""" % json.dumps(args.select)


def selected(source, result):
    try:
        view.run_javascript_finish(result)
    except GLib.Error as error:
        print("script failed: " + error.message, file=sys.stderr, flush=True)
    print("ready", flush=True)


def loaded(_view, event):
    if event == WebKit2.LoadEvent.FINISHED:
        # A moment for the page's tree to reach the accessibility bus.
        GLib.timeout_add(300, lambda: view.run_javascript(select, None, selected) and False)


def on_command(channel, _condition):
    line = channel.readline()
    if not line or line.strip() == "quit":
        Gtk.main_quit()
        return False
    return True


view.connect("load-changed", loaded)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_command)
view.load_html(page, "http://localhost/")
window.show_all()
Gtk.main()
