#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace zelkora::ui {

// Where a key binding acts.
enum class KeyScope {
    Application,     // every window of the program (the main window and the windows it owns)
    MainWindow,      // only while the main window has the focus
    ScheduleWindow,  // only inside the schedule window
    EntryEditor,     // only inside an entry editor
    SettingsWindow,  // only inside the settings window
    SyncWindow,      // only inside a sync window
};

// Every keyboard shortcut of the program, dispatched from one table.
//
// QShortcut cannot express "a key of the schedule window wins over the same
// key application-wide" (two active shortcuts on one key are ambiguous and
// neither fires), so keys are dispatched here instead: an application-wide
// event filter looks at each key press, finds the window it belongs to, and
// runs the row of that window's own scope if there is one, else the
// application-wide row.
class KeyDispatcher : public QObject {
    Q_OBJECT
public:
    // `main_window` is the program's root window; application-wide keys act in
    // it and in every top-level window it owns. Installs itself on qApp.
    explicit KeyDispatcher(QWidget* main_window, QObject* parent = nullptr);
    ~KeyDispatcher() override;

    // The window the key was pressed in (the top-level of the focus widget).
    using Action = std::function<void(QWidget* window)>;

    // One row of the table; a key bound again in the same scope takes the new action.
    void bind(QKeyCombination key, KeyScope scope, Action action);
    void bind(QKeyCombination key, KeyScope scope, std::function<void()> action);

    // Marks a top-level window as the schedule window or an entry editor, or,
    // with KeyScope::Application, as one of the program's windows although the
    // main window does not own it (application-wide keys then act there too).
    static void set_window_scope(QWidget* window, KeyScope scope);

    // The action a key press would run in `window` (for tests and the menu).
    const Action* find(QKeyCombination key, QWidget* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QKeyCombination key;
        KeyScope scope;
        Action action;
    };
    std::optional<KeyScope> own_scope(QWidget* window) const;
    bool owned_by_program(QWidget* window) const;

    QPointer<QWidget> main_window_;
    std::vector<Binding> bindings_;
};

}  // namespace zelkora::ui
