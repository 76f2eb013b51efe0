#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace zelkora::testing {

// Answers the next modal message box from inside its own event loop, noting
// its title and text. Gives up after a few idle turns of the loop. Any other
// modal dialog (a file dialog) is noted too, and cancelled.
struct MessageBoxReader {
    struct State {
        QString title, text;
        bool seen = false;
        int tries = 0;
        QPointer<QWidget> parent;  // the window the dialog belongs to
        Qt::WindowFlags flags;
        bool message_box = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    void arm() { poll(state); }
    static void poll(std::shared_ptr<State> s) {
        QTimer::singleShot(0, [s] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (++s->tries < 50) poll(s);
                return;
            }
            s->title = dialog->windowTitle();
            s->parent = dialog->parentWidget();
            s->flags = dialog->windowFlags();
            s->seen = true;
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                s->message_box = true;
                s->text = box->text();
                box->accept();
            } else {
                dialog->reject();
            }
        });
    }
};

}  // namespace zelkora::testing
