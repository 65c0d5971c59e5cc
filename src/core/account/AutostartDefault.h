#pragma once

namespace dravin {

class Defaults;
class Autostart;

// Once per installation the application starts at login: the first launch
// switches the autostart entry on (unless it already is) and notes
// "dravin.loginItem.defaulted" first, so that a learner who switches it off
// keeps it off. A failure is logged and otherwise ignored.
void enableAutostartByDefault(Defaults& defaults, Autostart& item);

}  // namespace dravin
