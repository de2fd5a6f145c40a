// The image list: 92 pictures of 16 × 16 pixels, one at every index in use.
#include "MenuImages.h"

#include <QImage>
#include <QTest>

namespace {

// The indexes the menus use; each must show a visible picture unlike every other one here, while
// the rest of the Count indexes only need to be 16 × 16.
const QList<int> indexesInUse{
    MenuImage::Memory, MenuImage::Connect, MenuImage::Disconnect, MenuImage::Summary, MenuImage::GetFactors,
    MenuImage::Service, MenuImage::Remove, MenuImage::DefaultFactors, MenuImage::ReferenceMeter,
    MenuImage::Temperature, MenuImage::ReadMemory, MenuImage::PutFactors, MenuImage::Open,
    MenuImage::PrintSetup, MenuImage::Current, MenuImage::StartCalibration, MenuImage::Tools, MenuImage::Report,
    MenuImage::PageSetup, MenuImage::NextStep, MenuImage::SaveAs, MenuImage::Export, MenuImage::AutoConnect,
    MenuImage::Leader, MenuImage::Exit, MenuImage::Online, MenuImage::SelectNone, MenuImage::SelectAll,
    MenuImage::DateTime, MenuImage::About, MenuImage::RLow, MenuImage::RHigh, MenuImage::ILow, MenuImage::IHigh,
    MenuImage::ULow, MenuImage::UHigh, MenuImage::Timebase};

// Share of pixels that are not transparent.
double coverage(const QImage &image)
{
    // Only pixels with alpha above 64 of 255 count, so faint edges are not taken as drawn; 26 such
    // pixels of 256 give 0.102, the fewest that pass the 0.1 check below.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 64;
    return double(opaque) / (image.width() * image.height());
}

} // namespace

class TestMenuImages : public QObject {
    Q_OBJECT
private slots:
    void everyIndexHasAPictureOfSixteenPixels();
    void picturesInUseAreVisibleAndDistinct();
};

void TestMenuImages::everyIndexHasAPictureOfSixteenPixels()
{
    const TMenuImages images;
    for (int i = 0; i < TMenuImages::Count; ++i)
        QCOMPARE(images.Image(i).size(), QSize(16, 16));
    QCOMPARE(images.Icon(MenuImage::About).availableSizes(), QList<QSize>{QSize(16, 16)});
}

void TestMenuImages::picturesInUseAreVisibleAndDistinct()
{
    const TMenuImages images;
    QList<QImage> seen;
    for (const int index : indexesInUse) {
        // Conversion to ARGB32 gives every picture one pixel format, so qAlpha reads real alpha
        // and the pictures compare pixel for pixel.
        const QImage image = images.Image(index).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(coverage(image) > 0.1, qPrintable(QStringLiteral("image %1 is nearly empty").arg(index)));
        // Each picture is compared with all earlier ones, so two indexes sharing a picture fail.
        QVERIFY2(!seen.contains(image), qPrintable(QStringLiteral("image %1 repeats another").arg(index)));
        seen << image;
    }
}

QTEST_MAIN(TestMenuImages)
#include "tst_menuimages.moc"
