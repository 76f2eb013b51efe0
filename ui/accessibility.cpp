/*
 * Registers an accessibility factory that gives Panel the client role and AnnouncementNotice the
 * notification role; any other class gets null, which leaves it to Qt's own interfaces.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/announcer.h"

namespace zelkora::ui {

namespace {

QAccessibleInterface* program_roles(const QString& class_name, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (class_name == QLatin1String(Panel::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Client);
    if (class_name == QLatin1String(AnnouncementNotice::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

}  // namespace

void install_accessible_roles() {
    // A function-local static is initialised once, so the factory is installed a single time
    // however many windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(program_roles);
        return true;
    }();
    (void)installed;
}

}  // namespace zelkora::ui
