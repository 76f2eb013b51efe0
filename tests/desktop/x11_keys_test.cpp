/*
 * Built only with X11 support. Checks how Qt keys and modifiers become the server's keysyms and
 * core modifier bits, which modifier masks a grab must list so Caps Lock and Num Lock don't block
 * a hotkey, how a press is matched whatever the locks, and how RepeatFilter turns a held key's
 * repeated events into a single action.
 */
#ifdef ZELKORA_X11

#include "desktop/x11_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace zelkora::desktop::x11 {
namespace {

TEST(X11Keys, KeysAsTheServerNamesThem) {
    const std::pair<Qt::Key, std::uint32_t> cases[] = {
        {Qt::Key_P, XK_p},         {Qt::Key_A, XK_a},           {Qt::Key_Z, XK_z},
        {Qt::Key_0, XK_0},         {Qt::Key_Space, XK_space},   {Qt::Key_Comma, XK_comma},
        {Qt::Key_F1, XK_F1},       {Qt::Key_F12, XK_F12},       {Qt::Key_F35, XK_F35},
        {Qt::Key_Pause, XK_Pause}, {Qt::Key_PageDown, XK_Next}, {Qt::Key_MediaPlay, XF86XK_AudioPlay},
    };
    // Letters map to lowercase keysyms and PageDown to XK_Next; modifier keys alone, Key_unknown
    // and key 0 have no keysym at all.
    for (const auto& [key, keysym] : cases) EXPECT_EQ(keysym_of(key), keysym) << key;
    for (Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_unknown, Qt::Key(0)})
        EXPECT_FALSE(keysym_of(key).has_value()) << key;
}

TEST(X11Keys, ModifiersAsCoreBits) {
    EXPECT_EQ(modifier_mask_of(Qt::ControlModifier | Qt::AltModifier), kControlMask | kMod1Mask);
    EXPECT_EQ(modifier_mask_of(Qt::ShiftModifier | Qt::MetaModifier), kShiftMask | kMod4Mask);
    // No modifiers gives a mask of 0, which is a value, unlike a modifier with no core bit.
    EXPECT_EQ(modifier_mask_of(Qt::NoModifier), 0);
    // One modifier without a core bit, like Keypad, makes the whole mask absent rather than being
    // dropped.
    EXPECT_FALSE(modifier_mask_of(Qt::ControlModifier | Qt::KeypadModifier).has_value());
}

TEST(X11Keys, GrabsCoverCapsLockAndNumLock) {
    const std::uint16_t ctrl_alt = kControlMask | kMod1Mask;
    // With Num Lock on Mod2 there are four masks: the base, with Caps Lock, with Num Lock, and
    // with both.
    EXPECT_EQ(lock_variants(ctrl_alt, kMod2Mask),
              (std::vector<std::uint16_t>{ctrl_alt, ctrl_alt | kLockMask, ctrl_alt | kMod2Mask,
                                          ctrl_alt | kMod2Mask | kLockMask}));
    // No Num Lock on this keyboard, or one on a bit a hotkey uses itself.
    EXPECT_EQ(lock_variants(ctrl_alt, 0), (std::vector<std::uint16_t>{ctrl_alt, ctrl_alt | kLockMask}));
    EXPECT_EQ(lock_variants(ctrl_alt, kMod1Mask),
              (std::vector<std::uint16_t>{ctrl_alt, ctrl_alt | kLockMask}));
    // A press matches whatever the locks and the keyboard group are.
    EXPECT_TRUE(same_modifiers(ctrl_alt | kLockMask | kMod2Mask | 0x2000, ctrl_alt));
    // Shift is a real modifier, not a lock, so an extra Shift does not match.
    EXPECT_FALSE(same_modifiers(ctrl_alt | kShiftMask, ctrl_alt));
}

TEST(X11Keys, AHeldKeyActsOnceWhicheverWayTheServerRepeatsIt) {
    RepeatFilter filter;
    // press returns true only for a key's first press; later presses of the same key without a
    // release in between are repeats.
    EXPECT_TRUE(filter.press(33, 1000));
    EXPECT_FALSE(filter.press(33, 1500));  // repeats as presses alone
    EXPECT_FALSE(filter.press(33, 1530));
    filter.release(33, 1600);
    EXPECT_TRUE(filter.press(33, 2000));  // pressed again
    filter.release(33, 2500);             // repeats as release-and-press pairs
    // A press at the very time of the key's last release is taken as a repeat, so the presses at
    // 2500 and 2530 both return false.
    EXPECT_FALSE(filter.press(33, 2500));
    filter.release(33, 2530);
    EXPECT_FALSE(filter.press(33, 2530));
    filter.release(33, 2700);             // let go
    EXPECT_TRUE(filter.press(34, 2700));  // another key at the same moment
    // The release at 2700 had no press of its own key at that time, so the press at 3000 counts as
    // new.
    EXPECT_TRUE(filter.press(33, 3000));
}

}  // namespace
}  // namespace zelkora::desktop::x11

#endif
