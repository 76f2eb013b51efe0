#include "ui/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "desktop/emoji_font.h"
#include "desktop/x11_window.h"
#include "timer/timer_engine.h"
#include "ui/accessibility.h"
#include "ui/cached_text_label.h"
#include "ui/focus_marker.h"
#include "ui/glyph_button.h"
#include "ui/tooltip.h"

namespace zelkora::ui {

QFont glyph_font(int point_size) {
    QFont font;
    font.setFamilies({desktop::emoji_font_family(), QStringLiteral("Helvetica")});
    font.setPointSize(point_size);
    return font;
}

QFont display_font(int point_size) {
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(point_size < 1 ? 1 : point_size);
    font.setBold(true);
    return font;
}

void set_colors(QWidget* widget, const QString& fg, const QString& bg) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, QColor(fg));
    pal.setColor(QPalette::Window, QColor(bg));
    widget->setAutoFillBackground(true);
    // The display is recoloured at every tick, mostly to the same colours.
    if (widget->testAttribute(Qt::WA_SetPalette) && pal == widget->palette()) return;
    widget->setPalette(pal);
}

namespace {
void set_button_colors(QPushButton* button, const QString& bg, const QString& fg) {
    if (auto* glyph = qobject_cast<GlyphButton*>(button)) glyph->set_colors(bg, fg);
}
}  // namespace

Monitors desktop_monitors() {
    Monitors monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == primary) monitors.primary = monitors.list.size();
        monitors.list.push_back({screen->geometry(), screen->availableGeometry()});
    }
    return monitors;
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    install_accessible_roles();
    positions_known = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Also what the window manager lets an edge resize come down to.
    setMinimumSize(kMinWidth, kMinHeight);
    settle_timer_.setInterval(10);
    connect(&settle_timer_, &QTimer::timeout, this, &MainWindow::settle_frame);

    monitors_changed_.setSingleShot(true);
    monitors_changed_.setInterval(200);
    connect(&monitors_changed_, &QTimer::timeout, this, &MainWindow::keep_on_monitors);
    const auto changed = [this] { monitors_changed_.start(); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, changed](QScreen* screen) {
        watch_screen(screen);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
    for (QScreen* screen : QGuiApplication::screens()) watch_screen(screen);
}

void MainWindow::watch_screen(QScreen* screen) {
    const auto changed = [this] { monitors_changed_.start(); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::availableGeometryChanged, this, changed);
}

void MainWindow::build(const QString& bg, const QString& fg) {
    set_colors(this, fg, bg);

    auto* outer = new QVBoxLayout(this);
    // The window may be made smaller than its contents (down to 30 x 20).
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);

    main_frame = new Panel(this);
    set_colors(main_frame, fg, bg);
    outer->addWidget(main_frame);

    auto* column = new QVBoxLayout(main_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    time_frame = new Panel(main_frame);
    set_colors(time_frame, fg, bg);
    auto* time_row = new QHBoxLayout(time_frame);
    time_row->setContentsMargins(0, 0, 0, 0);
    time_label = new CachedTextLabel(time_frame);
    time_label->setAlignment(Qt::AlignCenter);
    // The font follows the window width; the label must never push the window larger.
    time_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    set_colors(time_label, fg, bg);
    time_label->installEventFilter(this);
    // The first Tab stop: a screen reader reads the time there, and Enter
    // does what a double click on it does.
    time_label->setFocusPolicy(Qt::TabFocus);
    time_label->setAccessibleDescription(QStringLiteral("Press Enter to show or hide the title bar"));
    time_row->addWidget(time_label);
    // With the clock shown, the two labels share the height in the ratio of
    // their fonts (the clock's is 0.6 of the time's), so both sets of digits fit.
    column->addWidget(time_frame, 5);

    current_time_label = new CachedTextLabel(main_frame);
    current_time_label->setAlignment(Qt::AlignCenter);
    current_time_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    set_colors(current_time_label, fg, bg);
    current_time_label->installEventFilter(this);
    current_time_label->hide();
    column->addWidget(current_time_label, 3);

    button_frame = new ButtonBar(main_frame);
    set_colors(button_frame, fg, bg);
    auto* bar = new QHBoxLayout(button_frame);
    bar->setContentsMargins(3, 5, 3, 5);
    bar->setSpacing(6);
    column->addWidget(button_frame, 0, Qt::AlignHCenter);
}

