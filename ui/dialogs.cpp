/*
 * Builds the program's real file dialogs and message boxes, and fills the gaps in a partly
 * replaced Dialogs set. Each dialog and box here is created on the stack, kept above other windows
 * and run with exec(), so each call blocks in a nested event loop until the user answers.
 * close_modal_dialogs() rejects every visible modal dialog to end such loops early.
 * with_defaults() copies the given set and fills each empty member from real_dialogs(), except
 * that an empty take-back box first falls back on a given information box.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zelkora::ui {

namespace {

// Returns the first selected path, or an empty string when the dialog is cancelled or is accepted
// with nothing selected.
QString run_file_dialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& initial_name,
                        const QStringList& filters, const QString& default_suffix, const QString& title = {}) {
    // Without a title of our own: the toolkit's default one.
    QFileDialog dialog(parent, title);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setAcceptMode(mode);
    // Save mode lets the user name a file that does not exist yet; open mode accepts only an
    // existing one.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // With no filters there is none to select, and the dialog shows every file.
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    // Qt appends the default suffix to a typed name that has none, so "plan" with suffix "csv"
    // becomes "plan.csv".
    dialog.setDefaultSuffix(default_suffix);
    if (!initial_name.isEmpty()) dialog.selectFile(initial_name);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void message_box(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace

void information_box(QWidget* parent, const QString& title, const QString& text) {
    message_box(QMessageBox::Information, parent, title, text);
}

void error_box(QWidget* parent, const QString& title, const QString& text) {
    message_box(QMessageBox::Critical, parent, title, text);
}

bool information_box_with_take_back(QWidget* parent, const QString& title, const QString& text,
                                    const QString& take_back) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The result is true only when clickedButton() is this very button; every other way out of the
    // box returns false.
    QPushButton* back = box.addButton(take_back, QMessageBox::RejectRole);
    // Enter and Escape keep what was done; only the button itself takes it back.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == back;
}

Dialogs real_dialogs() {
    Dialogs d;
    d.save_file = [](QWidget* parent, const QString& initial_name, const QStringList& filters,
                     const QString& default_suffix) {
        return run_file_dialog(parent, QFileDialog::AcceptSave, initial_name, filters, default_suffix);
    };
    d.open_file = [](QWidget* parent, const QStringList& filters, const QString& default_suffix) {
        return run_file_dialog(parent, QFileDialog::AcceptOpen, QString(), filters, default_suffix);
    };
    d.open_file_titled = [](QWidget* parent, const QString& title, const QStringList& filters) {
        return run_file_dialog(parent, QFileDialog::AcceptOpen, QString(), filters, QString(), title);
    };
    d.information = information_box;
    d.error = error_box;
    d.information_with_take_back = information_box_with_take_back;
    return d;
}

void close_modal_dialogs() {
    // Each top-level window is checked, and hidden or modeless dialogs are left alone. reject()
    // ends that dialog's exec() with Rejected, so run_file_dialog returns an empty string, as it
    // does on cancel.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->isModal()) dialog->reject();
    }
}

Dialogs Dialogs::with_defaults() const {
    const Dialogs real = real_dialogs();
    Dialogs d = *this;
    if (!d.save_file) d.save_file = real.save_file;
    if (!d.open_file) d.open_file = real.open_file;
    if (!d.open_file_titled) d.open_file_titled = real.open_file_titled;
    // A given information box stands in for the take-back box, ignoring the button text and
    // returning false. This must run before an empty information member is filled from the real
    // one; otherwise every set would get this wrapper around the real box instead of the real
    // take-back box.
    if (!d.information_with_take_back && d.information) {
        d.information_with_take_back = [info = d.information](QWidget* parent, const QString& title,
                                                              const QString& text, const QString&) {
            info(parent, title, text);
            return false;
        };
    }
    if (!d.information_with_take_back) d.information_with_take_back = real.information_with_take_back;
    if (!d.information) d.information = real.information;
    if (!d.error) d.error = real.error;
    return d;
}

}  // namespace zelkora::ui
