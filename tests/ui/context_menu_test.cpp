/*
 * Checks how the pause entry's label is built from the paused flag and the schedule, and how menu
 * entries keep an accelerator as text beside their label. The label is a word chosen by the paused
 * flag and a trailing blank. It is followed by "-", the first running entry's title cut to seven
 * characters, and "..." when such a title exists. The second test adds entries to a real QMenu and
 * reads their parts back through the helpers, including after a relabel.
 */
#include <gtest/gtest.h>

#include "schedule/entry.h"
#include "ui/context_menu.h"

namespace zelkora::ui {
namespace {

// Every entry shares the same times and duration, so only the title and the status change between
// cases.
schedule::DeadlineEntry with(const char* title, const char* status) {
    return schedule::make_entry("08:00:00", "09:00:00", "60'00\"", title, status);
}

TEST(PauseEntryLabel, TrailingBlankAndFirstRunningTitleCutToSevenChars) {
    using schedule::kStatusRunning;
    using schedule::kStatusWaiting;
    struct Case {
        const char* what;
        bool paused;
        schedule::DeadlineList entries;
        const char* label;
    };
    // Each case gives the paused flag, the schedule and the exact expected label; the word before
    // the blank follows the flag alone, whatever the schedule holds.
    const Case cases[] = {
        {"paused, nothing running", true, {with("读书", kStatusWaiting)}, "继续 "},
        {"running, no schedule", false, {}, "暂停 "},
        {"two characters", false, {with("晨会", kStatusRunning)}, "暂停 -晨会..."},
        {"ten characters keep seven", true, {with("一二三四五六七八九十", kStatusRunning)}, "继续 -一二三四五六七..."},
        {"exactly seven", false, {with("abcdefg", kStatusRunning)}, "暂停 -abcdefg..."},
        {"characters beyond the basic plane count once", false,
         {with("\xF0\x9F\x93\x85\xF0\x9F\x93\x85\xF0\x9F\x93\x85\xF0\x9F\x93\x85\xF0\x9F\x93\x85"
               "\xF0\x9F\x93\x85\xF0\x9F\x93\x85\xF0\x9F\x93\x85",
               kStatusRunning)},
         "暂停 -\xF0\x9F\x93\x85\xF0\x9F\x93\x85\xF0\x9F\x93\x85\xF0\x9F\x93\x85\xF0\x9F\x93\x85"
         "\xF0\x9F\x93\x85\xF0\x9F\x93\x85..."},
        {"the first running entry wins", false,
         {with("a", kStatusWaiting), with("first", kStatusRunning), with("second", kStatusRunning)},
         "暂停 -first..."},
        {"an empty first running title stops the walk", true,
         {with("", kStatusRunning), with("later", kStatusRunning)}, "继续 "},
    };
    // Labels are compared as QString, so the cut counts characters rather than UTF-8 bytes, and a
    // character beyond the basic plane counts once rather than as two UTF-16 units.
    for (const Case& c : cases)
        EXPECT_EQ(pause_entry_label(c.paused, c.entries), QString::fromUtf8(c.label)) << c.what;
}

// The accelerator is stored as text only: relabelling replaces the label part and leaves the
// accelerator, and an entry added without one reports an empty QString.
TEST(MenuEntry, AcceleratorIsTextBesideTheLabelAndSurvivesARelabel) {
    QMenu menu;
    QAction* pause = add_menu_entry(&menu, QStringLiteral("暂停"), QStringLiteral("Ctrl+P"));
    menu.addSeparator();
    QAction* plain = add_menu_entry(&menu, QStringLiteral("15分钟"));
    EXPECT_EQ(menu_entry_label(pause), QStringLiteral("暂停"));
    EXPECT_EQ(menu_entry_accelerator(pause), QStringLiteral("Ctrl+P"));
    EXPECT_TRUE(pause->shortcut().isEmpty());  // no key is bound by the menu
    set_menu_entry_label(pause, QStringLiteral("继续 "));
    EXPECT_EQ(menu_entry_label(pause), QStringLiteral("继续 "));
    EXPECT_EQ(menu_entry_accelerator(pause), QStringLiteral("Ctrl+P"));
    EXPECT_EQ(menu_entry_accelerator(plain), QString());
    // Positions in the menu count separators too: position 1 is the separator, 2 is the plain
    // entry, and 3 lies past the end, which gives nullptr rather than failing.
    EXPECT_EQ(menu_entry_at(&menu, 2), plain);
    EXPECT_TRUE(menu_entry_at(&menu, 1)->isSeparator());
    EXPECT_EQ(menu_entry_at(&menu, 3), nullptr);
}

}  // namespace
}  // namespace zelkora::ui
