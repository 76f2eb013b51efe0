/*
 * Turns time settings into text and back, and builds the settings form. settings_numbers splits
 * stored second counts into two-digit field strings; field_number and seconds_from_fields parse
 * the fields back into seconds, refusing text that is not a signed integer and any product or sum
 * beyond 64 bits. SettingsWindow lays out, top to bottom, a heading, the start-mode radio buttons,
 * the countdown fields, the time-up sound row, the alert fields, the alert sound row, the web
 * address row and three centred buttons, on a fixed white and black palette. Any check of a mode
 * radio button reports the mode through on_mode_chosen, while set_mode shows a mode without
 * reporting it.
 */
#include "ui/settings_window.h"

#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>

#include <initializer_list>
#include <limits>
#include <utility>

#include "schedule/number_text.h"

namespace zelkora::ui {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

QFont helvetica(int size, bool bold = false) {
    QFont font(QStringLiteral("Helvetica"), size);
    font.setBold(bold);
    return font;
}

// Width of `chars` digits of the widget's font, plus the frame around them.
int chars_wide(const QWidget* widget, int chars) {
    // With a 9 px wide '0', three characters give 9 * 3 + 12 = 39 px.
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0')) * chars + 12;
}

QLabel* label(const QString& caption, int size, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setFont(helvetica(size));
    return l;
}

QLineEdit* number_field(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFont(helvetica(14));
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(chars_wide(field, 3));
    return field;
}

QPushButton* small_button(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setFont(helvetica(10));
    button->setFixedWidth(chars_wide(button, 3));
    return button;
}

// The row gets its own margin above and below inside the column, and 5 px between its widgets; the
// column's layout owns it.
QHBoxLayout* row(QVBoxLayout* column, int above_and_below) {
    column->addSpacing(above_and_below);
    auto* r = new QHBoxLayout;
    r->setSpacing(5);
    column->addLayout(r);
    column->addSpacing(above_and_below);
    return r;
}

// For example, 5 gives "05", 123 gives "123", and -5 gives "-5".
QString two_digits(std::int64_t n) {
    // Python-style "{:02d}": the sign counts toward the width.
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Rounded down, and a remainder that is never negative.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // C++ division truncates toward zero, so a negative dividend with a remainder is stepped down
    // by one: floor_div(-7, 60) is -1, and floor_mod(-7, 60) is -7 + 60 = 53. The condition
    // assumes a positive divisor, which is what every call here passes.
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

}  // namespace

// 3725 s gives "01", "02", "05" and an alert of 90 s gives "01", "30". A negative time such as -1
// s gives "-1", "59", "59", which seconds_from_fields sums back to -3600 + 3540 + 59 = -1.
SettingsNumbers settings_numbers(std::int64_t default_time, std::int64_t alert_time) {
    return {two_digits(floor_div(default_time, 3600)), two_digits(floor_div(floor_mod(default_time, 3600), 60)),
            two_digits(floor_mod(default_time, 60)), two_digits(floor_div(alert_time, 60)),
            two_digits(floor_mod(alert_time, 60))};
}

std::optional<std::int64_t> field_number(const QString& field) {
    // Surrounding whitespace is dropped, but any space, sign or other character after the first
    // position makes the field no number.
    const QString s = schedule::ascii_number_text(field).trimmed();
    int start = 0;
    if (!s.isEmpty() && (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-'))) start = 1;
    // Empty text and a lone sign both yield no number.
    if (start == s.size()) return std::nullopt;
    for (int i = start; i < s.size(); ++i)
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qlonglong value = s.toLongLong(&ok);  // fails beyond 64 bits
    if (!ok) return std::nullopt;
    return value;
}

namespace {

// Each unit is positive, so dividing the limits by it shows whether the product fits before it is
// computed; the sum is then checked against the limits before each addition. One non-numeric field
// or one overflow rejects the whole sum.
std::optional<std::int64_t> sum_of(std::initializer_list<std::pair<const QString*, std::int64_t>> parts) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t total = 0;
    for (const auto& [field, unit] : parts) {
        const auto n = field_number(*field);
        if (!n || *n > kMax / unit || *n < kMin / unit) return std::nullopt;
        const std::int64_t scaled = *n * unit;
        if ((scaled > 0 && total > kMax - scaled) || (scaled < 0 && total < kMin - scaled)) return std::nullopt;
        total += scaled;
    }
    return total;
}

}  // namespace

std::optional<std::int64_t> seconds_from_fields(const QString& hours, const QString& minutes,
                                                const QString& seconds) {
    // "1", "2", "5" give 3600 + 120 + 5 = 3725; negative fields subtract, so "1", "-30", "0" give
    // 1800.
    return sum_of({{&hours, 3600}, {&minutes, 60}, {&seconds, 1}});
}

std::optional<std::int64_t> seconds_from_fields(const QString& minutes, const QString& seconds) {
    return sum_of({{&minutes, 60}, {&seconds, 1}});
}

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setWindowTitle(text("默认参数设置"));
    resize(kWidth, kHeight);
    setWindowOpacity(0.95);
    // The colours are fixed to white and black whatever the system theme is; filling the
    // background makes the window paint its white.
    QPalette colours = palette();
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        colours.setColor(role, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);

    // 1. Heading.
    column->addSpacing(15);
    auto* heading = label(text("Zelkora默认参数设置"), 16, this);
    heading->setFont(helvetica(16, true));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(15);

    // 2-3. Start-up mode and default countdown, one block.
    column->addSpacing(10);
    // The row is a container named by its label: a screen reader says the
    // label as the focus comes to the radio buttons.
    auto* mode_row = new QWidget(this);
    mode_row->setAccessibleName(text("默认计时模式"));
    auto* modes = new QHBoxLayout(mode_row);
    modes->setContentsMargins(0, 0, 0, 0);
    modes->addWidget(label(text("默认计时模式:"), 12, mode_row));
    // Button ids 0 to 2 double as indexes into mode_buttons_ and kModes.
    modes_ = new QButtonGroup(this);
    const char* captions[] = {"从0开始计时", "从设定时间计时", "从退出前的剩余时间开始"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(text(captions[i]), mode_row);
        mode_buttons_[static_cast<std::size_t>(i)] = button;
        modes_->addButton(button, i);
        modes->addWidget(button);
    }
    modes->addStretch();
    column->addWidget(mode_row);
    // Whatever checked the button: a click, the arrow keys, a screen reader's
    // toggle action or a program. What is shown is what is saved.
    connect(modes_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Switching modes also unchecks the former button, which emits with checked false; only
        // the newly checked one is reported.
        if (checked && on_mode_chosen)
            on_mode_chosen(QString::fromLatin1(kModes[static_cast<std::size_t>(id)]));
    });
    auto* countdown = row(column, 10);
    QLabel* countdown_label = label(text("设定倒计时时间:"), 12, this);
    countdown->addWidget(countdown_label);
    hours_entry = number_field(this);
    minutes_entry = number_field(this);
    seconds_entry = number_field(this);
    // The label's buddy is the hours field, so its mnemonic and its accessible link go to the
    // first field.
    countdown_label->setBuddy(hours_entry);
    hours_entry->setAccessibleName(text("设定倒计时时间 时"));
    minutes_entry->setAccessibleName(text("设定倒计时时间 分"));
    seconds_entry->setAccessibleName(text("设定倒计时时间 秒"));
    countdown->addWidget(hours_entry);
    countdown->addWidget(label(text("时"), 12, this));
    countdown->addWidget(minutes_entry);
    countdown->addWidget(label(text("分"), 12, this));
    countdown->addWidget(seconds_entry);
    countdown->addWidget(label(text("秒"), 12, this));
    countdown->addStretch();
    column->addSpacing(10);

