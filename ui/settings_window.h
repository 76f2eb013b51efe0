#pragma once

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zelkora::ui {

// The five number fields of the settings window as they are shown: hours,
// minutes and seconds of the default countdown (hours rounded down, the other
// two the remainders), minutes and seconds of the alert time. At least two
// digits each ("00", "05", "100").
struct SettingsNumbers {
    QString hours, minutes, seconds, alert_minutes, alert_seconds;
};
SettingsNumbers settings_numbers(std::int64_t default_time, std::int64_t alert_time);

// A number field's value: a decimal whole number, optionally signed, with
// blanks around it, digits of any script (full-width ones too) read as their
// ASCII forms. Nothing for anything else (empty, letters, a fraction, or
// beyond 64 bits).
std::optional<std::int64_t> field_number(const QString& text);

// minutes * 60 + seconds, or hours * 3600 + minutes * 60 + seconds: nothing
// when a field does not convert or the sum does not fit in 64 bits.
std::optional<std::int64_t> seconds_from_fields(const QString& hours, const QString& minutes,
                                                const QString& seconds);
std::optional<std::int64_t> seconds_from_fields(const QString& minutes, const QString& seconds);

// "默认参数设置": the start-up mode, the default countdown, the alert time, the
// two sound files, the web address, and the buttons below. It only shows and
// reports; the application object decides what each button does.
//
// A screen reader reads each field by the words beside it, the radio buttons
// under their group's label and the glyph buttons by what they do; Tab goes
// along each row as it is drawn.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 450;
    // The start-up modes of the radio buttons, in their order.
    static constexpr std::array<const char*, 3> kModes{"countdown", "default_countdown", "resume_last"};

    explicit SettingsWindow(QWidget* parent = nullptr);

    // Centres the window on a screen of this size.
    void place_on_screen(QSize screen);

    // Checks the radio button of a mode (none for an unknown mode).
    void set_mode(const QString& mode);
    QRadioButton* mode_button(int index) const { return mode_buttons_[static_cast<std::size_t>(index)]; }
    // A radio button became the checked one, whatever checked it (set_mode
    // does not count).
    std::function<void(const QString& mode)> on_mode_chosen;

    QLineEdit* hours_entry = nullptr;
    QLineEdit* minutes_entry = nullptr;
    QLineEdit* seconds_entry = nullptr;
    QLineEdit* alert_minutes_entry = nullptr;
    QLineEdit* alert_seconds_entry = nullptr;
    QLineEdit* time_up_sound_entry = nullptr;
    QLineEdit* alert_sound_entry = nullptr;
    QLineEdit* url_entry = nullptr;

    QPushButton* choose_time_up_button = nullptr;  // "选择结束音"
    QPushButton* time_up_preview_button = nullptr; // "▶️"
    QPushButton* choose_alert_button = nullptr;    // "选择提示音"
    QPushButton* alert_preview_button = nullptr;   // "▶️"
    QPushButton* url_button = nullptr;             // "🌐"
    QPushButton* defaults_button = nullptr;        // "默认"
    QPushButton* about_button = nullptr;           // "关于"
    QPushButton* ok_button = nullptr;              // "确定"

    // Enter and Return: the focused push button is pressed, else "确定".
    void press_enter();

private:
    std::array<QRadioButton*, 3> mode_buttons_{};
    QButtonGroup* modes_ = nullptr;
};

}  // namespace zelkora::ui
