#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QToolButton>

#include <string>
#include <utility>
#include <vector>

#include "schedule/entry.h"
#include "support/app_fixture.h"
#include "ui/dialogs.h"
#include "ui/entry_editor.h"
#include "ui/schedule_window.h"

namespace zelkora::testing {

// Answers the program's dialogs and notes every one of them.
struct DialogLog {
    struct Box {
        QString title, text;
        QPointer<QWidget> parent;  // the window the box belongs to
    };
    std::vector<Box> infos, errors;
    QString save_answer, open_answer;  // empty: the user cancels
    bool take_back_answer = false;     // a box's take-back button is chosen
    QStringList take_back_offers;      // the take-back buttons offered
    int save_calls = 0, open_calls = 0;
    QString initial_name, suffix;
    QStringList filters;

    ui::Dialogs dialogs() {
        ui::Dialogs d;
        d.save_file = [this](QWidget*, const QString& name, const QStringList& f, const QString& s) {
            ++save_calls;
            initial_name = name;
            filters = f;
            suffix = s;
            return save_answer;
        };
        d.open_file = [this](QWidget*, const QStringList& f, const QString& s) {
            ++open_calls;
            filters = f;
            suffix = s;
            return open_answer;
        };
        d.information = [this](QWidget* p, const QString& t, const QString& x) {
            infos.push_back({t, x, p});
        };
        d.error = [this](QWidget* p, const QString& t, const QString& x) { errors.push_back({t, x, p}); };
        d.information_with_take_back = [this](QWidget* p, const QString& t, const QString& x,
                                              const QString& take_back) {
            infos.push_back({t, x, p});
            take_back_offers.push_back(take_back);
            return take_back_answer;
        };
        return d;
    }
    int boxes() const { return static_cast<int>(infos.size() + errors.size()); }
};

// An app on the harness with its dialogs answered by `log`.
inline TransparentTimerApp& start_with_dialogs(AppHarness& h, DialogLog& log) {
    TransparentTimerApp& app = h.start();
    app.dialogs = log.dialogs();
    return app;
}

inline schedule::DeadlineEntry entry(const char* start, const char* end, const char* duration,
                                     const char* title, const char* status = schedule::kStatusWaiting) {
    return schedule::make_entry(start, end, duration, title, status);
}

// Open, not-yet-closed entry editors of the app's main window.
inline std::vector<ui::EntryEditor*> open_editors(AppHarness& h) {
    std::vector<ui::EntryEditor*> out;
    for (ui::EntryEditor* e : h.window->findChildren<ui::EntryEditor*>())
        if (e->isVisible()) out.push_back(e);
    return out;
}

// Lets closed editors go (they delete themselves on close).
inline void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace zelkora::testing
