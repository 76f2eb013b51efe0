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
    EXPECT_TRUE(error.startsWith(missing + QStringLiteral(": "))) << error.toStdString();
}

TEST(SystemTrayIcon, NoTrayToShowItInIsTheReasonOnTheOffscreenPlatform) {
    const QString icon = config::resource_path(QStringLiteral("Zelkora.ico"));
    QString error;
    EXPECT_EQ(make_system_tray_icon({QStringLiteral("Zelkora"), QStringLiteral("Zelkora"), icon, {}, {}}, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("no system tray is available"));
}

}  // namespace
}  // namespace zelkora::desktop
