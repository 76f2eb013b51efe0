#include <gtest/gtest.h>

#include <QCoreApplication>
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

// Digits whose colour is too close to the background's (below 3:1) get a thin
// outline in black or white, whichever stands out more from the digits; the
// colours themselves stay. Readable digits get none.
TEST(CachedTextLabel, OutlinesDigitsThatDoNotStandOutFromTheBackground) {
    struct Case {
        const char *fg, *bg;
        QColor outline;  // invalid: none
    };
    const Case cases[] = {
        {"#FFD700", "#FFD54F", Qt::black},  // gold on amber, 1.01:1
        {"white", "#2ECC71", Qt::black},    // 2.10:1
        {"#004D40", "#212121", Qt::white},  // dark green on near black
        {"white", "#2C3E50", QColor()},     // 10.98:1
        {"black", "#ECF0F1", QColor()},
    };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <
               60;
    };
    for (const Case& c : cases) {
        CachedTextLabel label;
        label.setAlignment(Qt::AlignCenter);
        label.setFont(display_font(91));
        set_colors(&label, c.fg, c.bg);
        label.setText("08:08");
        label.resize(370, 140);
        const QImage image = label.grab().toImage();
        int text = 0, black = 0, white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                text += p == QColor(c.fg);
                black +=
                    near(p, Qt::black) && !near(QColor(c.fg), Qt::black) && !near(QColor(c.bg), Qt::black);
                white +=
                    near(p, Qt::white) && !near(QColor(c.fg), Qt::white) && !near(QColor(c.bg), Qt::white);
            }
        SCOPED_TRACE(std::string(c.fg) + " on " + c.bg);
        EXPECT_GT(text, 2000);  // the digits keep their colour
        EXPECT_EQ(black > 300, c.outline == Qt::black) << black;
        EXPECT_EQ(white > 300, c.outline == Qt::white) << white;
    }
}

// Gold digits on a yellow background barely show by their fill (1.01:1 to
// 1.56:1): their outline is thick enough to draw their shape, against the
// thin one of digits that still show by their colour.
TEST(CachedTextLabel, FaintDigitsGetAnOutlineThickEnoughToCarryTheirShape) {
    const auto outline_pixels = [](const char* fg, const char* bg) {
        CachedTextLabel label;
        label.setAlignment(Qt::AlignCenter);
        label.setFont(display_font(91));
        set_colors(&label, fg, bg);
        label.setText("08:08");
        label.resize(370, 160);
        const QImage image = label.grab().toImage();
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                black += p.red() + p.green() + p.blue() < 60;
            }
        return black;
    };
    const int thin = outline_pixels("white", "#E67E22");  // 2.85:1
    for (const char* yellow : {"#F1C40F", "#FFD54F", "#F39C12"}) {
        const int thick = outline_pixels("#FFD700", yellow);
        EXPECT_GT(thick, 2 * thin) << yellow << ": " << thick << " against " << thin;
    }
}

// The digits and the warning glyph are Tab stops for the keyboard and a
// screen reader, yet plain text: a focusable label must not carry the text
// document a selectable one needs (a few hundred kB, and built again at every
// tick), neither when shown, nor when its text changes, nor with the focus.
TEST(CachedTextLabel, FocusableLabelsKeepNoTextDocument) {
    MainWindow window;
    window.build("#2c3e50", "white");
    window.create_buttons("#2c3e50", "white");
    window.show();
    window.show_error_label();
    for (FocusableLabel* label : {static_cast<FocusableLabel*>(window.time_label), window.error_label}) {
        ASSERT_EQ(label->focusPolicy(), Qt::TabFocus);
        const auto documents = [label] {
            int n = 0;
            for (QObject* child : label->children()) n += child->inherits("QWidgetTextControl");
            return n;
        };
        QCoreApplication::processEvents();
        EXPECT_EQ(documents(), 0) << "shown";
        label->setText("19:59");
        EXPECT_EQ(documents(), 0) << "after a change of text";
        label->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        label->setText("19:58");
        EXPECT_EQ(documents(), 0) << "with the focus";
        EXPECT_EQ(label->text(), "19:58");
        EXPECT_EQ(label->focusPolicy(), Qt::TabFocus);
    }
}

}  // namespace
}  // namespace zelkora::ui
