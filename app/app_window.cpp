#include <QApplication>
#include <QCursor>

#include "app/transparent_timer_app.h"

namespace zelkora {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

void TransparentTimerApp::create_buttons() {
    root->create_buttons(q(settings.bg_color), q(settings.fg_color));
    connect(root->settings_button, &QPushButton::clicked, this, [this] {
        if (hooks.show_settings_window) hooks.show_settings_window();
    });
    connect(root->pause_button, &QPushButton::clicked, this, [this] { toggle_pause(); });
    connect(root->reset_button, &QPushButton::clicked, this, [this] { reset_timer(); });
    connect(root->small_size_button, &QPushButton::clicked, this,
            [this] { set_window_size(QStringLiteral("small")); });
    connect(root->medium_size_button, &QPushButton::clicked, this,
            [this] { set_window_size(QStringLiteral("medium")); });
    connect(root->opacity_button, &QPushButton::clicked, this, [this] { change_opacity(); });
    connect(root->style_button, &QPushButton::clicked, this, [this] { change_style(); });
    connect(root->toggle_time_button, &QPushButton::clicked, this, [this] { toggle_current_time(); });
    connect(root->deadline_button, &QPushButton::clicked, this, [this] {
        if (hooks.show_deadline_window) hooks.show_deadline_window();
    });
    connect(root->open_url_button, &QPushButton::clicked, this, [this] { open_url(); });

    root->on_error_label_click = [this] {
        dialogs.information(box_parent(), QStringLiteral("提示"),
                            QStringLiteral("提示音文件未找到,请在参数配置页面中检查更新！"));
    };
    root->on_time_label_double_click = [this] { toggle_titlebar(); };

    // The bar is the last part of the window to be built, so the pointer
    // handling goes on here, over the whole window.
    pointer_filter = new ui::WindowPointerFilter(root);
    pointer_filter->on_motion = [this](QPoint pos) { check_cursor_position(pos); };
    pointer_filter->on_left_press = [this](QPoint pos) {
        press_position_ = pos;
        dragging_ = system_drag_ = false;
        on_resize_start(pos);
    };
    pointer_filter->on_drag_motion = [this](QPoint pos, QPoint global) { drag_to(pos, global); };
    pointer_filter->on_left_release = [this] { on_resize_end(); };
}

namespace {
// What a screen reader is told of a size preset: its menu entry's label.
QString preset_label(const QString& size) {
    if (size == QLatin1String("small")) return QString::fromUtf8("迷你窗口");
    if (size == QLatin1String("medium")) return QString::fromUtf8("中等窗口");
    if (size == QLatin1String("normal")) return QString::fromUtf8("标准窗口");
    if (size == QLatin1String("full")) return QString::fromUtf8("全屏模式");
    return {};
}
}  // namespace

void TransparentTimerApp::set_window_size(const QString& size) {
    // The monitor that holds the window, as the screen of the window.
    const ui::Monitors monitors = ui::desktop_monitors();
    const ui::Monitor* monitor = ui::preset_monitor(monitors, size, root->frameGeometry());
    const config::ScreenSize screen = screen_size();
    const QRect area = monitor ? monitor->geometry : QRect(screen.x, screen.y, screen.width, screen.height);
    const auto preset = ui::preset_geometry(size, area);
    if (!preset) return;
    announce(preset_label(size));
    if (preset->full_screen) {
        // Full screen first: a window manager takes that only from a window
        // it has on the screen. The place it had is the one saved meanwhile.
        root->keep_normal_place();
        root->setWindowState(root->windowState() | Qt::WindowFullScreen);
        root->show();
        root->set_framed(true);
        resize_font();
        return;
    }
    root->setWindowState(root->windowState() & ~Qt::WindowFullScreen);
    root->set_framed(preset->framed);
    if (preset->show_clock) {
        show_current_time = false;
        toggle_current_time();
    }
    root->place(preset->rect->topLeft(), preset->rect->size());
    resize_font();
}

void TransparentTimerApp::toggle_titlebar() {
    // Full screen has no title bar to show or hide: the toggle changes
    // nothing there, not even what the next one will do.
    if (root->windowState() & Qt::WindowFullScreen) return;
    // The window's outer corner stays where it is: a new title bar grows
    // downward instead of above the screen. Only a frame that would leave
    // the monitor moves, back inside it.
    const QPoint corner = root->outer_corner();
    if (titlebar_visible) {
        root->set_framed(false);
        root->place(corner, root->size(), true);
    } else {
        root->set_framed(true);
        root->place(corner, QSize(settings.default_width, settings.default_height), true);
    }
    titlebar_visible = !titlebar_visible;
}

void TransparentTimerApp::drag_to(QPoint pos, QPoint global) {
    if (!dragging_) {
        // A press becomes a drag once the pointer has gone some way (a click
        // on a button stays a click). The window system moves or resizes the
        // window where it will; where it will not, the window follows here.
        if ((pos - press_position_).manhattanLength() < QApplication::startDragDistance()) return;
        dragging_ = true;
        const bool resize = drag_action == ui::DragAction::Resize;
        system_drag_ =
            root->start_system_drag(resize ? ui::resize_edges(press_position_, root->size()) : Qt::Edges());
    }
    if (system_drag_) return;
    if (drag_action == ui::DragAction::Move)
        move_window(global);
    else
        on_resize(pos);
}

void TransparentTimerApp::check_cursor_position(QPoint pos) {
    switch (ui::edge_zone(pos, root->size())) {
        case ui::EdgeZone::Horizontal:
            root->setCursor(Qt::SizeHorCursor);
            drag_action = ui::DragAction::Resize;
            break;
        case ui::EdgeZone::Vertical:
            root->setCursor(Qt::SizeVerCursor);
            drag_action = ui::DragAction::Resize;
            break;
        case ui::EdgeZone::None:
            root->unsetCursor();
            drag_action = ui::DragAction::Move;
            break;
    }
}

void TransparentTimerApp::on_resize_start(QPoint pos) {
    last_x = pos.x();
    last_y = pos.y();
    check_cursor_position(pos);
}

void TransparentTimerApp::move_window(QPoint pointer_global) {
    root->move(ui::centred_on(pointer_global, root->size()));
}

void TransparentTimerApp::on_resize(QPoint pos) {
    root->resize(ui::resized(root->size(), pos - QPoint(last_x, last_y)));
    resize_font();
    last_x = pos.x();
    last_y = pos.y();
}

void TransparentTimerApp::on_resize_end() { root->setCursor(Qt::ArrowCursor); }

void TransparentTimerApp::change_opacity() {
    current_opacity_index = ui::next_opacity_index(current_opacity_index);
    settings.opacity = opacity_levels[static_cast<std::size_t>(current_opacity_index)];
    root->setWindowOpacity(settings.opacity);
    root->set_label_colors(q(settings.bg_color), q(settings.fg_color));
    config_changed();
}

void TransparentTimerApp::change_style() {
    const ui::ColourStyle& style = ui::pick_style(random_below);
    settings.bg_color = style.bg;
    settings.fg_color = style.fg;
    settings.alert_fg_color = style.alert_fg;
    root->set_style_colors(q(settings.bg_color), q(settings.fg_color));
    update_button_background();
    refit_for_colours();
    config_changed();
}

void TransparentTimerApp::update_button_background() {
    root->set_bar_colors(q(settings.bg_color), q(settings.fg_color));
}

void TransparentTimerApp::toggle_current_time() {
    show_current_time = !show_current_time;
    root->set_clock_visible(show_current_time);
    if (hooks.relabel_menu_entry)
        hooks.relabel_menu_entry(
            20, show_current_time ? QStringLiteral("隐藏当前时间") : QStringLiteral("显示当前时间"));
}

void TransparentTimerApp::toggle_button_frame() {
    show_button_frame = !show_button_frame;
    root->set_button_bar_visible(show_button_frame);
    if (hooks.relabel_menu_entry)
        hooks.relabel_menu_entry(
            19, show_button_frame ? QStringLiteral("隐藏功能图标") : QStringLiteral("显示功能图标"));
}

}  // namespace zelkora
