// The context menu: one table of entries, the entry that follows the timer
// state, and opening it at the pointer.

#include <QMenu>

#include "app/transparent_timer_app.h"
#include "ui/context_menu.h"

namespace zelkora {

void TransparentTimerApp::create_menu() {
    menu = new QMenu(root);
    // Found by this title in the end-to-end tests; a pop-up shows no title.
    menu->setWindowTitle(QStringLiteral("右键菜单"));
    menu->setAccessibleName(QStringLiteral("右键菜单"));
    more_time_menu = new QMenu(QStringLiteral("更多时间"), menu);

    struct Entry {
        const char* label;  // null: a separator
        const char* accelerator;
        std::function<void()> action;
    };
    const auto quick = [this](std::int64_t seconds) { return [this, seconds] { quick_timer(seconds); }; };
    const auto size = [this](const char* name) {
        return [this, name] { set_window_size(QString::fromLatin1(name)); };
    };
    const Entry before_submenu[] = {
        {"暂停", "Ctrl+P", [this] { toggle_pause(); }},
        {"秒表计时", "Ctrl+O", [this] { counting_down_timer(); }},
        {"默认时间计时", "Ctrl+R", [this] { reset_timer(); }},
        {nullptr, nullptr, {}},
        {"1分钟", "Alt+1", quick(60)},
        {"2分钟", "Alt+2", quick(120)},
        {"5分钟", "Alt+5", quick(300)},
        {"10分钟", "Alt+0", quick(600)},
    };
    // The flags of the two toggles start here, before their entries exist.
    show_current_time = false;
    show_button_frame = true;
    const Entry after_submenu[] = {
        {"添加计划", "Ctrl+N", [this] { add_or_edit_deadline(); }},
        {"按计划表计时", "Ctrl+E", [this] { show_deadline_window(); }},
        {nullptr, nullptr, {}},
        {"透明度", "Ctrl+H", [this] { change_opacity(); }},
        {"色彩风格", "Ctrl+J", [this] { change_style(); }},
        {"迷你窗口", "Ctrl+0", size("small")},
        {"中等窗口", "Ctrl+8", size("medium")},
        {"标准窗口", "Ctrl+9", size("normal")},
        {"全屏模式", "Ctrl+F", size("full")},
        {nullptr, nullptr, {}},
        {"隐藏功能图标", "Ctrl+I", [this] { toggle_button_frame(); }},
        {"显示当前时间", "Ctrl+T", [this] { toggle_current_time(); }},
        {"打开默认网站", "Ctrl+W", [this] { open_url(); }},
        {"同步计时窗口", "Ctrl+B", [this] { show_current_time_window(); }},
        {nullptr, nullptr, {}},
        {"关于", "F1", [this] { show_about(); }},
        {"设置", "Ctrl+D", [this] { show_settings_window(); }},
        {"退出", "Ctrl+Q", [this] { on_close(); }},
    };
    const auto add = [this](QMenu* to, const Entry& entry) {
        if (!entry.label) {
            to->addSeparator();
            return;
        }
        QAction* action = ui::add_menu_entry(to, QString::fromUtf8(entry.label),
                                             QString::fromLatin1(entry.accelerator));
        // Queued: an entry may open a modal box or end the program, which
        // must not happen inside the menu's own event handling.
        connect(action, &QAction::triggered, this, entry.action, Qt::QueuedConnection);
    };
    for (const Entry& entry : before_submenu) add(menu, entry);
    menu->addMenu(more_time_menu);
    for (const Entry& entry : after_submenu) add(menu, entry);
    for (const int minutes : {15, 20, 25, 30, 35, 40, 45, 50, 60, 75, 90, 100}) {
        QAction* action = ui::add_menu_entry(more_time_menu, QStringLiteral("%1分钟").arg(minutes));
        connect(action, &QAction::triggered, this, quick(minutes * 60), Qt::QueuedConnection);
    }

    // An entry chosen through its accessibility action (how a screen reader
    // or an automation tool chooses) is triggered without the menu's own
    // handling, which closes the menu: close it here, whatever chose the
    // entry, so it does not keep the keyboard.
    const auto close_menus = [this] {
        more_time_menu->hide();
        menu->hide();
    };
    connect(menu, &QMenu::triggered, this, close_menus);
    connect(more_time_menu, &QMenu::triggered, this, close_menus);

    hooks.relabel_menu_entry = [this](int entry, const QString& label) {
        if (QAction* action = ui::menu_entry_at(menu, entry)) ui::set_menu_entry_label(action, label);
    };
    hooks.show_context_menu = [this](QPoint global) { show_context_menu(global); };
    root->on_context_menu = [this](QPoint global) { show_context_menu(global); };
}

void TransparentTimerApp::show_context_menu(QPoint global) {
    if (menu) menu->popup(global);
}

void TransparentTimerApp::show_context_menu_at(QWidget* window) {
    if (!menu || !window) return;
    // Below the widget that has the focus, else at the window's corner; the
    // first entry is chosen, so that the arrow keys and a screen reader start
    // there.
    QWidget* focus = window->focusWidget();
    const QPoint at = focus && focus->isVisible() ? focus->mapToGlobal(QPoint(0, focus->height()))
                                                  : window->mapToGlobal(QPoint(0, 0));
    menu->popup(at);
    if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().first());
}

void TransparentTimerApp::update_menu_item() {
    if (QAction* entry = menu ? ui::menu_entry_at(menu, ui::menu_entry::kPause) : nullptr)
        ui::set_menu_entry_label(entry, ui::pause_entry_label(engine.paused, deadline_list));
}

}  // namespace zelkora
