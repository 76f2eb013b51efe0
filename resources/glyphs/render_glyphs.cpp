// Draws the pictures of the button bar's glyphs from the colour-emoji font,
// at half the font's bitmap size, into the folder given (resources/glyphs):
// one file per glyph of its pixels as the program holds them (premultiplied
// ARGB, 32 bits each, in the machine's byte order, row by row), which it
// reads without an image decoder. Run by make_resources.sh glyphs; the
// pictures are committed.
#include <QDir>
#include <QSaveFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "ui/glyph_pictures.h"

using namespace zelkora::ui;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_glyphs FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QFont font;
    font.setFamilies({QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(kGlyphBoxHeight / kPictureScaleDivisor);
    if (QFontInfo(font).family() != QLatin1String("Noto Color Emoji")) {
        std::fprintf(stderr, "render_glyphs: the font Noto Color Emoji is not installed\n");
        return 1;
    }
    const QSize box(kGlyphBoxWidth / kPictureScaleDivisor, kGlyphBoxHeight / kPictureScaleDivisor);
    for (const char* utf8 : kPictureGlyphs) {
        const QString glyph = QString::fromUtf8(utf8);
        QImage picture(box, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setFont(font);
            p.drawText(QPointF(0, QFontMetricsF(font).ascent()), glyph);
        }
        const QString path = out.filePath(glyph_picture_name(glyph) + QStringLiteral(".argb"));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()) !=
                picture.sizeInBytes() ||
            !file.commit()) {
            std::fprintf(stderr, "render_glyphs: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