void MainWindow::create_buttons(const QString& bg, const QString& fg) {
    auto* bar = static_cast<QHBoxLayout*>(button_frame->layout());

    error_label = new FocusableLabel(QStringLiteral("\u26A0\uFE0F"), button_frame);
    error_label->setFont(glyph_font(12));
    set_colors(error_label, QStringLiteral("red"), bg);
    error_label->installEventFilter(this);
    new ToolTip(error_label, QStringLiteral("提示音文件未找到"));
    error_label->setAccessibleName(QStringLiteral("提示音文件未找到"));
    error_label->setAccessibleDescription(QStringLiteral("Press Enter for how to fix the sound files"));
    error_label->setFocusPolicy(Qt::TabFocus);
    error_label->hide();

    // A screen reader says the tooltip's words, not the emoji.
    auto make = [&](const char* glyph, const char* tip, const char* description) {
        auto* button = new GlyphButton(QString::fromUtf8(glyph), button_frame);
        button->setFont(glyph_font(14));
        new ToolTip(button, QString::fromUtf8(tip));
        button->setAccessibleName(QString::fromUtf8(tip));
        button->setAccessibleDescription(QString::fromUtf8(description));
        bar->addWidget(button);
        return button;
    };
    settings_button = make("\u2699\uFE0F", "Settings", "Open the settings window");
    pause_button = make("\u23F8\uFE0F", "Pause/Resume Timer", "Pause the countdown, or resume it when paused");
    reset_button = make("\U0001F504", "Reset Timer", "Count down the default time again");
    small_size_button = make("\U0001F533", "Set Small Window Size", "Make the window 100 by 33 pixels, top right");
    medium_size_button =
        make("\U0001F532", "Set Medium Window Size", "Make the window 200 by 60 pixels, top right");
    opacity_button = make("\U0001F506", "Change Window Opacity", "Step to the next opacity level");
    style_button = make("\U0001F3A8", "Change Window Style", "Pick a colour style at random");
    toggle_time_button =
        make("\u23F0", "Toggle Current Time Display", "Show or hide the time of day below the countdown");
    deadline_button = make("\U0001F4C5", "Open Deadline Settings", "Open the schedule window");
    open_url_button = make("\U0001F310", "Open Associated URL", "Open the configured web address in the browser");
    for (auto* button : button_frame->findChildren<QPushButton*>()) set_button_colors(button, bg, fg);
    // Tab goes along the bar as it is drawn: the warning glyph stands last.
    setTabOrder(open_url_button, error_label);
    show_pause_action(false);
}

void MainWindow::show_pause_action(bool paused) {
    pause_button->setText(QString::fromUtf8(paused ? kGlyphResume : kGlyphPause));
    // The tooltip names both actions; a screen reader is told the one a press
    // does now (setting the name announces the change).
    pause_button->setAccessibleName(paused ? QStringLiteral("Resume Timer") : QStringLiteral("Pause Timer"));
}

void MainWindow::set_clock_visible(bool visible) {
    current_time_label->setVisible(visible);
    fit_button_bar();
}

void MainWindow::set_button_bar_visible(bool visible) {
    button_bar_wanted_ = visible;
    fit_button_bar();
}

bool MainWindow::button_bar_fits() const {
    // The bar keeps its place whatever the labels hold; the time display and
    // the clock share what it leaves. It steps aside only in a window that
    // cannot hold it at all.
    const QSize bar = button_frame->sizeHint();  // the 5 px above and below included
    const QSize room = size() - QSize(10, 10);   // inside the window's margin
    return bar.width() <= room.width() && bar.height() < room.height();
}

void MainWindow::lay_out_now() {
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(main_frame), static_cast<QWidget*>(time_frame)})
        if (w && w->layout()) w->layout()->activate();
}

void MainWindow::show_new_children() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isVisible() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    lay_out_now();
}

void MainWindow::fit_button_bar() {
    if (button_frame) button_frame->setVisible(button_bar_wanted_ && button_bar_fits());
}

void MainWindow::show_error_label() {
    auto* bar = static_cast<QHBoxLayout*>(button_frame->layout());
    if (bar->indexOf(error_label) < 0) bar->addWidget(error_label);
    error_label->show();
    fit_button_bar();
}

