// The floor for bench/startup.sh: a frameless Qt Widgets window with one label,
// the same size as Zelkora's first window and nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("20:00"));
    label.setWindowTitle(QStringLiteral("Bare Qt window"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    label.setAlignment(Qt::AlignCenter);
    label.resize(380, 150);
    label.show();
    return app.exec();
}
