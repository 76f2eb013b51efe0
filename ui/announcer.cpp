/*
 * say queues texts and arms one zero-delay timer; flush, run after the current event is handled,
 * joins them with a full-width comma and shows the result as the name of a notice widget on the
 * target window. said is emitted even when no window is shown.
 */
#include "ui/announcer.h"

#include <QApplication>
#include <QTimer>

#include "ui/accessibility.h"

namespace zelkora::ui {

AnnouncementNotice::AnnouncementNotice(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

Announcer::Announcer(QWidget* main_window, QObject* parent) : QObject(parent), main_window_(main_window) {
    install_accessible_roles();
}

void Announcer::say(const QString& text) {
    if (text.isEmpty()) return;
    pending_.append(text);
    // One timer per batch: say("a") and say("b") in one handler come out as a single flush of
    // "a，b".
    if (flush_armed_) return;
    flush_armed_ = true;
    QTimer::singleShot(0, this, [this] { flush(); });
}

QWidget* Announcer::target_window() const {
    QWidget* active = QApplication::activeWindow();
    const auto ours = [this](QWidget* w) {
        // Walking up the parents counts dialogs and other windows owned by the main window as the
        // program's.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p == main_window_) return true;
        return false;
    };
    if (active && active->isVisible() && ours(active)) return active;
    if (main_window_ && main_window_->isVisible()) return main_window_;
    return nullptr;
}

void Announcer::flush() {
    flush_armed_ = false;
    const QString text = pending_.join(QStringLiteral("，"));
    pending_.clear();
    if (text.isEmpty()) return;
    if (QWidget* window = target_window()) {
        // Direct children only, so each window reuses its one notice instead of gaining another
        // per utterance.
        auto* notice = window->findChild<AnnouncementNotice*>(QString(), Qt::FindDirectChildrenOnly);
        if (!notice) notice = new AnnouncementNotice(window);
        // Hidden first: the screen reader speaks a notification as it appears.
        notice->hide();
        notice->setAccessibleName(text);
        notice->show();
    }
    Q_EMIT said(text);
}

}  // namespace zelkora::ui
