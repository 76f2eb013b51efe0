#include "ui/context_menu.h"

namespace zelkora::ui {

namespace {
constexpr QChar kTab = u'\t';
}

QAction* add_menu_entry(QMenu* menu, const QString& label, const QString& accelerator) {
    // QMenu draws what follows a tab right-aligned, as it does for a shortcut,
    // without binding any key.
    return menu->addAction(accelerator.isEmpty() ? label : label + kTab + accelerator);
}

QString menu_entry_label(const QAction* action) { return action->text().section(kTab, 0, 0); }

QString menu_entry_accelerator(const QAction* action) {
    const QString text = action->text();
    const qsizetype tab = text.indexOf(kTab);
    return tab < 0 ? QString() : text.mid(tab + 1);
}

void set_menu_entry_label(QAction* action, const QString& label) {
    const QString accelerator = menu_entry_accelerator(action);
    action->setText(accelerator.isEmpty() ? label : label + kTab + accelerator);
}

QAction* menu_entry_at(const QMenu* menu, int index) {
    const QList<QAction*> actions = menu->actions();
    return index >= 0 && index < actions.size() ? actions[index] : nullptr;
}

QString pause_entry_label(bool paused, const schedule::DeadlineList& entries) {
    QString label = paused ? QStringLiteral("继续 ") : QStringLiteral("暂停 ");
    for (const schedule::DeadlineEntry& entry : entries) {
        if (entry.status != schedule::kStatusRunning) continue;
        if (!entry.title.empty()) {
            // Characters, not bytes or UTF-16 units: a Chinese or emoji title
            // keeps whole characters.
            std::u32string title = QString::fromStdString(entry.title).toStdU32String();
            if (title.size() > 7) title.resize(7);
            label += u'-' + QString::fromStdU32String(title) + QStringLiteral("...");
        }
        break;
    }
    return label;
}

}  // namespace zelkora::ui
