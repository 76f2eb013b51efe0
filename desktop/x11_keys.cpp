/*
 * Turns the toolkit's key and modifier names into the keysyms and core modifier masks an X key
 * grab needs, and lists the lock-key variants of each mask. RepeatFilter keeps one state per
 * keycode, so presses and releases must be fed to it in the order the events arrive.
 */
#include "desktop/x11_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "desktop/global_hotkeys.h"

#include <array>
#include <utility>

namespace zelkora::desktop::x11 {

namespace {

// Keys outside the ranges keysym_of computes, searched in order. Play and toggle play/pause share
// one keysym, so a hotkey on either grabs the same key.
constexpr std::array<std::pair<Qt::Key, std::uint32_t>, 30> kSpecialKeys{{
    {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_ISO_Left_Tab},
    {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},
    {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Pause, XK_Pause},
    {Qt::Key_Print, XK_Print},
    {Qt::Key_SysReq, XK_Sys_Req},
    {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},
    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},
    {Qt::Key_PageDown, XK_Next},
    {Qt::Key_Menu, XK_Menu},
    {Qt::Key_ScrollLock, XK_Scroll_Lock},
    {Qt::Key_MediaPlay, XF86XK_AudioPlay},
    {Qt::Key_MediaTogglePlayPause, XF86XK_AudioPlay},
    {Qt::Key_MediaPause, XF86XK_AudioPause},
    {Qt::Key_MediaStop, XF86XK_AudioStop},
    {Qt::Key_MediaNext, XF86XK_AudioNext},
    {Qt::Key_MediaPrevious, XF86XK_AudioPrev},
    {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
    {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
    {Qt::Key_VolumeMute, XF86XK_AudioMute},
}};

}  // namespace

std::optional<std::uint32_t> keysym_of(Qt::Key key) {
    // Printable ASCII keys are named by their Latin-1 code, as keysyms are;
    // letters are asked for in lower case, the form the keyboard map lists.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint32_t>(key - Qt::Key_A + XK_a);
    // Qt codes for Space through tilde equal their ASCII codes, which are also the Latin-1
    // keysyms; letters fall inside this range but were taken above, so an upper-case letter keysym
    // never comes out.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return static_cast<std::uint32_t>(key);
    // Both sets of function keys are consecutive, so Key_F5 gives XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return static_cast<std::uint32_t>(key - Qt::Key_F1 + XK_F1);
    for (const auto& [qt_key, keysym] : kSpecialKeys)
        if (qt_key == key) return keysym;
    return std::nullopt;
}

std::optional<std::uint16_t> modifier_mask_of(Qt::KeyboardModifiers modifiers) {
    // The four masks are passed in the order Shift, Control, Alt, Meta; when modifier_bits gives
    // nothing, nothing is returned, otherwise the mask is narrowed to 16 bits, which the core
    // masks fit.
    const auto mask = modifier_bits(modifiers, {kShiftMask, kControlMask, kMod1Mask, kMod4Mask});
    if (!mask) return std::nullopt;
    return static_cast<std::uint16_t>(*mask);
}

std::vector<std::uint16_t> lock_variants(std::uint16_t mask, std::uint16_t num_lock_mask) {
    std::vector<std::uint16_t> variants{mask, static_cast<std::uint16_t>(mask | kLockMask)};
    // Num Lock variants are added only when its mask is known and shares no bit with the hotkey
    // modifiers or Caps Lock. Example: Control (4) with Num Lock on Mod2 (16) gives 4, 6, 20 and
    // 22; with a Num Lock mask of 0 only 4 and 6.
    if (num_lock_mask != 0 && (num_lock_mask & (kHotkeyModifiers | kLockMask)) == 0) {
        variants.push_back(mask | num_lock_mask);
        variants.push_back(mask | num_lock_mask | kLockMask);
    }
    return variants;
}

// Returns false for a repeat: a press while the key is still held, or a press stamped with exactly
// the time of its last release. Example: a release at 1000 followed by a press at 1000 is a
// repeat, while a press at 1001 is new. Every 8-bit keycode has its own entry.
bool RepeatFilter::press(std::uint8_t keycode, std::uint32_t time) {
    State& key = keys_[keycode];
    if (key.held) return false;  // a repeat sent as a press alone
    // Marked held before the timestamp test, so a repeated pair still leaves the key held until
    // its next release.
    key.held = true;
    // A repeat sent as a release and a press at the same moment.
    return !(key.released_at && *key.released_at == time);
}

// The release time is kept for press to compare; it is never cleared, so it only matches a later
// press with that same time.
void RepeatFilter::release(std::uint8_t keycode, std::uint32_t time) {
    State& key = keys_[keycode];
    key.held = false;
    key.released_at = time;
}

}  // namespace zelkora::desktop::x11
