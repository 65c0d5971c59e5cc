#pragma once

namespace dravin {

class Defaults;
class LoginItem;

// Once per installation the application starts at login: the first launch
// switches the login item on (unless it already is) and notes
// "dravin.loginItem.defaulted" first, so that a learner who switches it off
// keeps it off. A failure is logged and otherwise ignored.
void enableLoginItemByDefault(Defaults& defaults, LoginItem& item);

}  // namespace dravin
