/*
 * Tests the settings window opened from the main window's gear button. It checks how the window
 * shows the settings in force, how 确定, Escape, Enter, the close box and 默认 apply, save or drop
 * typed values, and what its sound, address and about buttons do. SettingsRig starts an AppHarness
 * and replaces the app's error and file-open dialogs with recorders, so tests read boxes from
 * errors and answer file questions through file_answer. A closed window is deleted later, so tests
 * call flush_deletes before they check that settings_window has become null. Loops build a fresh
 * SettingsRig for each case so no state passes between cases.
 */
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "app/message_box_reader.h"
#include "support/app_fixture.h"
#include "ui/settings_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// Shorthand for turning UTF-8 literals into QString.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The settings window of a started harness, with its boxes and file dialogs
// answered here.
struct SettingsRig {
    AppHarness h;
    TransparentTimerApp* app = nullptr;
    struct Box {
        QString title, text;
    };
    // Title and text of each error box, in the order they were shown.
    std::vector<Box> errors;
    struct FileQuestion {
        QString title;
        QStringList filters;
    };
    std::vector<FileQuestion> file_questions;
    // Returned by every file question; an empty string acts as a cancelled dialog.
    QString file_answer;

    // The config is written only when one is given, so an empty string starts from the harness's
    // own file. The hooks are set after h.start() returns, so boxes shown during start-up do not
    // pass through them.
    void start(const std::string& config = {}) {
        if (!config.empty()) h.write_config(config);
        app = &h.start();
        app->dialogs.error = [this](QWidget*, const QString& title, const QString& text) {
            errors.push_back({title, text});
        };
        app->dialogs.open_file_titled = [this](QWidget*, const QString& title, const QStringList& filters) {
            file_questions.push_back({title, filters});
            return file_answer;
        };
    }
    // Clicks the gear as a user would and returns the window the app now holds, which is the same
    // window if one is already open.
    ui::SettingsWindow* open() {
        QTest::mouseClick(h.window->settings_button, Qt::LeftButton);  // the bar's ⚙️
        return app->settings_window;
    }
    // The order is countdown hours, minutes and seconds, then alert minutes and seconds; type
    // takes the same order.
    static QStringList numbers(ui::SettingsWindow* w) {
        return {w->hours_entry->text(), w->minutes_entry->text(), w->seconds_entry->text(),
                w->alert_minutes_entry->text(), w->alert_seconds_entry->text()};
    }
    // Uses setText rather than key clicks; five must hold at least five strings.
    static void type(ui::SettingsWindow* w, const QStringList& five) {
        QLineEdit* fields[] = {w->hours_entry, w->minutes_entry, w->seconds_entry, w->alert_minutes_entry,
                               w->alert_seconds_entry};
        for (int i = 0; i < 5; ++i) fields[i]->setText(five[i]);
    }
    // Runs pending deleteLater calls so that a window closed by a press is really destroyed before
    // the app's pointer to it is checked.
    static void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Each test gets its own rig through the fixture; loops that need fresh apps make extra
// SettingsRig objects.
struct SettingsCase : ::testing::Test, SettingsRig {};

// The window is 600 by 450 and centred: x is half the screen width minus 300 and y is half the
// height minus 225. A second request keeps the same window with its typed text.
TEST_F(SettingsCase, GearOpensOneWindowAndASecondRequestKeepsWhatWasTyped) {
    start();
    ui::SettingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("默认参数设置"));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->size(), QSize(600, 450));
    const config::ScreenSize screen = app->screen_size();
    EXPECT_EQ(w->pos(), QPoint(screen.width / 2 - 300, screen.height / 2 - 225));
    // Opacity is checked to within 1/255, one step of an 8-bit alpha.
    EXPECT_NEAR(w->windowOpacity(), 0.95, 1.0 / 255);
    w->minutes_entry->setText(QStringLiteral("33"));
    app->show_settings_window();
    open();
    EXPECT_EQ(app->settings_window, w);
    EXPECT_EQ(h.window->findChildren<ui::SettingsWindow*>().size(), 1);
    EXPECT_EQ(w->minutes_entry->text(), QStringLiteral("33"));
}

