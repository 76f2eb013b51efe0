#pragma once

// How a key combination as the toolkit names it is asked of an X server.

#include <Qt>

#include <cstdint>
#include <optional>
#include <vector>

namespace zelkora::desktop::x11 {

// Core modifier bits of the X protocol.
inline constexpr std::uint16_t kShiftMask = 1 << 0;
inline constexpr std::uint16_t kLockMask = 1 << 1;
inline constexpr std::uint16_t kControlMask = 1 << 2;
inline constexpr std::uint16_t kMod1Mask = 1 << 3;  // Alt
inline constexpr std::uint16_t kMod2Mask = 1 << 4;  // Num Lock on most keyboards
inline constexpr std::uint16_t kMod4Mask = 1 << 6;  // Super, the toolkit's Meta

// The keysym of a key (a letter as its lower-case keysym). Nothing for a key
// that cannot be a hotkey here (a modifier alone, an unknown key).
std::optional<std::uint32_t> keysym_of(Qt::Key key);

// The core modifier mask of Shift, Control, Alt and Meta. Nothing when another
// modifier (the keypad's, the group switch) is asked for.
std::optional<std::uint16_t> modifier_mask_of(Qt::KeyboardModifiers modifiers);

// The masks a grab of `mask` is made for, so that Caps Lock and Num Lock being
// on or off makes no difference.
std::vector<std::uint16_t> lock_variants(std::uint16_t mask, std::uint16_t num_lock_mask);

// The modifiers that tell two hotkeys apart in a key event's state.
inline constexpr std::uint16_t kHotkeyModifiers = kShiftMask | kControlMask | kMod1Mask | kMod4Mask;

// Whether a key press whose state is `state` is the hotkey grabbed with
// `mask` (lock keys, other modifiers and the keyboard group do not count).
inline bool same_modifiers(std::uint16_t state, std::uint16_t mask) {
    return (state & kHotkeyModifiers) == mask;
}

// Tells a press of a held key apart from the press that began it, whether the
// server repeats keys as presses alone or as release-and-press pairs with the
// same timestamp.
class RepeatFilter {
public:
    // True when this press is a new one (the action is due).
    bool press(std::uint8_t keycode, std::uint32_t time);
    void release(std::uint8_t keycode, std::uint32_t time);

private:
    struct State {
        bool held = false;
        std::optional<std::uint32_t> released_at;
    };
    State keys_[256];
};

}  // namespace zelkora::desktop::x11
