// The floor for bench/startup.sh: a frameless Qt Widgets window with one label,
// the same size as Zelkora's first window, its digits set in a 60 pt font and
// counted down once a second, and nothing else.
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QTimer>

#include "base/start_trace.h"

using zelkora::base::start_phase;

// The label, which says when its first frame is on the screen: on the turn of
// the event loop after its first paint, as Zelkora does.
class Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!painted_) QTimer::singleShot(0, this, [] { start_phase("first_frame"); });
        painted_ = true;
    }

private:
    bool painted_ = false;
};

int main(int argc, char** argv) {
    start_phase("main");
    QApplication app(argc, argv);
    start_phase("toolkit");
    Label label(QStringLiteral("20:00"));
    label.setWindowTitle(QStringLiteral("Bare Qt window"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QFont font = label.font();
    font.setPointSize(60);
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);
    label.resize(380, 150);

    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &label, [&] {
        const qint64 left = std::max<qint64>(0, 20 * 60 - clock.elapsed() / 1000);
        label.setText(QStringLiteral("%1:%2").arg(left / 60, 2, 10, QLatin1Char('0')).arg(left % 60, 2, 10, QLatin1Char('0')));
    });
    tick.start(1000);

    label.show();
    start_phase("shown");
    return app.exec();
}
