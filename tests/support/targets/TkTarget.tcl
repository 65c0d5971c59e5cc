# A small Tk window for the capture road's tests, run by Debian's wish. Tk
# sets no _NET_WM_PID on its windows, and it shows no accessibility tree.
# One window titled as asked with a text widget holding a text. Prints
# "ready" once shown. Options:
#   --title T, --text T
#   --keys FILE   every key press is appended to FILE, one per line
#   --pty         the process holds a pseudo-terminal's master side, as a
#                 terminal emulator does
# Commands on standard input: "quit".
set title "Tk Target"
set text ""
set keys ""
set pty ""
foreach {option value} $argv {
  switch -- $option {
    --title { set title $value }
    --text { set text $value }
    --keys { set keys [open $value a] ; fconfigure $keys -buffering line }
    --pty { if {$value eq "yes"} { set pty [open /dev/ptmx {RDWR NOCTTY}] } }
  }
}

wm title . $title
text .view -width 60 -height 12 -exportselection 0
.view insert end $text
pack .view -fill both -expand 1

bind .view <KeyPress> {
  if {$keys ne ""} {
    if {%s & 4} { puts $keys "ctrl+%K" } else { puts $keys "%K" }
  }
}

proc command {} {
  if {[gets stdin line] < 0 || [string trim $line] eq "quit"} { exit 0 }
}
fileevent stdin readable command

tkwait visibility .view
focus -force .view
puts ready
flush stdout
