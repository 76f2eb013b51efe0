#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace zelkora::testing {

// Answers the next modal message box from inside its own event loop, noting
// its title and text. Gives up after a few idle turns of the loop.
struct MessageBoxReader {
    struct State {
        QString title, text;
        bool seen = false;
        int tries = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    void arm() { poll(state); }
    static void poll(std::shared_ptr<State> s) {
        QTimer::singleShot(0, [s] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                if (++s->tries < 50) poll(s);
                return;
            }
            s->title = box->windowTitle();
            s->text = box->text();
            s->seen = true;
            box->accept();
        });
    }
};

}  // namespace zelkora::testing
