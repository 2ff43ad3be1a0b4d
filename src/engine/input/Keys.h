#pragma once
// Keys by name. Scene data and the input configuration name keys as text ("A", "Space",
// "Mouse 0"); code can use the enum. The mouse buttons are keys too, so a field that holds a
// key can hold "Mouse 0" and be tested like any other key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FieldTraits.h"

namespace engine::input {

// X(enumerator, "Canonical Name")
#define SANDBOX_INPUT_KEYS(X)                                                                      \
  X(A, "A") X(B, "B") X(C, "C") X(D, "D") X(E, "E") X(F, "F") X(G, "G") X(H, "H") X(I, "I")        \
  X(J, "J") X(K, "K") X(L, "L") X(M, "M") X(N, "N") X(O, "O") X(P, "P") X(Q, "Q") X(R, "R")        \
  X(S, "S") X(T, "T") X(U, "U") X(V, "V") X(W, "W") X(X, "X") X(Y, "Y") X(Z, "Z")                  \
  X(Alpha0, "0") X(Alpha1, "1") X(Alpha2, "2") X(Alpha3, "3") X(Alpha4, "4") X(Alpha5, "5")        \
  X(Alpha6, "6") X(Alpha7, "7") X(Alpha8, "8") X(Alpha9, "9")                                      \
  X(Escape, "Escape") X(Return, "Return") X(Space, "Space") X(Tab, "Tab")                          \
  X(Backspace, "Backspace") X(Delete, "Delete") X(Insert, "Insert") X(Home, "Home") X(End, "End")  \
  X(PageUp, "Page Up") X(PageDown, "Page Down")                                                    \
  X(UpArrow, "Up Arrow") X(DownArrow, "Down Arrow") X(LeftArrow, "Left Arrow")                     \
  X(RightArrow, "Right Arrow")                                                                     \
  X(LeftShift, "Left Shift") X(RightShift, "Right Shift") X(LeftCtrl, "Left Ctrl")                 \
  X(RightCtrl, "Right Ctrl") X(LeftAlt, "Left Alt") X(RightAlt, "Right Alt")                       \
  X(CapsLock, "Caps Lock")                                                                         \
  X(F1, "F1") X(F2, "F2") X(F3, "F3") X(F4, "F4") X(F5, "F5") X(F6, "F6") X(F7, "F7")              \
  X(F8, "F8") X(F9, "F9") X(F10, "F10") X(F11, "F11") X(F12, "F12")                                \
  X(Minus, "Minus") X(Equals, "Equals") X(LeftBracket, "Left Bracket")                             \
  X(RightBracket, "Right Bracket") X(Semicolon, "Semicolon") X(Quote, "Quote") X(Comma, "Comma")   \
  X(Period, "Period") X(Slash, "Slash") X(Backslash, "Backslash") X(BackQuote, "Back Quote")       \
  X(Keypad0, "Keypad 0") X(Keypad1, "Keypad 1") X(Keypad2, "Keypad 2") X(Keypad3, "Keypad 3")      \
  X(Keypad4, "Keypad 4") X(Keypad5, "Keypad 5") X(Keypad6, "Keypad 6") X(Keypad7, "Keypad 7")      \
  X(Keypad8, "Keypad 8") X(Keypad9, "Keypad 9") X(KeypadEnter, "Keypad Enter")                     \
  X(KeypadPlus, "Keypad Plus") X(KeypadMinus, "Keypad Minus") X(KeypadMultiply, "Keypad Multiply") \
  X(KeypadDivide, "Keypad Divide") X(KeypadPeriod, "Keypad Period")                                \
  X(Mouse0, "Mouse 0") X(Mouse1, "Mouse 1") X(Mouse2, "Mouse 2") X(Mouse3, "Mouse 3")              \
  X(Mouse4, "Mouse 4")

enum class Key : uint16_t {
#define SANDBOX_INPUT_KEY_ENUM(id, name) id,
  SANDBOX_INPUT_KEYS(SANDBOX_INPUT_KEY_ENUM)
#undef SANDBOX_INPUT_KEY_ENUM
  Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
// Pointer buttons 0..4 are the keys "Mouse 0".."Mouse 4".
inline constexpr int kPointerButtonCount = 5;

inline constexpr std::size_t KeyIndex(Key k) { return static_cast<std::size_t>(k); }
inline constexpr Key PointerButtonKey(int button) {
  return static_cast<Key>(static_cast<int>(Key::Mouse0) + button);
}

// Canonical name ("Left Arrow", "Mouse 0").
std::string_view KeyName(Key k);
// Case-insensitive; also takes the short arrow names "Up", "Down", "Left", "Right".
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine::input

namespace engine {

// A key field in a scene or template file holds the key's name: "placeKey": "Mouse 0".
template <>
struct FieldTraits<input::Key> : DefaultCopy<input::Key> {
  static const char* Name() { return "key"; }
  static bool Read(const Json& j, input::Key& v, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail(std::string("expected a key name, got ") + detail::JsonKind(j));
    auto key = input::KeyFromName(j.get<std::string>());
    if (!key) return ctx.Fail("unknown key \"" + j.get<std::string>() + "\"");
    v = *key;
    return true;
  }
  static Json Write(input::Key v, WriteContext&) { return std::string(input::KeyName(v)); }
};

}  // namespace engine
