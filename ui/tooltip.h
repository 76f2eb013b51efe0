#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

namespace zelkora::ui {

// A hover label for one widget: yellow, bordered, "Helvetica" 10, placed once
// 20 px right of and below the pointer where it entered; it does not follow
// the pointer. It is a borderless pop-up window of its own, so the small
// button bar cannot clip it. Lives as long as its widget (its QObject parent).
class ToolTip : public QObject {
    Q_OBJECT
public:
    ToolTip(QWidget* widget, const QString& text);
    ~ToolTip() override;

    QWidget* widget() const { return widget_; }
    QString text() const { return text_; }
    // The label now shown, or null.
    QLabel* tooltip() const { return tooltip_; }

    void show_tooltip(QPoint pointer_global);
    void hide_tooltip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    QString text_;
    QPointer<QLabel> tooltip_;
};

// The ToolTip attached to a widget, or null.
ToolTip* tooltip_of(const QWidget* widget);

}  // namespace zelkora::ui
