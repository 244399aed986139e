// Draws Datewick's pictures. The output is committed; run this only when a
// picture changes:  cmake --build build --target datewick-images
// The build runs it too, with --pixels, to turn the committed pictures into
// the ready pixels the program embeds (see gadget/imageloader.cpp).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cstdio>
#include <functional>

#include "gadget/buttonart.h"

namespace {

using Draw = std::function<void(QPainter &)>;

// Every picture is drawn in its logical coordinates; `scale` gives the @2x
// variants the same shapes at twice the pixels instead of an upscaled copy.
QImage render(int logicalSize, qreal scale, const Draw &draw)
{
    const int pixels = qRound(logicalSize * scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    return image;
}

QPen roundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawAppIcon(QPainter &p)
{
    const QRectF sheet(22, 34, 213, 203);
    QPainterPath outline;
    outline.addRoundedRect(sheet, 20, 20);

    // Shadow, white sheet, then the orange band clipped to the sheet's corners.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(outline.translated(4, 6));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.save();
    p.setClipPath(outline);
    QLinearGradient band(0, sheet.top(), 0, sheet.top() + 56);
    band.setColorAt(0, QColor(255, 160, 40));
    band.setColorAt(1, QColor(240, 110, 0));
    p.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 56), band);
    p.restore();

    // Day squares: five rows of seven.
    p.setBrush(QColor(200, 200, 200));
    const qreal cell = 21, gap = 5;
    const qreal left = sheet.left() + (sheet.width() - 7 * cell - 6 * gap) / 2;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 7; ++column) {
            if (row == 2 && column == 3)
                p.setBrush(QColor(128, 0, 0));
            p.drawRoundedRect(
                QRectF(left + column * (cell + gap), 102 + row * (cell + gap), cell, cell), 4, 4);
            p.setBrush(QColor(200, 200, 200));
        }
    }

    p.setPen(QPen(QColor(150, 150, 150), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);

    // The pin: a needle into the band and a red head with a highlight.
    p.setPen(roundPen(QColor(90, 90, 90), 5));
    p.drawLine(QPointF(128.5, 44), QPointF(128.5, 70));
    QRadialGradient head(QPointF(120, 20), 30);
    head.setColorAt(0, QColor(255, 120, 120));
    head.setColorAt(1, QColor(190, 0, 0));
    p.setPen(QPen(QColor(120, 0, 0), 2));
    p.setBrush(head);
    p.drawEllipse(QPointF(128.5, 30), 18, 18);
}

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// 16 and 256 colour versions for the Windows icon: palette images, so the
// icon tool stores them at 4 and 8 bits per pixel. Transparency is a colour
// key there, so alpha is reduced to on or off first.
QImage paletteImage(const QImage &source, int colours)
{
    QImage opaque = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? qRgba(0, 0, 0, 0) : (line[x] | 0xff000000u);
    }
    QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (indexed.colorCount() <= colours)
        return indexed;
    // Build a smaller table: the transparent key plus the most frequent colours
    // reduced to a coarse grid.
    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    QImage reduced(opaque.size(), QImage::Format_Indexed8);
    const int levels = colours <= 16 ? 2 : 6;
    if (colours <= 16) {
        for (int r = 0; r < 2; ++r)
            for (int g = 0; g < 2; ++g)
                for (int b = 0; b < 2; ++b)
                    table.append(qRgb(r * 255, g * 255, b * 255));
        for (QRgb extra :
             {qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 128, 0), qRgb(128, 0, 0),
              qRgb(90, 90, 90), qRgb(255, 180, 60), qRgb(230, 230, 230)})
            table.append(extra);
    } else {
        for (int r = 0; r < levels; ++r)
            for (int g = 0; g < levels; ++g)
                for (int b = 0; b < levels; ++b)
                    table.append(qRgb(r * 51, g * 51, b * 51));
        for (int grey = 8; table.size() < colours; grey += 12)
            table.append(qRgb(grey, grey, grey));
    }
    reduced.setColorTable(table);
    for (int y = 0; y < opaque.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x) {
            if (qAlpha(line[x]) == 0) {
                reduced.setPixel(x, y, 0);
                continue;
            }
            int best = 1, bestDistance = INT_MAX;
            for (int i = 1; i < table.size(); ++i) {
                const int dr = qRed(line[x]) - qRed(table[i]);
                const int dg = qGreen(line[x]) - qGreen(table[i]);
                const int db = qBlue(line[x]) - qBlue(table[i]);
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            reduced.setPixel(x, y, uint(best));
        }
    }
    return reduced;
}

quint16 le16(const QByteArray &data, qsizetype at)
{
    return quint16(uchar(data[at]) | uchar(data[at + 1]) << 8);
}

quint32 le32(const QByteArray &data, qsizetype at)
{
    return quint32(le16(data, at)) | quint32(le16(data, at + 2)) << 16;
}