    // A field between its head (a button or a label) and a glyph button, in
    // that order for Tab as on the screen.
    const auto path_row = [&](QWidget* head, QLineEdit*& field, QPushButton* right, const QString& name) {
        auto* r = row(column, 10);
        r->addWidget(head);
        field = new QLineEdit(this);
        field->setFont(helvetica(12));
        field->setAccessibleName(name);
        // A button head names itself, so only a label head gets the field as buddy.
        if (auto* head_label = qobject_cast<QLabel*>(head)) head_label->setBuddy(field);
        r->addWidget(field, 1);
        r->addWidget(right);
        // Without this, Tab would follow creation order, in which the glyph button was made before
        // the field.
        setTabOrder(field, right);
    };

    // 4. Time-up sound.
    choose_time_up_button = new QPushButton(text("选择结束音"), this);
    choose_time_up_button->setFont(helvetica(12));
    time_up_preview_button = small_button(text("\u25B6\uFE0F"), this);
    time_up_preview_button->setAccessibleName(text("试听结束音"));
    path_row(choose_time_up_button, time_up_sound_entry, time_up_preview_button, text("结束音文件"));

    // 5. Alert time.
    auto* alert = row(column, 10);
    QLabel* alert_label = label(text("设定倒计时剩余:"), 12, this);
    alert->addWidget(alert_label);
    alert_minutes_entry = number_field(this);
    alert_seconds_entry = number_field(this);
    alert_label->setBuddy(alert_minutes_entry);
    alert_minutes_entry->setAccessibleName(text("设定倒计时剩余 分"));
    alert_seconds_entry->setAccessibleName(text("设定倒计时剩余 秒"));
    alert->addWidget(alert_minutes_entry);
    alert->addWidget(label(text("分"), 12, this));
    alert->addWidget(alert_seconds_entry);
    alert->addWidget(label(text(" 秒 时播放提示音"), 12, this));
    alert->addStretch();

