#include <QApplication>
#include <QDir>
#include <QFont>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // The offscreen platform reads its fonts from a folder, by default one
    // beside Qt's libraries: on Windows, the system's own fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR",
                QDir(qEnvironmentVariable("WINDIR")).filePath(QStringLiteral("Fonts")).toLocal8Bit());
#endif
    QApplication app(argc, argv);
#ifdef Q_OS_WIN
    // The fonts the Linux tests draw with: Helvetica's metric twin (an alias
    // of fontconfig's there; the offscreen platform on Windows knows none),
    // and a colour emoji font in the place of the system's own.
    QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"));
    QFont::insertSubstitution(QStringLiteral("Segoe UI Emoji"), QStringLiteral("Noto Color Emoji"));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
