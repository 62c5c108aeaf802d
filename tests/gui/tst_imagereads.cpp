#include "core/globalconfig.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojisprites.h"
#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"
#include "gui/style/scale.h"
#include "gui/style/stylepixmap.h"
#include "gui/style/themeresources.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace cvd;
using namespace cvd::gui;

namespace {

// The image-format plugins mapped into this process, by file name.
QStringList imagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly)) {
        return found;
    }
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype at = line.indexOf("/imageformats/");
        const QString name = at >= 0 ? QString::fromLatin1(line.mid(at + 14)) : QString();
        if (!name.isEmpty() && !found.contains(name)) {
            found.append(name);
        }
    }
    return found;
}

} // namespace

// Images of the start-up are read by the reader of their own format: no image plugin is asked
// about a PNG, only the WebP plugin about an emoji sheet.
class TestImageReads : public QObject
{
    Q_OBJECT

private slots:
    // In this order: the first row sees a process that has loaded no image plugin yet.
    void styleAndEmojiLoadOnlyTheirReaders()
    {
        QCOMPARE(imagePlugins(), QStringList());
        config::setUiScaleIndex(1);
        GuiStyle style(scaleForIndex(1));
        loadStyleResources(style);
        int loaded = 0;
        for (int slot = 0; slot < GuiStyle::IconCount; ++slot) {
            const StylePixmap* icon = style.icon(IconSlot(slot));
            loaded += icon != nullptr && !icon->isNull() ? 1 : 0;
        }
        QVERIFY(loaded > 0);
        QCOMPARE(imagePlugins(), QStringList());

        initEmoji(22, 72, 27, 17);
        QVERIFY(!emojiPixmap(emojiByIndex(0), 0).isNull());
        QCOMPARE(imagePlugins(), QStringList{QStringLiteral("libqwebp.so")});
    }

    void readByFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("read");
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QTest::newRow("png as png") << png << QByteArray("png") << true;
        QTest::newRow("png as webp") << png << QByteArray("webp") << false;
        QTest::newRow("text as png") << QByteArray("not an image") << QByteArray("png") << false;
        QTest::newRow("empty as png") << QByteArray() << QByteArray("png") << false;
    }

    void readByFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(bool, read);
        QTemporaryDir folder;
        // The name says nothing: the format named decides.
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QImage image = readImageFile(path, format.constData());
        QCOMPARE(!image.isNull(), read);
        if (read) {
            QCOMPARE(image.size(), QSize(4, 3));
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
        }
    }
};

QTEST_MAIN(TestImageReads)
#include "tst_imagereads.moc"
