/*
 * Builds the About text with the year in its last line and shows it in a modal information box
 * under the About title.
 */
#include "ui/about.h"

#include "ui/dialogs.h"

namespace zelkora::ui {

QString about_text(int year) {
    return QStringLiteral(
               "当前版本：1.31\n"
               "由 Zelkora 团队制作\n"
               "联系我们：hello@zelkora.example\n"
               "© %1 Zelkora")
        .arg(year);
}

void show_about_box(QWidget* parent, int year) {
    information_box(parent, QString::fromUtf8(kAboutTitle), about_text(year));
}

}  // namespace zelkora::ui
