#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QResource>
#include <QTest>
#include <QWidget>

#include "gadget/imageloader.h"

namespace {

// Paints a picture the way the image button does: at its logical size on an
// opaque background.
class PictureView : public QWidget
{
public:
    explicit PictureView(const QPixmap &picture) : picture(picture) { resize(20, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawPixmap(0, 0, picture);
    }

private:
    QPixmap picture;
};

} // namespace

// Runs at QT_SCALE_FACTOR=2, as on a HiDPI screen.
class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void embedded_data();
    void embedded();
    void readyPixelsAreTheFiles_data();
    void readyPixelsAreTheFiles();
    void loaderPicksTheScreensVariant_data();
    void loaderPicksTheScreensVariant();
    void paintsSharpAtTwiceTheScale();
    void largerPicturesAreDrawnSharp_data();
    void largerPicturesAreDrawnSharp();
};

void TestImages::embedded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pixels");
    for (const char *name : {"Close", "About", "PrevMonth", "NextMonth", "Google"}) {
        QTest::newRow(name) << QStringLiteral(":/%1.png").arg(QLatin1String(name)) << 20;
        QTest::newRow(qPrintable(QStringLiteral("%1@2x").arg(QLatin1String(name))))
            << QStringLiteral(":/%1@2x.png").arg(QLatin1String(name)) << 40;
    }
    QTest::newRow("AppIcon") << QStringLiteral(":/AppIcon.png") << 257;
}

void TestImages::embedded()
{
    QFETCH(QString, path);
    QFETCH(int, pixels);

    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(26);
    QVERIFY(header.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(int(header.at(24)), 8); // bits per sample
    QCOMPARE(int(header.at(25)), 6); // colour type RGBA
    QCOMPARE(QPixmap(path).size(), QSize(pixels, pixels));
}

void TestImages::readyPixelsAreTheFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const char *name : {"Close", "About", "PrevMonth", "NextMonth", "Google"}) {
        QTest::newRow(name) << QStringLiteral(":/%1.png").arg(QLatin1String(name));
        QTest::newRow(qPrintable(QStringLiteral("%1@2x").arg(QLatin1String(name))))
            << QStringLiteral(":/%1@2x.png").arg(QLatin1String(name));
    }
}

// The loader copies the pixels made from each button picture at build time
// instead of decoding it: they are the file's, pixel for pixel.
void TestImages::readyPixelsAreTheFiles()
{
    QFETCH(QString, path);

    const QString ready =
        QStringLiteral(":/pixels/%1.pixels").arg(QFileInfo(path).completeBaseName());
    QVERIFY2(QResource(ready).isValid(), qPrintable(ready));
    QCOMPARE(QResource(ready).compressionAlgorithm(), QResource::NoCompression);
    const QImage decoded = QImage(path, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage loaded = ImageLoader::pixmap(path, 1.0).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(loaded.size(), decoded.size());
    QCOMPARE(loaded, decoded);
}

void TestImages::loaderPicksTheScreensVariant_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("pixmapRatio");

    QTest::newRow("1x screen") << QStringLiteral(":/Close.png") << 1.0 << QSize(20, 20) << 1.0;
    QTest::newRow("2x screen") << QStringLiteral(":/Close.png") << 2.0 << QSize(40, 40) << 2.0;
    QTest::newRow("1.5x screen") << QStringLiteral(":/Google.png") << 1.5 << QSize(40, 40) << 2.0;
    QTest::newRow("no @2x file") << QStringLiteral(":/AppIcon.png") << 2.0 << QSize(257, 257)
                                 << 1.0;
    QTest::newRow("application ratio")
        << QStringLiteral(":/NextMonth.png") << 0.0 << QSize(40, 40) << 2.0;
}

void TestImages::loaderPicksTheScreensVariant()
{
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QFETCH(qreal, pixmapRatio);

    const QPixmap pixmap = ratio > 0 ? ImageLoader::pixmap(path, ratio) : ImageLoader::pixmap(path);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), pixmapRatio);
    // Buttons size themselves by the logical size.
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), pixels / pixmapRatio);
}

void TestImages::paintsSharpAtTwiceTheScale()
{
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    PictureView view(ImageLoader::pixmap(QStringLiteral(":/Close.png")));
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(40, 40));

    // The large picture pixel for pixel, not the small one stretched.
    QImage expected(40, 40, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    QImage large(QStringLiteral(":/Close@2x.png"));
    large.setDevicePixelRatio(1); // the reader marks "@2x" files with 2
    painter.drawImage(0, 0, large);
    painter.end();
    expected.setDevicePixelRatio(shot.devicePixelRatio());
    QCOMPARE(shot, expected);
}

void TestImages::largerPicturesAreDrawnSharp_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("own size") << 20;
    QTest::newRow("1.2 times") << 24;
    QTest::newRow("8 times") << 160;
}

// A grown button gets its picture drawn at the pixels it is shown at: the
// arrow's slanted edge stays one pixel of blend wide, as at its own size.
void TestImages::largerPicturesAreDrawnSharp()
{
    QFETCH(int, size);
    const QPixmap picture = ImageLoader::picture(QStringLiteral(":/NextMonth.png"), size);
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(size, size));
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(2 * size, 2 * size));
    if (size == 20)
        QCOMPARE(
            image,
            QImage(QStringLiteral(":/NextMonth@2x.png")).convertToFormat(QImage::Format_ARGB32));

    // A row a quarter down: the triangle's straight left side, then its slanted right one.
    const int y = image.height() * 3 / 10;
    int blended = 0;
    for (int x = 0; x < image.width(); ++x) {
        const int alpha = qAlpha(image.pixel(x, y));
        if (alpha > 8 && alpha < 247)
            ++blended;
    }
    QVERIFY2(blended >= 1 && blended <= 4, qPrintable(QString::number(blended)));
}

QTEST_MAIN(TestImages)
#include "tst_images.moc"
