#pragma once

#include <QFrame>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "ui/cached_text_label.h"
#include "ui/window_rules.h"

namespace zelkora::ui {

// The desktop's monitors as the toolkit sees them now.
Monitors desktop_monitors();

// Font list for glyph widgets: the colour-emoji family first, so that glyphs
// such as the gear draw in colour instead of as plain text.
QFont glyph_font(int point_size);
// "Helvetica", bold, at a point size (never below 1).
QFont display_font(int point_size);

// Sets a widget's text and background colours through its palette.
void set_colors(QWidget* widget, const QString& fg, const QString& bg);

// The frameless timer window: the time display, the clock label and the
// button bar. It owns its widgets; the application object drives them.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QFrame* main_frame = nullptr;
    QFrame* time_frame = nullptr;
    CachedTextLabel* time_label = nullptr;
    CachedTextLabel* current_time_label = nullptr;
    QFrame* button_frame = nullptr;
    FocusableLabel* error_label = nullptr;
    QPushButton* settings_button = nullptr;
    QPushButton* pause_button = nullptr;
    QPushButton* reset_button = nullptr;
    QPushButton* small_size_button = nullptr;
    QPushButton* medium_size_button = nullptr;
    QPushButton* opacity_button = nullptr;
    QPushButton* style_button = nullptr;
    QPushButton* toggle_time_button = nullptr;
    QPushButton* deadline_button = nullptr;
    QPushButton* open_url_button = nullptr;

    // Called for the window manager's close request instead of closing.
    std::function<void()> on_close_request;
    // Called after every size change of the window and of its two labels.
    std::function<void()> on_resized;
    // Called after every move of the window.
    std::function<void()> on_moved;
    // Left-button double click on the time display.
    std::function<void()> on_time_label_double_click;
    // Left-button press on the warning glyph.
    std::function<void()> on_error_label_click;
    // Right-button press anywhere in the window, at this screen position.
    std::function<void(QPoint global)> on_context_menu;
    // Called once, on the turn of the event loop after the window's first
    // frame was drawn (or 1 s after it was first shown, should no frame come).
    std::function<void()> on_first_frame;

    // Builds the widgets (the constructor's widget step). Fonts and colours are
    // given by the caller.
    void build(const QString& bg, const QString& fg);
    // Builds the warning glyph and the ten glyph buttons of the bar.
    void create_buttons(const QString& bg, const QString& fg);

    // The pause button's glyph: "▶️" while the timer is paused (or stopped),
    // else "⏸️"; its accessible name says in words what a press will do.
    void show_pause_action(bool paused);

    // Shows or hides the clock label below the time display.
    void set_clock_visible(bool visible);
    // Shows or hides the button bar at the bottom. A shown bar steps aside
    // while the window is too small to hold it below the digits.
    void set_button_bar_visible(bool visible);
    bool button_bar_fits() const;
    // Lays the window out at once (a bar or clock shown or hidden a moment
    // ago is laid out on the next turn of the event loop), so that the
    // labels' boxes are what they will be.
    void lay_out_now();
    // Widgets made after the window was shown are hidden until shown: shows
    // those not hidden on purpose, and lays the window out.
    void show_new_children();
    // Places the warning glyph at the right end of the bar and shows it.
    void show_error_label();

    // Window, frames and both labels take the style's colours.
    void set_style_colors(const QString& bg, const QString& fg);
    // The time display and the clock label take these colours.
    void set_label_colors(const QString& bg, const QString& fg);
    // Every widget of the button bar, the warning glyph included.
    void set_bar_colors(const QString& bg, const QString& fg);

    // False where the window system keeps window positions to itself (a
    // Wayland compositor): the window cannot know or choose where it is.
    bool positions_known = true;

    // Adds or removes the window manager's frame, keeping the window shown
    // and above the others.
    void set_framed(bool framed);
    bool framed() const { return !windowFlags().testFlag(Qt::FramelessWindowHint); }
    // The window's outer top-left corner. A frameless window's own corner:
    // Qt may still subtract the margins of a frame it had a moment ago.
    QPoint outer_corner() const { return framed() ? pos() : geometry().topLeft(); }
    // The window's outer rectangle as the user placed it: its outer corner and
    // its own size. In full screen, or maximised (a tiling window manager
    // tiles X11 windows as maximised), the one it had before and will return
    // to: never a size the window system forced on it.
    QRect normal_place() const;
    // Notes the present place as the one to return to, before full screen is
    // asked for.
    void keep_normal_place();
    // Puts the window's outer top-left corner (its frame's, when it has one)
    // at `corner` and gives it this size (without the frame). With
    // `frame_inside`, a frame that would cross an edge of its monitor's
    // available area is shifted inside it.
    void place(QPoint corner, QSize size, bool frame_inside = false);
    // Brings the window back onto the primary monitor when the monitors
    // changed so that too little of it can be seen.
    void keep_on_monitors();
    // Hands the drag that a left press began to the window system: a move,
    // or a resize by the given edges. False where it is refused.
    bool start_system_drag(Qt::Edges edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void first_frame_drawn();
    void fit_button_bar();
    void place_now(QPoint corner, QSize size);
    void settle_frame();
    void reassert_above();
    void watch_screen(QScreen* screen);
    QPoint inside_monitor(QPoint corner, QSize size) const;

    // After a frame change: wait (up to 3 s, in 10 ms ticks) for the window
    // manager's frame, and for the window to stay put for 100 ms. A busy
    // window manager may take more than a second to frame a window it maps
    // again; placed before that, the window lands a title bar too high.
    static constexpr int kSettleTicks = 300;
    static constexpr int kSettleStableTicks = 10;
    QTimer settle_timer_;
    QPoint settle_corner_;
    QSize settle_size_;
    int settle_ticks_ = 0;
    int settle_stable_ = 0;
    bool settle_inside_ = false;
    // Shown again after a frame change: the above state is asked for again
    // once the window is on the screen (the window manager forgets it when
    // the window is hidden).
    bool reassert_above_ = false;
    QWindow* watched_handle_ = nullptr;
    // Several changes of the monitors come at once; the window is checked
    // once they are over.
    QTimer monitors_changed_;
    bool button_bar_wanted_ = true;
    QRect normal_place_;  // the last place while neither full screen nor maximised
    bool first_frame_drawn_ = false;
};

}  // namespace zelkora::ui