    // 6. Warning sound.
    choose_alert_button = new QPushButton(text("选择提示音"), this);
    choose_alert_button->setFont(helvetica(12));
    alert_preview_button = small_button(text("\u25B6\uFE0F"), this);
    alert_preview_button->setAccessibleName(text("试听提示音"));
    path_row(choose_alert_button, alert_sound_entry, alert_preview_button, text("提示音文件"));

    // 7. Web address.
    url_button = small_button(text("\U0001F310"), this);
    url_button->setAccessibleName(text("打开关联网址"));
    path_row(label(text("打开关联网址:"), 12, this), url_entry, url_button, text("关联网址"));

    // 8. The three buttons, centred.
    column->addStretch();
    auto* buttons = row(column, 20);
    buttons->setSpacing(20);
    // Stretches on both sides centre the three buttons.
    buttons->addStretch();
    defaults_button = new QPushButton(text("默认"), this);
    about_button = new QPushButton(text("关于"), this);
    ok_button = new QPushButton(text("确定"), this);
    for (QPushButton* b : {defaults_button, about_button, ok_button}) {
        b->setFont(helvetica(14));
        buttons->addWidget(b);
    }
    buttons->addStretch();
}

void SettingsWindow::place_on_screen(QSize screen) {
    // Centres by the given screen size alone, with integer halves, measured from the origin (0,
    // 0).
    move(screen.width() / 2 - kWidth / 2, screen.height() / 2 - kHeight / 2);
}

void SettingsWindow::press_enter() {
    // A focused, enabled push button is clicked; with focus anywhere else, a field for instance,
    // or on a disabled button, OK is clicked.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    (focused && focused->isEnabled() ? focused : ok_button)->click();
}

void SettingsWindow::set_mode(const QString& mode) {
    const QSignalBlocker quiet(modes_);  // shown, not chosen
    modes_->setExclusive(false);  // lets an unknown mode leave all three unchecked
    // Each button is checked only if its text in kModes equals the mode exactly.
    for (std::size_t i = 0; i < kModes.size(); ++i)
        mode_buttons_[i]->setChecked(mode == QLatin1String(kModes[i]));
    // Exclusivity comes back so that the user's clicks pick one mode again.
    modes_->setExclusive(true);
}

}  // namespace zelkora::ui
