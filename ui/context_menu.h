#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

#include "schedule/entry.h"

namespace zelkora::ui {

// Places of the context menu's entries, numbered from 0 with separators and
// the submenu counted (QMenu::actions() numbers them the same way).
namespace menu_entry {
inline constexpr int kPause = 0;
inline constexpr int kMoreTime = 8;
inline constexpr int kButtonBar = 19;
inline constexpr int kClock = 20;
inline constexpr int kCount = 27;
}  // namespace menu_entry

// Adds a command whose accelerator is shown at the right of its label. The
// accelerator is text only: the keys are bound elsewhere, so an open menu never
// runs a command from the keyboard behind the user's back.
QAction* add_menu_entry(QMenu* menu, const QString& label, const QString& accelerator = {});

// The label without the accelerator text.
QString menu_entry_label(const QAction* action);
QString menu_entry_accelerator(const QAction* action);
// Replaces the label and keeps the accelerator text.
void set_menu_entry_label(QAction* action, const QString& label);

// Entry `index` (separators counted), or null.
QAction* menu_entry_at(const QMenu* menu, int index);

// Entry 0's label: "继续 " while paused, else "暂停 ", followed by "-", the
// first 7 characters of the first Running entry's title and "..." when that
// title is not empty. The walk stops at the first Running entry.
QString pause_entry_label(bool paused, const schedule::DeadlineList& entries);

}  // namespace zelkora::ui
