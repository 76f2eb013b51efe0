#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace zelkora::ui {

// Countdown form for the mirror window, also in overtime: HH:MM:SS from one
// hour on, else MM:SS (65 s -> 01:05, 3605 s -> 01:00:05).
QString sync_time_text(std::int64_t seconds);

// A plain window that mirrors the counted time in large digits. Each one keeps
// itself current with its own 100 ms refresh, which dies with the window.
class SyncWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 100;
    static constexpr int kFontPointSize = 50;  // the largest; smaller when the digits need it

    explicit SyncWindow(std::function<std::int64_t()> seconds, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    const QTimer& refresh_timer() const { return refresh_timer_; }

    // Sets the text now and arms the next refresh.
    void refresh();

    // Right button pressed anywhere in the window, at this screen position.
    std::function<void(QPoint global)> on_context_menu;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_font(const QString& text);

    std::function<std::int64_t()> seconds_;
    QLabel* label_;
    QTimer refresh_timer_;
};

// Owns the open mirror windows so none outlives the object it reads from.
class SyncWindows {
public:
    SyncWindows() = default;
    SyncWindows(const SyncWindows&) = delete;
    SyncWindows& operator=(const SyncWindows&) = delete;
    ~SyncWindows();

    void add(SyncWindow* window);
    // The windows still open, oldest first.
    std::vector<SyncWindow*> open() const;

private:
    std::vector<QPointer<SyncWindow>> windows_;
};

}  // namespace zelkora::ui