void MainWindow::set_style_colors(const QString& bg, const QString& fg) {
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(main_frame),
                            static_cast<QWidget*>(time_frame), static_cast<QWidget*>(button_frame)})
        set_colors(widget, fg, bg);
    set_label_colors(bg, fg);
}

void MainWindow::set_label_colors(const QString& bg, const QString& fg) {
    set_colors(time_label, fg, bg);
    set_colors(current_time_label, fg, bg);
}

void MainWindow::set_bar_colors(const QString& bg, const QString& fg) {
    for (auto* button : button_frame->findChildren<QPushButton*>()) set_button_colors(button, bg, fg);
    if (error_label) set_colors(error_label, fg, bg);
}

namespace {
// X11 window managers keep frames and window states to themselves; Qt learns
// of a frame change only after the window manager made it.
bool on_x11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
}  // namespace

void MainWindow::set_framed(bool framed) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, !framed);
    QWindow* handle = windowHandle();
    if (!handle || !isVisible()) {
        if (flags != windowFlags()) setWindowFlags(flags);
        return;
    }
    // Full screen shows no frame, and a window manager may drop the full
    // screen it was asked for when the frame changes with it (mutter did):
    // the native window takes the frame when a preset ends full screen.
    overrideWindowFlags(flags);
    if ((windowState() & Qt::WindowFullScreen) || handle->flags() == flags) return;
    // The same native window is hidden, given the new flags and shown again:
    // every window manager makes the frame anew for a window it maps, while
    // some cannot draw a frame changed in place (the old picture stayed on
    // the screen). The above state is asked for again once it is back.
    hide();
    desktop::wait_until_withdrawn(handle, 500);
    handle->setFlags(flags);
    reassert_above_ = true;
    show();
}

void MainWindow::reassert_above() {
    // A window manager forgets the state of a window it unmaps, now and then
    // after it read the state of the window mapped again.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) desktop::ask_to_keep_above(windowHandle());
}

namespace {
constexpr Qt::WindowStates kNotNormal = Qt::WindowFullScreen | Qt::WindowMaximized;
}  // namespace

QRect MainWindow::normal_place() const {
    if ((windowState() & kNotNormal) && !normal_place_.isNull()) return normal_place_;
    return QRect(outer_corner(), size());
}

void MainWindow::keep_normal_place() {
    if (!(windowState() & kNotNormal)) normal_place_ = QRect(outer_corner(), size());
}

void MainWindow::place(QPoint corner, QSize size, bool frame_inside) {
    settle_inside_ = frame_inside;
    QWindow* handle = windowHandle();
    if (!handle || !isVisible() || !on_x11()) {
        resize(size);
        move(frame_inside ? inside_monitor(corner, size) : corner);
        return;
    }
    if (frame_inside) corner = inside_monitor(corner, size);
    // Right after a frame change Qt still knows the old frame's margins, and
    // move() would offset the window by them: a frameless window is placed
    // by its own geometry at once.
    place_now(corner, size);
    // The window manager may redo the frame around the window after our
    // request (openbox keeps the window's own corner when it adds or removes
    // a frame, and may apply an older size). Once the frame is what the flags
    // say, place the window again until it stays put.
    settle_corner_ = corner;
    settle_size_ = size;
    settle_ticks_ = 0;
    settle_stable_ = 0;
    settle_timer_.start();
}

QPoint MainWindow::inside_monitor(QPoint corner, QSize size) const {
    // The frame as far as Qt knows it now; none yet right after it was asked for.
    const QWindow* handle = windowHandle();
    const QMargins frame = handle && framed() ? handle->frameMargins() : QMargins();
    return frame_inside(QRect(corner, size.grownBy(frame)), desktop_monitors());
}

