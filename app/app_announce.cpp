// Telling a screen reader what changed: one utterance per command or event,
// whatever has the keyboard focus (ui/announcer.h), never one per tick.

#include "app/transparent_timer_app.h"
#include "timer/time_format.h"
#include "ui/announcer.h"

namespace zelkora {

void TransparentTimerApp::announce(const QString& text) {
    if (announcer) announcer->say(text);
}

QString TransparentTimerApp::shown_time() const {
    return QString::fromStdString(display_text(engine.time_remaining, engine.counting_up));
}

QString TransparentTimerApp::counted_entry_title() const {
    if (!timer_running) return {};
    const auto index = current_timer_index();
    if (!index || *index >= deadline_list.size()) return {};
    return QString::fromStdString(deadline_list[*index].title);
}

void TransparentTimerApp::announce_counted_entry(const char* what) {
    const QString title = counted_entry_title();
    announce(title.isEmpty() ? QStringLiteral("%1 %2").arg(QString::fromUtf8(what), shown_time())
                             : QStringLiteral("%1：%2 %3").arg(QString::fromUtf8(what), title, shown_time()));
}

}  // namespace zelkora