void putLe(QByteArray &data, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data.append(char((value >> (8 * i)) & 0xff));
}

// icotool applies one bit depth to a whole file, so each depth is assembled
// on its own and the icon directories are joined here.
int mergeIcons(const QStringList &arguments)
{
    struct Entry
    {
        QByteArray header;
        QByteArray image;
    };
    QList<Entry> entries;
    for (const QString &path : arguments.mid(1)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray data = file.readAll();
        if (data.size() < 6 || le16(data, 2) != 1)
            return 1;
        for (int i = 0; i < le16(data, 4); ++i) {
            const qsizetype at = 6 + 16 * i;
            if (data.size() < at + 16)
                return 1;
            const QByteArray header = data.mid(at, 16);
            const quint32 size = le32(header, 8), offset = le32(header, 12);
            if (data.size() < qsizetype(offset + size))
                return 1;
            entries.append({header.left(8), data.mid(offset, size)});
        }
    }
    QByteArray icon;
    putLe(icon, 0, 2);
    putLe(icon, 1, 2);
    putLe(icon, quint32(entries.size()), 2);
    quint32 offset = quint32(6 + 16 * entries.size());
    for (const Entry &entry : entries) {
        icon.append(entry.header);
        putLe(icon, quint32(entry.image.size()), 4);
        putLe(icon, offset, 4);
        offset += quint32(entry.image.size());
    }
    for (const Entry &entry : entries)
        icon.append(entry.image);
    QFile out(arguments.at(0));
    return out.open(QIODevice::WriteOnly) && out.write(icon) == icon.size() ? 0 : 1;
}

// Writes each PNG as ready pixels: "DWPX", a byte-order mark, the width and
// the height (native 32-bit numbers), then the rows as premultiplied ARGB32,
// the form a pixmap keeps on the raster backends, so that loading is a copy.
int writePixels(const QString &folder, const QStringList &pictures)
{
    for (const QString &path : pictures) {
        const QImage image =
            QImage(path, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        QByteArray data("DWPX");
        const quint32 header[3] = {0x01020304, quint32(image.width()), quint32(image.height())};
        data.append(reinterpret_cast<const char *>(header), sizeof header);
        for (int y = 0; y < image.height(); ++y)
            data.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
        QFile out(
            QDir(folder).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pixels")));
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display: reading PNG files needs no application.
    if (argc > 3 && qstrcmp(argv[1], "--pixels") == 0) {
        QStringList pictures;
        for (int i = 3; i < argc; ++i)
            pictures << QString::fromLocal8Bit(argv[i]);
        return writePixels(QString::fromLocal8Bit(argv[2]), pictures);
    }
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() > 3 && arguments.at(1) == QLatin1String("--merge-ico"))
        return mergeIcons(arguments.mid(2));
    if (arguments.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s <resources folder> [<icon work folder>]\n"
                     "       %s --merge-ico <out.ico> <in.ico>...\n"
                     "       %s --pixels <out folder> <in.png>...\n",
                     qPrintable(arguments.value(0)), qPrintable(arguments.value(0)),
                     qPrintable(arguments.value(0)));
        return 2;
    }
    const QDir out(arguments.at(1));

    bool ok = true;
    // The button pictures' shapes are the program's own, which draws larger sizes from them.
    for (const char *name : {"Close", "About", "PrevMonth", "NextMonth", "Google"}) {
        const QString file = QString::fromLatin1(name);
        ok &= save(ButtonArt::render(file, ButtonArt::designSize, 1),
                   out.filePath(file + QStringLiteral(".png")));
        ok &= save(ButtonArt::render(file, ButtonArt::designSize, 2),
                   out.filePath(file + QStringLiteral("@2x.png")));
    }

    const QImage appIcon = render(257, 1, drawAppIcon);
    ok &= save(appIcon, out.filePath(QStringLiteral("AppIcon.png")));

    // Smaller icons are drawn again at their size from the same shapes, so
    // the 1-pixel details stay crisp instead of being resampled from 257.
    const auto iconAt = [](int size) { return render(257, size / 257.0, drawAppIcon); };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("linux/hicolor/%1x%1/apps/").arg(size);
        ok &= save(iconAt(size),
                   out.filePath(folder + QStringLiteral("example.datewick.Datewick.png")));
    }

    if (arguments.size() > 2) {
        const QDir work(arguments.at(2));
        for (int size : {16, 32, 48}) {
            const QImage icon = iconAt(size);
            ok &= save(paletteImage(icon, 16),
                       work.filePath(QStringLiteral("icon-%1-4.png").arg(size)));
            ok &= save(paletteImage(icon, 256),
                       work.filePath(QStringLiteral("icon-%1-8.png").arg(size)));
            ok &= save(icon, work.filePath(QStringLiteral("icon-%1-32.png").arg(size)));
        }
        ok &= save(iconAt(256), work.filePath(QStringLiteral("icon-256.png")));
    }
    return ok ? 0 : 1;
}
