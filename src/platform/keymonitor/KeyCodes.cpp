/*
 * Translates between X keysyms and the stored key numbering through one table that both directions
 * scan from the front. fromKeysym turns a symbol into a number plus the flags the key carries by
 * itself, keysym goes back, and keysymName builds on keysym to get a name. charactersOf stands
 * apart: it works out the text from the keysym's value alone. There is no mutable state, and a key
 * outside the table comes back as nullopt.
 */
#include "platform/keymonitor/KeyCodes.h"

#include <array>

#include "platform/keymonitor/KeyEvent.h"

// X11 headers last: their macros (None, Bool, Status) break Qt's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace dravin::KeyCodes {

namespace {

struct Entry {
  quint32 keysym;
  quint16 code;
  quint32 flags;
};

constexpr quint32 kFn = Modifier::Function;
constexpr quint32 kPad = Modifier::NumericPad;

// Each code and each keysym appears once, so the first match is the only one and the two lookups
// undo each other. A second row with the same code would stay hidden from keysym(). Rows run in
// order of code, though the scans don't rely on it; the arrow keys carry two flags.
constexpr std::array kKeys = {
    Entry{XK_a, 0, 0},           Entry{XK_s, 1, 0},           Entry{XK_d, 2, 0},
    Entry{XK_f, 3, 0},           Entry{XK_h, 4, 0},           Entry{XK_g, 5, 0},
    Entry{XK_z, 6, 0},           Entry{XK_x, 7, 0},           Entry{XK_c, 8, 0},
    Entry{XK_v, 9, 0},           Entry{XK_b, 11, 0},          Entry{XK_q, 12, 0},
    Entry{XK_w, 13, 0},          Entry{XK_e, 14, 0},          Entry{XK_r, 15, 0},
    Entry{XK_y, 16, 0},          Entry{XK_t, 17, 0},          Entry{XK_1, 18, 0},
    Entry{XK_2, 19, 0},          Entry{XK_3, 20, 0},          Entry{XK_4, 21, 0},
    Entry{XK_6, 22, 0},          Entry{XK_5, 23, 0},          Entry{XK_equal, 24, 0},
    Entry{XK_9, 25, 0},          Entry{XK_7, 26, 0},          Entry{XK_minus, 27, 0},
    Entry{XK_8, 28, 0},          Entry{XK_0, 29, 0},          Entry{XK_bracketright, 30, 0},
    Entry{XK_o, 31, 0},          Entry{XK_u, 32, 0},          Entry{XK_bracketleft, 33, 0},
    Entry{XK_i, 34, 0},          Entry{XK_p, 35, 0},          Entry{XK_Return, 36, 0},
    Entry{XK_l, 37, 0},          Entry{XK_j, 38, 0},          Entry{XK_apostrophe, 39, 0},
    Entry{XK_k, 40, 0},          Entry{XK_semicolon, 41, 0},  Entry{XK_backslash, 42, 0},
    Entry{XK_comma, 43, 0},      Entry{XK_slash, 44, 0},      Entry{XK_n, 45, 0},
    Entry{XK_m, 46, 0},          Entry{XK_period, 47, 0},     Entry{XK_Tab, 48, 0},
    Entry{XK_space, 49, 0},      Entry{XK_grave, 50, 0},      Entry{XK_BackSpace, 51, 0},
    Entry{XK_Escape, 53, 0},     Entry{XK_KP_Decimal, 65, kPad}, Entry{XK_KP_Multiply, 67, kPad},
    Entry{XK_KP_Add, 69, kPad},  Entry{XK_KP_Divide, 75, kPad}, Entry{XK_KP_Enter, 76, kPad},
    Entry{XK_KP_Subtract, 78, kPad}, Entry{XK_KP_Equal, 81, kPad}, Entry{XK_KP_0, 82, kPad},
    Entry{XK_KP_1, 83, kPad},    Entry{XK_KP_2, 84, kPad},    Entry{XK_KP_3, 85, kPad},
    Entry{XK_KP_4, 86, kPad},    Entry{XK_KP_5, 87, kPad},    Entry{XK_KP_6, 88, kPad},
    Entry{XK_KP_7, 89, kPad},    Entry{XK_KP_8, 91, kPad},    Entry{XK_KP_9, 92, kPad},
    Entry{XK_F5, 96, kFn},       Entry{XK_F6, 97, kFn},       Entry{XK_F7, 98, kFn},
    Entry{XK_F3, 99, kFn},       Entry{XK_F8, 100, kFn},      Entry{XK_F9, 101, kFn},
    Entry{XK_F11, 103, kFn},     Entry{XK_F13, 105, kFn},     Entry{XK_F14, 107, kFn},
    Entry{XK_F10, 109, kFn},     Entry{XK_F12, 111, kFn},     Entry{XK_F15, 113, kFn},
    Entry{XK_Insert, 114, kFn | Modifier::Help}, Entry{XK_Home, 115, kFn}, Entry{XK_Prior, 116, kFn},
    Entry{XK_Delete, 117, kFn},  Entry{XK_F4, 118, kFn},      Entry{XK_End, 119, kFn},
    Entry{XK_F2, 120, kFn},      Entry{XK_Next, 121, kFn},    Entry{XK_F1, 122, kFn},
    Entry{XK_Left, 123, kFn | kPad}, Entry{XK_Right, 124, kFn | kPad}, Entry{XK_Down, 125, kFn | kPad},
    Entry{XK_Up, 126, kFn | kPad},
};

}  // namespace

std::optional<Key> fromKeysym(quint32 keysym) {
  // Upper-case letters name the same key as their lower-case form.
  if (keysym >= XK_A && keysym <= XK_Z) keysym += XK_a - XK_A;
  for (const Entry& e : kKeys) {
    // XK_C (0x43) has become 0x63, XK_c, by now and gives code 8 with no flags.
    if (e.keysym == keysym) return Key{e.code, e.flags};
  }
  return std::nullopt;
}

std::optional<quint32> keysym(quint16 code) {
  for (const Entry& e : kKeys) {
    if (e.code == code) return e.keysym;
  }
  return std::nullopt;
}

std::optional<QString> keysymName(quint16 code) {
  const std::optional<quint32> sym = keysym(code);
  if (!sym) return std::nullopt;
  // The string belongs to Xlib and must not be freed; fromLatin1 makes the copy that is returned.
  const char* name = XKeysymToString(static_cast<KeySym>(*sym));
  if (name == nullptr) return std::nullopt;
  return QString::fromLatin1(name);
}

QString charactersOf(quint32 keysym) {
  // Latin-1 keysyms equal their character codes, so XK_c (0x63) gives "c"; the gap from 0x7f to
  // 0x9f holds control codes and gives no text.
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return QString(QChar(keysym));
  // Unicode keysyms carry their code point.
  if ((keysym & 0xff000000u) == 0x01000000u) {
    // Dropping the top byte leaves the code point: 0x010020ac gives U+20AC, the euro sign.
    // fromUcs4 also handles points above U+FFFF, which need two QChars.
    const char32_t point = keysym & 0x00ffffffu;
    return QString::fromUcs4(&point, 1);
  }
  return {};
}

}  // namespace dravin::KeyCodes
