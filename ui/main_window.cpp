#include "ui/main_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelkora::ui {

QFont glyph_font(int point_size) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Helvetica")});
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
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {}

void MainWindow::build(const QString& bg, const QString& fg) {
    set_colors(this, fg, bg);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);

    main_frame = new QFrame(this);
    set_colors(main_frame, fg, bg);
    outer->addWidget(main_frame);

    auto* column = new QVBoxLayout(main_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    time_frame = new QFrame(main_frame);
    set_colors(time_frame, fg, bg);
    auto* time_row = new QHBoxLayout(time_frame);
    time_row->setContentsMargins(0, 0, 0, 0);
    time_label = new QLabel(time_frame);
    time_label->setAlignment(Qt::AlignCenter);
    // The font follows the window width; the label must never push the window larger.
    time_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    set_colors(time_label, fg, bg);
    time_row->addWidget(time_label);
    column->addWidget(time_frame, 1);

    current_time_label = new QLabel(main_frame);
    current_time_label->setAlignment(Qt::AlignCenter);
    current_time_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    set_colors(current_time_label, fg, bg);
    current_time_label->hide();
    column->addWidget(current_time_label, 1);

    button_frame = new QFrame(main_frame);
    set_colors(button_frame, fg, bg);
    auto* bar = new QHBoxLayout(button_frame);
    bar->setContentsMargins(0, 5, 0, 5);
    bar->setSpacing(6);
    column->addWidget(button_frame, 0, Qt::AlignHCenter);
}

void MainWindow::create_buttons(const QString& bg, const QString& fg) {
    auto* bar = static_cast<QHBoxLayout*>(button_frame->layout());

    error_label = new QLabel(QStringLiteral("\u26A0\uFE0F"), button_frame);
    error_label->setFont(glyph_font(12));
    set_colors(error_label, QStringLiteral("red"), bg);
    error_label->hide();

    auto make = [&](const char* glyph) {
        auto* button = new QPushButton(QString::fromUtf8(glyph), button_frame);
        button->setFont(glyph_font(14));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        bar->addWidget(button);
        return button;
    };
    settings_button = make("\u2699\uFE0F");
    pause_button = make("\u23F8\uFE0F");
    reset_button = make("\U0001F504");
    small_size_button = make("\U0001F533");
    medium_size_button = make("\U0001F532");
    opacity_button = make("\U0001F506");
    style_button = make("\U0001F3A8");
    toggle_time_button = make("\u23F0");
    deadline_button = make("\U0001F4C5");
    open_url_button = make("\U0001F310");
    for (auto* button : button_frame->findChildren<QPushButton*>())
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background-color: %1; color: %2; padding: 0px 2px; }")
                                  .arg(bg, fg));
}

void MainWindow::set_clock_visible(bool visible) { current_time_label->setVisible(visible); }

void MainWindow::set_button_bar_visible(bool visible) { button_frame->setVisible(visible); }

void MainWindow::show_error_label() {
    auto* bar = static_cast<QHBoxLayout*>(button_frame->layout());
    if (bar->indexOf(error_label) < 0) bar->addWidget(error_label);
    error_label->show();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (on_close_request) on_close_request();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (on_resized) on_resized();
}

}  // namespace zelkora::ui
