/*
 * Tests how the tray icon is built: when it can't be made, make_system_tray_icon returns nullptr
 * and puts the cause in the error string (the unreadable icon path, or no tray on the platform),
 * and tray_pictures keeps only the icon's small sizes.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "config/config_store.h"
#include "desktop/tray.h"

namespace zelkora::desktop {
namespace {

TEST(SystemTrayIcon, AnIconFileThatCannotBeReadIsNamedInTheReason) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Zelkora.ico"));
    QString error;
    EXPECT_EQ(make_system_tray_icon({QStringLiteral("Zelkora"), QStringLiteral("Zelkora"), missing, {}, {}}, &error),
              nullptr);
    // The reason begins with the path and ": ", so the user can see which file could not be read.
    EXPECT_TRUE(error.startsWith(missing + QStringLiteral(": "))) << error.toStdString();
}

TEST(SystemTrayIcon, NoTrayToShowItInIsTheReasonOnTheOffscreenPlatform) {
    const QString icon = config::resource_path(QStringLiteral("Zelkora.ico"));
    QString error;
    // The shipped icon is readable, so here the only cause left is the offscreen platform having
    // no tray.
    EXPECT_EQ(make_system_tray_icon({QStringLiteral("Zelkora"), QStringLiteral("Zelkora"), icon, {}, {}}, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("no system tray is available"));
}

// The tray keeps the icon's small pictures only, not its 256-pixel one.
TEST(SystemTrayIcon, KeepsTheIconsTraySizesOnly) {
    QImageReader reader(config::resource_path(QStringLiteral("Zelkora.ico")));
    const QIcon icon = tray_pictures(reader);
    // The list is compared in order, so the sizes must come out from 64 down to 16.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{64, 64}, {48, 48}, {32, 32}, {16, 16}}));
}

}  // namespace
}  // namespace zelkora::desktop