// Worked cases: 1200 s shows 00:20:00 and 300 s shows 05:00. 360000 s is 100 hours, more than two
// digits. 3000000000 s is 833333 h with 1200 s left, which is 20 min, and a 6000 s alert is 100
// minutes.
TEST_F(SettingsCase, FieldsShowTheValuesInForceTwoDigitsOrAllAbove99) {
    struct Case {
        const char* timer;
        QStringList shown;
    };
    const Case cases[] = {
        {R"({"default_time": 1200, "default_alert_time": 300})", {"00", "20", "00", "05", "00"}},
        {R"({"default_time": 360000, "default_alert_time": 59})", {"100", "00", "00", "00", "59"}},
        {R"({"default_time": 3000000000, "default_alert_time": 6000})", {"833333", "20", "00", "100", "00"}},
    };
    for (const Case& c : cases) {
        SettingsRig t;
        // Wraps the case's object as the Timer section of the config.
        t.start(std::string(R"({"Timer": )") + c.timer + "}");
        ui::SettingsWindow* w = t.open();
        EXPECT_EQ(numbers(w), c.shown) << c.timer;
        EXPECT_EQ(w->url_entry->text(), QString::fromLatin1(config::kFallbackUrl));
        EXPECT_EQ(w->time_up_sound_entry->text(), t.app->time_up_sound_file);
        EXPECT_EQ(w->alert_sound_entry->text(), t.app->alert_sound_file);
        // The display shows such a countdown whole too.
        t.app->quick_timer(3000000000);
        EXPECT_EQ(t.h.window->time_label->text(), "833333:19:59");
    }
}

TEST_F(SettingsCase, OkTakesSignedNumbersWithBlanksUnlimitedSavesAndCloses) {
    start();
    ui::SettingsWindow* w = open();
    // Blanks are trimmed, signs are taken and values are not capped at 59: 3600 + 90×60 − 30 =
    // 8970 s. The alert is 2×60 − 5 = 115 s. The third radio button selects resume_last.
    type(w, {" 1", "90 ", "-30", "+2", " -5 "});
    w->url_entry->setText(u("https://example.org/网"));
    QTest::mouseClick(w->mode_button(2), Qt::LeftButton);
    QTest::mouseClick(w->ok_button, Qt::LeftButton);
    flush_deletes();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(app->settings.default_time, 2 * 3600 + 29 * 60 + 30);
    EXPECT_EQ(app->engine.alert_time, 115);
    EXPECT_EQ(app->settings.default_mode, "resume_last");
    EXPECT_EQ(app->settings.url_to_open, "https://example.org/\xe7\xbd\x91");
    EXPECT_EQ(app->settings_window, nullptr);
    const std::string saved = h.read_config();
    EXPECT_NE(saved.find("\"default_time\": 8970,"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"default_alert_time\": 115,"), std::string::npos);
    EXPECT_NE(saved.find("\"default_mode\": \"resume_last\""), std::string::npos);
    EXPECT_NE(saved.find("https://example.org/\\u7f51"), std::string::npos);
}