void MainWindow::keep_on_monitors() {
    if (!isVisible() || !positions_known || (windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect outer = frameGeometry();
    if (const auto back = brought_back(outer, desktop_monitors()))
        place(back->topLeft(), back->size() - (outer.size() - size()));
}

bool MainWindow::start_system_drag(Qt::Edges edges) {
    QWindow* handle = windowHandle();
    if (!handle) return false;
    return edges ? handle->startSystemResize(edges) : handle->startSystemMove();
}

void MainWindow::place_now(QPoint corner, QSize size) {
    // The window's own rectangle, inside the frame Qt knows of now.
    QWindow* handle = windowHandle();
    const QMargins frame = framed() ? handle->frameMargins() : QMargins();
    const QRect wanted(corner + QPoint(frame.left(), frame.top()), size);
    // The window manager's answer to an older request (the old size, sent
    // with a new frame) reaches the native window but not the widget, which
    // keeps our rectangle and takes the same request again as a no-op: the
    // window stayed at its old size. Then the native window is asked itself.
    if (geometry() == wanted && handle->geometry() != wanted) {
        handle->setGeometry(wanted);
        return;
    }
    setGeometry(wanted);
}

void MainWindow::settle_frame() {
    // Full screen asked for meanwhile: placing the window now would end it.
    if (windowState() & Qt::WindowFullScreen) {
        settle_timer_.stop();
        return;
    }
    QWindow* handle = windowHandle();
    const bool frame_known = handle && handle->frameMargins().isNull() != framed();
    if (frame_known) {
        if (settle_inside_) settle_corner_ = inside_monitor(settle_corner_, settle_size_);
        // Qt learns of the window manager's moves and sizes as they happen.
        if (handle->framePosition() != settle_corner_ || handle->geometry().size() != settle_size_) {
            place_now(settle_corner_, settle_size_);
            settle_stable_ = 0;
        } else if (++settle_stable_ >= kSettleStableTicks) {
            settle_timer_.stop();
            return;
        }
    }
    // No window manager, or one that keeps no frames: give up in time.
    if (++settle_ticks_ >= kSettleTicks) settle_timer_.stop();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWindow* handle = windowHandle();
    // Sent before the window is mapped: a tiling window manager floats it
    // from the start, and again after every frame change (which maps it anew).
    if (handle && on_x11()) desktop::ask_to_float(handle);
    if (!handle || handle == watched_handle_) return;
    watched_handle_ = handle;
    handle->installEventFilter(this);
    if (!first_frame_drawn_) QTimer::singleShot(1000, this, [this] { first_frame_drawn(); });
}

void MainWindow::first_frame_drawn() {
    if (first_frame_drawn_) return;
    first_frame_drawn_ = true;
    if (on_first_frame) on_first_frame();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        if (reassert_above_) {
            reassert_above_ = false;
            reassert_above();
        }
        // The expose draws the frame once this filter returns; what waits
        // for it runs on the next turn of the event loop.
        if (!first_frame_drawn_) QTimer::singleShot(0, this, [this] { first_frame_drawn(); });
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && (watched == time_label || watched == error_label)) {
        // Enter, Return or Space on the time display or the warning glyph does
        // what the mouse does there.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = key->modifiers() == Qt::NoModifier &&
                           (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        const std::function<void()>& action = watched == time_label ? on_time_label_double_click : on_error_label_click;
        if (press && action) {
            QTimer::singleShot(0, this, [action] { action(); });
            return true;
        }
    } else if (watched == error_label && event->type() == QEvent::FocusIn) {
        note_focus_in(error_label, static_cast<QFocusEvent*>(event)->reason());
        button_frame->update();
    } else if (watched == error_label && event->type() == QEvent::FocusOut) {
        button_frame->update();
    } else if (watched == time_label && event->type() == QEvent::FontChange) {
        fit_button_bar();
    } else if ((watched == time_label || watched == current_time_label) && event->type() == QEvent::Resize) {
        // The labels' boxes change with the clock and the bar shown or hidden
        // too, not only with the window; the fonts follow them.
        if (on_resized) on_resized();
    } else if (watched == time_label && event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // After the press has been handled: a frame change may re-show the window.
        if (on_time_label_double_click) QTimer::singleShot(0, this, [this] { on_time_label_double_click(); });
    } else if (watched == error_label && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The message box is modal; open it outside the press.
        if (on_error_label_click) QTimer::singleShot(0, this, [this] { on_error_label_click(); });
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (on_close_request) on_close_request();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // The labels, frames and glyph buttons leave right presses to their
    // parents, so every one of them ends here.
    if (event->button() == Qt::RightButton && on_context_menu) {
        on_context_menu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keep_normal_place();
    // The bar steps aside (or back) first, and the labels take the room it
    // leaves at once: the fonts fit the labels as they will be.
    fit_button_bar();
    if (isVisible()) lay_out_now();
    if (on_resized) on_resized();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keep_normal_place();
    if (on_moved) on_moved();
}

}  // namespace zelkora::ui
