#pragma once

#include <QString>
#include <QWidget>

namespace zelkora::ui {

inline constexpr const char* kAboutTitle = "关于Zelkora";

// The About text: the version line and three credit lines, the last with the
// year given.
QString about_text(int year);

// The modal About box; returns when it is closed.
void show_about_box(QWidget* parent, int year);

}  // namespace zelkora::ui
