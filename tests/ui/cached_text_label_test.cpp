#include <gtest/gtest.h>

#include <QImage>

#include "ui/cached_text_label.h"
#include "ui/main_window.h"

namespace zelkora::ui {
namespace {

// Bounding box of the pixels that differ from the background colour.
QRect ink(const QImage& image, QColor background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

QImage render(QLabel& label, const QString& text, const QString& fg) {
    label.setAlignment(Qt::AlignCenter);
    label.setFont(display_font(91));
    set_colors(&label, fg, "#2c3e50");
    label.setText(text);
    label.resize(370, 120);
    return label.grab().toImage();
}

TEST(CachedTextLabel, DrawsLargeDigitsWhereAPlainLabelDoes) {
    for (const char* text : {"19:59", "00:01", "100:00:00"}) {
        CachedTextLabel cached;
        QLabel plain;
        const QRect a = ink(render(cached, text, "white"), QColor("#2c3e50"));
        const QRect b = ink(render(plain, text, "white"), QColor("#2c3e50"));
        ASSERT_FALSE(a.isEmpty()) << text;
        EXPECT_LE(std::abs(a.left() - b.left()), 2) << text;
        EXPECT_LE(std::abs(a.right() - b.right()), 2) << text;
        EXPECT_LE(std::abs(a.top() - b.top()), 2) << text;
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2) << text;
    }
}

TEST(CachedTextLabel, FollowsColourAndFontChanges) {
    CachedTextLabel label;
    render(label, "12:34", "white");
    const QImage gold = render(label, "12:34", "#FFD700");
    const QRect box = ink(gold, QColor("#2c3e50"));
    int golden = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) golden += gold.pixelColor(x, y).name() == "#ffd700";
    EXPECT_GT(golden, 500);
    label.setFont(display_font(40));
    const QRect small = ink(label.grab().toImage(), QColor("#2c3e50"));
    EXPECT_LT(small.height(), box.height());
}

}  // namespace
}  // namespace zelkora::ui
