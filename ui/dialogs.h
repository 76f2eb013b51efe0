#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zelkora::ui {

// The modal boxes and file dialogs the program opens, as replaceable calls:
// widget tests answer them without a nested event loop. An empty member falls
// back to the real Qt dialog (see with_defaults()).
struct Dialogs {
    // Save-file dialog: returns the chosen path, or an empty string on cancel.
    // `filters` are Qt name filters ("CSV 文件 (*.csv)"), the first one selected.
    std::function<QString(QWidget* parent, const QString& initial_name, const QStringList& filters,
                          const QString& default_suffix)>
        save_file;
    // Open-file dialog: the chosen path, or an empty string on cancel.
    std::function<QString(QWidget* parent, const QStringList& filters, const QString& default_suffix)>
        open_file;
    // Open-file dialog with a title of its own.
    std::function<QString(QWidget* parent, const QString& title, const QStringList& filters)> open_file_titled;
    // Information and error boxes with a title and a text.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> information;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> error;
    // An information box with a second button beside "OK" that offers to take
    // back what it reports: true when that button was chosen.
    std::function<bool(QWidget* parent, const QString& title, const QString& text, const QString& take_back)>
        information_with_take_back;

    // A copy with every empty member replaced by the real dialog; a box with
    // a take-back button falls back on the information box given, where one
    // was given (and then nothing is taken back).
    Dialogs with_defaults() const;
};

// The real dialogs (QFileDialog, QMessageBox). Each is kept above other
// windows, as the timer window is: a box that the timer covered would block
// the program unseen.
Dialogs real_dialogs();

// A modal information or error box with one OK button, kept above other
// windows like those of real_dialogs(); returns when it is closed.
void information_box(QWidget* parent, const QString& title, const QString& text);
void error_box(QWidget* parent, const QString& title, const QString& text);
bool information_box_with_take_back(QWidget* parent, const QString& title, const QString& text,
                                    const QString& take_back);

// Answers every open modal dialog (a message box, a file dialog) as if it
// were cancelled, so that whoever waits for it goes on.
void close_modal_dialogs();

}  // namespace zelkora::ui
