#include "ui/key_dispatcher.h"

#include <QApplication>
#include <QKeyEvent>

namespace zelkora::ui {

namespace {

constexpr const char* kScopeProperty = "zelkora_key_scope";

// The key as bound: modifiers that matter, the keypad flag kept so that
// Alt+digit means the main keyboard row only.
QKeyCombination combination_of(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                          Qt::MetaModifier | Qt::KeypadModifier);
    return QKeyCombination(mods, Qt::Key(e->key()));
}

}  // namespace

KeyDispatcher::KeyDispatcher(QWidget* main_window, QObject* parent)
    : QObject(parent), main_window_(main_window) {
    qApp->installEventFilter(this);
}

KeyDispatcher::~KeyDispatcher() {
    if (qApp) qApp->removeEventFilter(this);
}

void KeyDispatcher::bind(QKeyCombination key, KeyScope scope, Action action) {
    // One row per key and scope: binding it again replaces the action.
    for (Binding& b : bindings_)
        if (b.key == key && b.scope == scope) {
            b.action = std::move(action);
            return;
        }
    bindings_.push_back(Binding{key, scope, std::move(action)});
}

void KeyDispatcher::bind(QKeyCombination key, KeyScope scope, std::function<void()> action) {
    bind(key, scope, Action([action = std::move(action)](QWidget*) { action(); }));
}

void KeyDispatcher::set_window_scope(QWidget* window, KeyScope scope) {
    window->setProperty(kScopeProperty, static_cast<int>(scope));
}

std::optional<KeyScope> KeyDispatcher::own_scope(QWidget* window) const {
    if (window == main_window_) return KeyScope::MainWindow;
    const QVariant v = window->property(kScopeProperty);
    if (v.isValid()) return static_cast<KeyScope>(v.toInt());
    return std::nullopt;
}

bool KeyDispatcher::owned_by_program(QWidget* window) const {
    if (window->property(kScopeProperty).isValid()) return true;
    for (QWidget* w = window; w; w = w->parentWidget())
        if (w == main_window_) return true;
    return false;
}

const KeyDispatcher::Action* KeyDispatcher::find(QKeyCombination key, QWidget* window) const {
    if (!window || !main_window_ || !owned_by_program(window)) return nullptr;
    // A pop-up menu takes the keyboard; a modal box (message, file dialog)
    // must not run commands behind its back.
    if (window->windowType() == Qt::Popup || QApplication::activeModalWidget()) return nullptr;
    const std::optional<KeyScope> scope = own_scope(window);
    if (scope && *scope != KeyScope::Application) {
        for (const Binding& b : bindings_)
            if (b.key == key && b.scope == *scope) return &b.action;
    }
    for (const Binding& b : bindings_)
        if (b.key == key && b.scope == KeyScope::Application) return &b.action;
    return nullptr;
}

bool KeyDispatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    auto* key_event = static_cast<QKeyEvent*>(event);
    QWidget* window = widget->window();
    const Action* action = find(combination_of(key_event), window);
    if (!action) return false;
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so that no QShortcut or widget binding takes it; the
        // key press that follows runs the action.
        event->accept();
        return true;
    }
    // Copy: the action may rebuild the table or destroy the widget.
    const Action run = *action;
    run(window);
    return true;
}

}  // namespace zelkora::ui