// Digits typed through a Chinese input method come full width, with the
// full-width plus, minus and blank; other scripts' decimal digits count too.
TEST_F(SettingsCase, FullWidthAndOtherScriptsDigitsAreTakenAsTheirNumbers) {
    start();
    ui::SettingsWindow* w = open();
    // A full-width blank with 01 gives 1 h, full-width +20 gives 20 min and −30 gives −30 s, so
    // 3600 + 1200 − 30 = 4770. The alert fields are 12 and 05 in other scripts' digits, giving
    // 12×60 + 5 = 725 s.
    type(w, {u("\u3000０１"), u("＋２０"), u("－３０\u3000"), u("١٢"), u("०५")});
    QTest::mouseClick(w->ok_button, Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(app->settings.default_time, 3600 + 20 * 60 - 30);
    EXPECT_EQ(app->engine.alert_time, 12 * 60 + 5);
}

// However a start-up mode came to be checked (a click, the keys, a screen
// reader's toggle action), the checked one is what "确定" and the exit save.
TEST_F(SettingsCase, TheCheckedModeIsSavedWhateverCheckedIt) {
    start();
    ui::SettingsWindow* w = open();
    // The radio is checked through its accessible toggle action rather than a click, and 确定 must
    // still save it.
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(w->mode_button(2));
    ASSERT_NE(radio, nullptr);
    ASSERT_NE(radio->actionInterface(), nullptr);
    radio->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(w->mode_button(2)->isChecked());
    QTest::mouseClick(w->ok_button, Qt::LeftButton);
    EXPECT_EQ(app->settings.default_mode, "resume_last");

    w = open();
    EXPECT_TRUE(w->mode_button(2)->isChecked());
    // Checked without 确定 and then closed, the mode last checked in this window is still what the
    // exit writes.
    w->mode_button(1)->setChecked(true);
    w->close();
    app->on_close();
    const std::string saved = h.read_config();
    EXPECT_NE(saved.find("\"default_mode\": \"default_countdown\""), std::string::npos) << saved;
}

// Each case gets a fresh app. Fields are converted one by one, so in the fourth case 21 minutes is
// already applied as 1260 s when the alert field fails. In the last case 2562047788015216 × 3600
// exceeds the largest signed 64-bit value by 1793. In every case the file is not written.
TEST_F(SettingsCase, FieldThatDoesNotConvertShowsErrorBoxAndWindowStaysOpen) {
    struct Case {
        QStringList typed;
        std::int64_t default_time;  // after the press
    };
    const Case cases[] = {
        {{"00", "20", "", "05", "00"}, 1200},       // empty seconds: nothing taken
        {{"00", "1.5", "00", "05", "00"}, 1200},    // a fraction
        {{"0x1", "20", "00", "05", "00"}, 1200},    // not decimal
        {{"00", "21", "00", "five", "00"}, 1260},   // countdown already taken, alert not
        {{"2562047788015216", "00", "00", "05", "00"}, 1200},  // beyond 64 bits once in seconds
    };
    for (const Case& c : cases) {
        SettingsRig t;
        t.start();
        const std::string before = t.h.read_config();
        ui::SettingsWindow* w = t.open();
        type(w, c.typed);
        QTest::mouseClick(w->ok_button, Qt::LeftButton);
        ASSERT_EQ(t.errors.size(), 1u) << c.typed.join(',').toStdString();
        EXPECT_EQ(t.errors[0].title, u("错误"));
        EXPECT_EQ(t.errors[0].text, u("输入错误，请输入有效的时、分、秒数字"));
        // The window stays open as the app's settings window, and the alert time keeps its 300 s.
        EXPECT_EQ(t.app->settings_window, w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(t.app->settings.default_time, c.default_time);
        EXPECT_EQ(t.app->engine.alert_time, 300);
        EXPECT_EQ(t.h.read_config(), before);  // nothing saved
    }
}

// With the config file replaced by a folder the write fails. The typed values still take effect
// (600 s and 60 s), but the window stays open with what was typed, and the error names the file.
TEST_F(SettingsCase, FailedSaveOnOkSaysWhichFileAndWhyAndKeepsTheWindowOpen) {
    start();
    ui::SettingsWindow* w = open();
    QFile::remove(h.config_file());
    ASSERT_TRUE(QDir().mkpath(h.config_file()));  // a folder where the file goes
    const QStringList typed{"00", "10", "00", "01", "00"};
    type(w, typed);
    // QPointer turns null if the window is deleted, so the check after flush_deletes shows that
    // the press did not destroy it.
    const QPointer<ui::SettingsWindow> window = w;
    QTest::mouseClick(w->ok_button, Qt::LeftButton);
    flush_deletes();  // a window closed by the press would be gone now
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, u("保存错误"));
    EXPECT_TRUE(errors[0].text.contains(h.config_file())) << errors[0].text.toStdString();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(app->settings_window, w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(numbers(w), typed);
    EXPECT_EQ(app->settings.default_time, 600);  // in force all the same
    EXPECT_EQ(app->engine.alert_time, 60);
}

// A chosen sound takes effect at once for playing but is never written to the config. The close
// box applies none of the typed numbers, while the mode checked by the click is what the exit
// saves.
TEST_F(SettingsCase, CloseBoxKeepsSoundsForPlayingAndTheRadioChoiceForExit) {
    start();
    const QString chosen = h.dir.filePath(QStringLiteral("chosen.wav"));
    // Creates an empty file so that the chosen path exists.
    QFile(chosen).open(QIODevice::WriteOnly);
    file_answer = chosen;
    ui::SettingsWindow* w = open();
    QTest::mouseClick(w->choose_time_up_button, Qt::LeftButton);
    QTest::mouseClick(w->choose_alert_button, Qt::LeftButton);
    ASSERT_EQ(file_questions.size(), 2u);
    EXPECT_EQ(file_questions[0].title, u("选择倒计时结束提示音"));
    EXPECT_EQ(file_questions[1].title, u("选择倒计时前提示音"));
    EXPECT_EQ(file_questions[0].filters, QStringList({u("音频文件 (*.wav)"), u("所有文件 (*.*)")}));
    EXPECT_EQ(w->time_up_sound_entry->text(), chosen);
    EXPECT_EQ(w->alert_sound_entry->text(), chosen);
    file_answer.clear();  // cancelled: nothing changes
    QTest::mouseClick(w->choose_alert_button, Qt::LeftButton);
    // The cancelled second question leaves the earlier choice in force.
    EXPECT_EQ(app->alert_sound_file, chosen);

    QTest::mouseClick(w->mode_button(1), Qt::LeftButton);
    w->hours_entry->setText(QStringLiteral("07"));
    w->close();
    flush_deletes();
    EXPECT_EQ(app->settings_window, nullptr);
    EXPECT_EQ(app->settings.default_time, 1200);  // nothing applied

    // The chosen sound plays at the next time-up and the preview plays it too.
    app->quick_timer(1);
    h.seconds(1);
    EXPECT_EQ(h.sound.calls.back(), "play chosen.wav");

    app->on_close();
    const std::string saved = h.read_config();
    EXPECT_NE(saved.find("\"default_mode\": \"default_countdown\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("chosen.wav"), std::string::npos);  // never written
}

// A reopened window shows the mode confirmed before, not the one only clicked, and because that
// window now has countdown checked, the exit writes countdown.
TEST_F(SettingsCase, ReopenedAfterCloseBoxShowsTheOldModeWhichTheExitSaves) {
    start();
    QTest::mouseClick(open()->mode_button(1), Qt::LeftButton);
    app->settings_window->close();
    flush_deletes();
    ui::SettingsWindow* again = open();
    EXPECT_TRUE(again->mode_button(0)->isChecked());
    EXPECT_FALSE(again->mode_button(1)->isChecked());
    app->on_close();
    const std::string saved = h.read_config();
    EXPECT_NE(saved.find("\"default_mode\": \"countdown\""), std::string::npos) << saved;
}

// Even after the clicked mode has reached the file, the reopened window shows mode 0 checked, so
// it does not take its mode from the file.
TEST_F(SettingsCase, AnUnconfirmedModeWrittenAsYouGoIsStillNotShownAgain) {
    start();
    ui::SettingsWindow* w = open();
    ASSERT_TRUE(w->mode_button(0)->isChecked());  // "countdown"
    w->mode_button(1)->click();
    h.seconds(2);  // written as you go
    const std::string saved = h.read_config();
    EXPECT_NE(saved.find("\"default_mode\": \"default_countdown\""), std::string::npos) << saved;
    w->close();
    flush_deletes();
    ui::SettingsWindow* again = open();
    EXPECT_TRUE(again->mode_button(0)->isChecked());
    EXPECT_FALSE(again->mode_button(1)->isChecked());
}

TEST_F(SettingsCase, PreviewsPlayAndStopTheSoundsInForce) {
    start();
    ui::SettingsWindow* w = open();
    // A second click on the same preview stops it; the fake records sounds by file name only.
    QTest::mouseClick(w->time_up_preview_button, Qt::LeftButton);
    QTest::mouseClick(w->time_up_preview_button, Qt::LeftButton);
    QTest::mouseClick(w->alert_preview_button, Qt::LeftButton);
    EXPECT_EQ(h.sound.calls, (std::vector<std::string>{"preview time_up.wav", "stop", "preview warning_time.wav"}));
}

// The globe opens kFreshUrl, the address in force, and ignores the text in the field.
TEST_F(SettingsCase, TheGlobeOpensTheAddressInForceNotTheOneTyped) {
    start();
    ui::SettingsWindow* w = open();
    w->url_entry->setText(QStringLiteral("https://typed.example/"));
    QTest::mouseClick(w->url_button, Qt::LeftButton);
    EXPECT_EQ(h.opened_urls, std::vector<QString>{QString::fromLatin1(config::kFreshUrl)});
}

// 默认 rewrites the config at once as one line that begins with the Window section, and resets the
// alert sound and alert time. The fields keep the old values until 100 ms of harness clock have
// passed and then show the defaults. The radio choice is kept, and the time label's colour is
// checked afterwards.
TEST_F(SettingsCase, DefaultsRewriteTheFileAtOnceAndTheFields100MsLater) {
    start(R"({"Timer": {"default_time": 60, "default_alert_time": 10}, "Window": {"background_color": "#2C3E50"},
              "Settings": {"default_mode": "resume_last", "url_to_open": "https://old.example/"}})");
    const QString chosen = h.dir.filePath(QStringLiteral("chosen.wav"));
    file_answer = chosen;
    ui::SettingsWindow* w = open();
    QTest::mouseClick(w->choose_alert_button, Qt::LeftButton);
    QTest::mouseClick(w->mode_button(1), Qt::LeftButton);
    QTest::mouseClick(w->defaults_button, Qt::LeftButton);

    EXPECT_EQ(h.read_config().find('\n'), std::string::npos);  // the fresh one-line file
    EXPECT_EQ(h.read_config().rfind("{\"Window\": {\"width\": \"380\"", 0), 0u);
    EXPECT_EQ(app->alert_sound_file, app->warning_time_sound);
    EXPECT_EQ(app->engine.alert_time, 300);
    // At 99 ms the fields still show the old 60 s countdown as 00:01:00 and the 10 s alert as
    // 00:10.
    h.clock.advance(99);
    EXPECT_EQ(numbers(w), QStringList({"00", "01", "00", "00", "10"}));
    EXPECT_EQ(w->alert_sound_entry->text(), chosen);
    h.clock.advance(1);
    EXPECT_EQ(numbers(w), QStringList({"00", "20", "00", "05", "00"}));
    EXPECT_EQ(w->url_entry->text(), QString::fromLatin1(config::kFreshUrl));
    EXPECT_EQ(w->alert_sound_entry->text(), app->warning_time_sound);
    EXPECT_EQ(w->time_up_sound_entry->text(), app->time_up_sound_builtin);
    EXPECT_TRUE(w->mode_button(1)->isChecked());  // the radio choice stays
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(h.window->time_label->palette().color(QPalette::Window).name(), "#2c3e50");
}

// The late refresh from 默认 does not touch a new window opened within the 100 ms, so the typed 44
// survives.
TEST_F(SettingsCase, TheLateRefreshDoesNothingOnceTheWindowIsClosed) {
    start();
    ui::SettingsWindow* w = open();
    QTest::mouseClick(w->defaults_button, Qt::LeftButton);
    w->close();
    flush_deletes();
    ui::SettingsWindow* again = open();  // a new window within the 100 ms
    again->minutes_entry->setText(QStringLiteral("44"));
    h.clock.advance(100);
    EXPECT_EQ(again->minutes_entry->text(), QStringLiteral("44"));
}

// A screen reader reads each field by the words beside it, the radio buttons
// under their group's label, the glyph buttons by what they do; Tab goes
// along each row as it is drawn (the buttons after their fields).
TEST_F(SettingsCase, FieldsAndGlyphButtonsAreNamedAndTabGoesAlongEachRow) {
    // The three radio buttons share one parent, whose accessible name is the group's label.
    start();
    ui::SettingsWindow* w = open();
    const std::pair<QWidget*, const char*> names[] = {
        {w->hours_entry, "设定倒计时时间 时"},
        {w->minutes_entry, "设定倒计时时间 分"},
        {w->seconds_entry, "设定倒计时时间 秒"},
        {w->alert_minutes_entry, "设定倒计时剩余 分"},
        {w->alert_seconds_entry, "设定倒计时剩余 秒"},
        {w->time_up_sound_entry, "结束音文件"},
        {w->alert_sound_entry, "提示音文件"},
        {w->url_entry, "关联网址"},
        {w->time_up_preview_button, "试听结束音"},
        {w->alert_preview_button, "试听提示音"},
        {w->url_button, "打开关联网址"},
        {w->mode_button(0)->parentWidget(), "默认计时模式"},
    };
    for (const auto& [widget, name] : names) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr) << name;
        EXPECT_EQ(iface->text(QAccessible::Name), u(name));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->mode_button(i)->parentWidget(), w->mode_button(0)->parentWidget());

    // The window is made active so that Tab moves focus among its widgets.
    QApplication::setActiveWindow(w);
    const std::vector<QWidget*> order{w->hours_entry,           w->minutes_entry,
                                      w->seconds_entry,         w->choose_time_up_button,
                                      w->time_up_sound_entry,   w->time_up_preview_button,
                                      w->alert_minutes_entry,   w->alert_seconds_entry,
                                      w->choose_alert_button,   w->alert_sound_entry,
                                      w->alert_preview_button,  w->url_entry,
                                      w->url_button,            w->defaults_button,
                                      w->about_button,          w->ok_button};
    // Starting from the hours field, each Tab must land on the next widget in this order.
    order.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

// Escape does what the close box does; Enter what "确定" does, or presses
// the push button that has the focus.
TEST_F(SettingsCase, EscapeClosesEnterTakesTheValuesOrPressesAFocusedButton) {
    // Escape acts as the close box: the window is gone and the default 1200 s is kept.
    start();
    ui::SettingsWindow* w = open();
    w->minutes_entry->setText(QStringLiteral("07"));
    QTest::keyClick(w->minutes_entry, Qt::Key_Escape);
    flush_deletes();
    EXPECT_EQ(app->settings_window, nullptr);
    EXPECT_EQ(app->settings.default_time, 1200);  // nothing applied

    // Return, and Enter with the keypad modifier, both act as 确定 from a field: 07 minutes gives
    // 420 s. default_time is then set back to 1200 so the check for the next key starts fresh.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        w = open();
        w->minutes_entry->setText(QStringLiteral("07"));
        QTest::keyClick(w->seconds_entry, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        flush_deletes();
        EXPECT_EQ(app->settings_window, nullptr) << key;
        EXPECT_EQ(app->settings.default_time, 7 * 60) << key;
        app->settings.default_time = 1200;
    }

    // On "确定" itself, and on "默认", which restores the defaults and stays.
    w = open();
    w->minutes_entry->setText(QStringLiteral("09"));
    QApplication::setActiveWindow(w);
    // With 默认 focused, Return presses it, so after 100 ms the minutes show 20 again and the window
    // stays open. Return on 确定 then closes it without an error.
    w->defaults_button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->defaults_button, Qt::Key_Return);
    h.clock.advance(100);
    EXPECT_EQ(app->settings_window, w);
    EXPECT_EQ(w->minutes_entry->text(), QStringLiteral("20"));
    w->ok_button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->ok_button, Qt::Key_Return);
    flush_deletes();
    EXPECT_EQ(app->settings_window, nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsCase, AboutOpensTheAboutBox) {
    start();
    ui::SettingsWindow* w = open();
    // The reader is armed before the click so that it sees the about box when it opens.
    testing::MessageBoxReader box;
    box.arm();
    QTest::mouseClick(w->about_button, Qt::LeftButton);
    EXPECT_TRUE(box.state->seen);
}

}  // namespace
}  // namespace zelkora
