/*
 * Checks ToolTip on a widget. Entering the widget creates a separate top-level label 20 px right
 * of and below the global entry point. Leaving, hiding or deleting the widget destroys that label.
 * The helpers send the events directly, so no real pointer is needed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/tooltip.h"

namespace zelkora::ui {
namespace {

void enter(QWidget* w, QPoint global) {
    // Only the global point places the tip; the local point (1, 1) is arbitrary.
    QEnterEvent e(QPointF(1, 1), QPointF(global), QPointF(global));
    QCoreApplication::sendEvent(w, &e);
}

void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

TEST(ToolTip, ShowsBelowRightOfTheEntryPointUntilThePointerLeaves) {
    QWidget bar;
    auto* button = new QPushButton("x", &bar);
    auto* tip = new ToolTip(button, "Reset Timer");
    bar.show();
    EXPECT_EQ(tooltip_of(button), tip);
    EXPECT_EQ(tip->tooltip(), nullptr);

    enter(button, QPoint(300, 200));
    QLabel* label = tip->tooltip();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Reset Timer");
    EXPECT_TRUE(label->isWindow());  // a pop-up of its own: the bar cannot clip it
    EXPECT_TRUE(label->isVisible());
    // The entry point (300, 200) plus 20 px on each axis gives (320, 220).
    EXPECT_EQ(label->pos(), QPoint(320, 220));
    EXPECT_EQ(label->font().family(), "Helvetica");
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_TRUE(label->styleSheet().contains("background-color: yellow"));
    EXPECT_TRUE(label->styleSheet().contains("1px solid"));

    // It stays where it was put.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(400, 260), Qt::NoButton, Qt::NoButton, {});
    // A move inside the widget leaves the tip where it is.
    QCoreApplication::sendEvent(button, &move);
    EXPECT_EQ(label->pos(), QPoint(320, 220));

    // The QPointer turns null once the label is deleted, which is how its removal on leave is
    // observed.
    QPointer<QLabel> gone = label;
    leave(button);
    EXPECT_EQ(tip->tooltip(), nullptr);
    EXPECT_TRUE(gone.isNull());

    // Hiding the widget (e.g. the whole bar) takes a shown tooltip with it.
    enter(button, QPoint(10, 10));
    gone = tip->tooltip();
    bar.hide();
    EXPECT_TRUE(gone.isNull());
}

TEST(ToolTip, DiesWithItsWidget) {
    auto* button = new QPushButton("x");
    auto* tip = new ToolTip(button, "Settings");
    enter(button, QPoint(0, 0));
    QPointer<QLabel> label = tip->tooltip();
    ASSERT_FALSE(label.isNull());
    // Deleting the widget deletes the shown label with it.
    delete button;
    EXPECT_TRUE(label.isNull());
}

}  // namespace
}  // namespace zelkora::ui
