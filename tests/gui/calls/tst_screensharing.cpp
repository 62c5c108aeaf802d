/*
 * Checks the choice of a screen or window to share, and the frame around a shared screen, with
 * made-up sources in place of real captures. The helpers build sources with plain pixel buffers
 * and freeze them into a shared list, which goes to the chooser's content, to its model, or
 * straight to the size calculation. The chooser tests then read the views, click in them or paint
 * a tile into an image. The frame test needs no chooser: it writes the source into the call's
 * record and changes the call's state. One main window serves the whole run, while the calls
 * manager is renewed for each row.
 */
#include "base/calls/callentity.h"
#include "gui/calls/dialogs/screencapturesourcesdelegate.h"
#include "gui/calls/dialogs/screencapturesourcesmodel.h"
#include "gui/calls/dialogs/screensharingdialog.h"
#include "gui/calls/dialogs/screensharingdialogcontent.h"
#include "gui/calls/screensharinghighlightwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"

#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using cvd::CallGuiMode;
using cvd::calls::CallEntity;
using cvd::gui::ScreenCaptureSourcesModel;
using cvd::gui::ScreenSharingDialog;
using cvd::gui::UiFacade;
using cvd::rtclib::DesktopCaptureSource;
using cvd::rtclib::DesktopCaptureSourceList;

namespace {

// A source with a picture of the size filled with the colour, rows of the given stride and as
// many bytes as given (the picture's full size when -1).
DesktopCaptureSource source(int kind, qint64 id, int width, int height, const std::string& title = {},
                            int stride = -1, int bytes = -1)
{
    // The thumbnail pointer is not set here, because the source is still copied or moved on its
    // way into a list. list() sets it once the sources are in place.
    DesktopCaptureSource s;
    s.id.kind = kind;
    s.id.sourceId = id;
    // For a screen the index equals the id, so source(0, 3, ...) has screen index 3. Other kinds
    // get 0.
    s.id.screenIndex = kind == 0 ? int(id) : 0;
    s.title = title;
    s.thumbnailWidth = width;
    s.thumbnailHeight = quint32(height);
    // Four bytes a pixel unless a stride is given: a width of 64 makes rows of 256 bytes, and a
    // height of 32 then makes 8192 bytes in all.
    s.thumbnailBytesPerLine = quint32(stride < 0 ? width * 4 : stride);
    const int size = bytes < 0 ? int(s.thumbnailBytesPerLine) * height : bytes;
    // One value in all bytes gives a flat colour other than white, which unusablePictures tells
    // apart from its white background.
    s.pixels.assign(size_t(std::max(size, 0)), 0x60);
    return s;
}

// Points each thumbnail at its own source's pixels. Moving the vector afterwards hands over its
// storage without moving the sources, so the pointers stay valid, and the const list keeps the
// buffers from being resized. The pointers are good for as long as the list is held.
DesktopCaptureSourceList list(std::vector<DesktopCaptureSource> sources)
{
    for (DesktopCaptureSource& s : sources) {
        s.thumbnail = s.pixels.empty() ? nullptr : s.pixels.data();
    }
    return std::make_shared<const std::vector<DesktopCaptureSource>>(std::move(sources));
}

using Sizes = QList<QSize>;

} // namespace

// Choosing what to share: the two grids of the chooser, its tiles and their pictures, the answer
// a click gives, the control panel's Screencast that opens it, and the frame around a shared screen.
class TestScreenSharing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SurfaceCallsManager> m_calls;

    // Shows the chooser through the facade, then fills it. The layout is run by hand so that the
    // views have their final sizes when a test measures or clicks. The result is not the caller's
    // to delete, so the tests keep it in a QPointer.
    ScreenSharingDialog* showDialog(const DesktopCaptureSourceList& sources)
    {
        auto* dialog = new ScreenSharingDialog();
        UiFacade::instance()->showDialog(dialog, cvd::gui::OutsideClick::Closes,
                                         cvd::gui::OtherDialogs::Kept);
        dialog->content()->setSources(sources);
        dialog->layoutContent();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
    }

    void cleanupTestCase() { UiFacade::instance()->destroyWindows(); }

    // The manager is renewed around each row, so a call set by one highlight row does not reach
    // the next.
    void init() { m_calls = std::make_unique<SurfaceCallsManager>(); }
    void cleanup() { m_calls.reset(); }

    void tileSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Sizes>("windows");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("pictureHeight");
        // Two tiles of 297 take 594 of the 627 px and leave 33 for the spacing. The picture keeps
        // the window's proportions: 297 * 180 / 320 = 167.06, cut to 167.
        QTest::newRow("two a row at 627 px") << 627 << Sizes{{320, 180}} << 297 << 167;
        // Half of 300 is below the minimum, so the width stays at 180 and the height is 180 * 180
        // / 320 = 101.25, cut to 101.
        QTest::newRow("never narrower than 180 px") << 300 << Sizes{{320, 180}} << 180 << 101;
        // The portrait window would need 297 * 200 / 100 = 594. It does not count while there is a
        // landscape one.
        QTest::newRow("a portrait window after a landscape one")
            << 627 << Sizes{{320, 180}, {100, 200}} << 297 << 167;
        // The larger height wins, so both pictures fit: 297 * 240 / 320 = 222.75, cut to 222.
        QTest::newRow("the taller landscape one") << 627 << Sizes{{320, 180}, {320, 240}} << 297 << 222;
        // With no landscape window the first one decides, giving 594. The second would have given
        // 660.
        QTest::newRow("all portrait: the first") << 627 << Sizes{{100, 200}, {90, 200}} << 297 << 594;
        // A width of 0 can't serve as a divisor, so this source must be passed over and the next
        // one decides.
        QTest::newRow("a picture without size is left out") << 627 << Sizes{{0, 0}, {320, 180}} << 297 << 167;
        QTest::newRow("no windows") << 627 << Sizes{} << 297 << 0;
    }

    void tileSize()
    {
        QFETCH(int, width);
        QFETCH(Sizes, windows);
        QFETCH(int, tileWidth);
        QFETCH(int, pictureHeight);
        // A portrait screen stands in front of the windows in all rows and must not count, as the
        // size is asked for kind 1. If it did, "no windows" would give 297 * 400 / 320 = 371
        // instead of 0.
        std::vector<DesktopCaptureSource> sources{source(0, 0, 320, 400)};
        for (const QSize& size : windows) {
            // The ids grow with the list, 101 for the first window and 102 for the second, so no
            // two are alike.
            sources.push_back(source(1, 100 + qint64(sources.size()), size.width(), size.height(), "w"));
        }
        cvd::gui::ScreenSharingDialogContent content(nullptr);
        // Built just for the height of its title band, which the content adds below the picture.
        cvd::gui::ScreenCaptureSourcesDelegate delegate(nullptr, cvd::gui::StyleFont(cvd::gui::px(15), 0, 0));
        const QSize tile = content.tileSize(cvd::gui::px(width), list(sources), 1);
        QCOMPARE(tile.width(), cvd::gui::px(tileWidth));
        QCOMPARE(tile.height(), pictureHeight + delegate.titleBand());
    }

    void sections_data()
    {
        QTest::addColumn<int>("screens");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("screenRows");
        QTest::newRow("screens only") << 2 << 0 << 1;
        QTest::newRow("windows only") << 0 << 3 << 0;
        // At two tiles a row, five screens fill two rows and leave one tile for a third.
        QTest::newRow("five screens take three rows") << 5 << 1 << 3;
    }

    // Screens first, windows after them; a section without sources says so.
    void sections()
    {
        QFETCH(int, screens);
        QFETCH(int, windows);
        QFETCH(int, screenRows);
        std::vector<DesktopCaptureSource> sources;
        for (int i = 0; i < screens; ++i) {
            sources.push_back(source(0, i, 320, 180));
        }
        for (int i = 0; i < windows; ++i) {
            sources.push_back(source(1, 500 + i, 320, 200, "Window " + std::to_string(i)));
        }
        QPointer<ScreenSharingDialog> dialog = showDialog(list(sources));
        cvd::gui::ListView* screensView = dialog->content()->screensView();
        cvd::gui::ListView* windowsView = dialog->content()->windowsView();
        QCOMPARE(screensView->model()->rowCount(), screens);
        QCOMPARE(windowsView->model()->rowCount(), windows);
        // Both texts are compared in all rows, whether the section is empty or not.
        QCOMPARE(screensView->emptyText(), QStringLiteral("No screens found"));
        QCOMPARE(windowsView->emptyText(), QStringLiteral("No windows found"));
        if (screens > 0) {
            // The screens were given no title, so the model numbers them from 1: with five
            // screens, row 4 reads "Screen 5".
            QCOMPARE(screensView->model()
                         ->index(screens - 1, 0)
                         .data(ScreenCaptureSourcesModel::TitleRole)
                         .toString(),
                     QStringLiteral("Screen %1").arg(screens));
            // The view is exactly as tall as its rows of tiles, so five screens make it three grid
            // cells high with nothing to scroll.
            QCOMPARE(screensView->height(), screensView->gridSize().height() * screenRows);
        }
        if (windows > 0) {
            // Unlike a screen, a window keeps the title that came with its source.
            QCOMPARE(windowsView->model()->index(0, 0).data(ScreenCaptureSourcesModel::TitleRole).toString(),
                     QStringLiteral("Window 0"));
        }
        // Closes the chooser, so the next row does not open its own over this one.
        dialog->finish();
    }

    // A click on a tile answers with its source and closes the chooser; a click beside the tiles
    // answers nothing.
    void clickChooses()
    {
        QPointer<ScreenSharingDialog> dialog =
            showDialog(list({source(0, 0, 320, 180), source(1, 4242, 320, 200, "Editor")}));
        // Both spies are in place before the first click, so an answer given too early would be
        // counted too.
        QSignalSpy chosen(dialog.data(), &ScreenSharingDialog::sourceSelected);
        QSignalSpy finished(dialog->holder(), &cvd::gui::DialogHolder::finished);
        cvd::gui::ListView* windowsView = dialog->content()->windowsView();
        const QRect tile = windowsView->visualRect(windowsView->model()->index(0, 0));
        // There is a single window, so the place to the right of its tile is empty. This click
        // comes first, since a choice closes the chooser.
        QTest::mouseClick(windowsView->viewport(), Qt::LeftButton, {},
                          QPoint(tile.right() + cvd::gui::px(40), tile.center().y()));
        QCOMPARE(chosen.size(), 0);
        QTest::mouseClick(windowsView->viewport(), Qt::LeftButton, {}, tile.center());
        QCOMPARE(chosen.size(), 1);
        // The id is unpacked to check that it is the window's: the screen in the same list has
        // kind 0 and id 0.
        const auto id = chosen.first().first().value<cvd::rtclib::DesktopCaptureSourceId>();
        QCOMPARE(id.kind, 1);
        QCOMPARE(id.sourceId, qint64(4242));
        // One choice must finish the dialog once. The count is read right after the click, without
        // waiting.
        QCOMPARE(finished.size(), 1);
    }

    void unusablePictures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("stride");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("usable");
        QTest::newRow("whole") << 64 << 32 << 256 << 256 * 32 << true;
        // Rows may be longer than their pixels: 300 bytes hold the 256 needed, and 300 * 32 bytes
        // hold all the rows.
        QTest::newRow("padded rows") << 64 << 32 << 300 << 300 * 32 << true;
        // The buffer alone would pass, as 128 * 32 is less than its 8192 bytes. What rules the
        // picture out is that 64 pixels need 256 bytes a row.
        QTest::newRow("rows shorter than the pixels") << 64 << 32 << 128 << 256 * 32 << false;
        // The stride is right, but 4096 bytes hold 16 of the 32 rows.
        QTest::newRow("the last rows missing") << 64 << 32 << 256 << 256 * 16 << false;
        // Here and in the next row the buffer and stride are sound, so the zero size by itself has
        // to rule the picture out.
        QTest::newRow("no width") << 0 << 32 << 256 << 256 * 32 << false;
        QTest::newRow("no height") << 64 << 0 << 256 << 256 << false;
    }

    // A picture is drawn only when its rows lie wholly inside its pixels; otherwise the tile
    // shows its title alone and reads nothing outside the buffer.
    void unusablePictures()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, stride);
        QFETCH(int, bytes);
        QFETCH(bool, usable);
        const DesktopCaptureSourceList sources = list({source(1, 7, width, height, "w", stride, bytes)});
        // The same verdict is checked at three levels: the model's own test, the pixels it hands
        // out, and what the delegate paints.
        QCOMPARE(ScreenCaptureSourcesModel::hasUsablePicture(sources->front()), usable);
        ScreenCaptureSourcesModel model;
        model.setSources(sources, ScreenCaptureSourcesModel::Windows);
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(ScreenCaptureSourcesModel::PixelsRole).toByteArray().isEmpty(), !usable);
        cvd::gui::ScreenCaptureSourcesDelegate delegate(nullptr, cvd::gui::StyleFont(cvd::gui::px(15), 0, 0));
        delegate.setTileSize(QSize(200, 200));
        // White shows where nothing was painted. The pixel compared at the end lies in the middle
        // of the space above the title band, so the title can't affect it.
        QImage tile(200, 200, QImage::Format_ARGB32);
        tile.fill(Qt::white);
        {
            // The painter lives in its own block, so it has finished with the image before a pixel
            // is read back.
            QPainter painter(&tile);
            QStyleOptionViewItem option;
            option.rect = tile.rect();
            delegate.paint(&painter, option, row);
        }
        // The picture's grey, or the white it was drawn over.
        QCOMPARE(tile.pixelColor(100, (200 - delegate.titleBand()) / 2) != QColor(Qt::white), usable);
    }

    void highlight_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("sharingOff");
        QTest::addColumn<bool>("framed");
        QTest::newRow("a shared screen") << 0 << 0 << int(cvd::CallStates::ACTIVE) << false << true;
        QTest::newRow("while reconnecting") << 0 << 0 << int(cvd::CallStates::RECONNECTING) << false << true;
        // The screen index is the same as in the framed rows, so the kind alone has to keep the
        // frame away.
        QTest::newRow("a shared window") << 1 << 0 << int(cvd::CallStates::ACTIVE) << false << false;
        QTest::newRow("no screen index") << 0 << -1 << int(cvd::CallStates::ACTIVE) << false << false;
        // Index 1 is past the end when the test platform has one screen, which this row counts on.
        QTest::newRow("a screen unplugged") << 0 << 1 << int(cvd::CallStates::ACTIVE) << false << false;
        QTest::newRow("sharing off") << 0 << 0 << int(cvd::CallStates::ACTIVE) << true << false;
        QTest::newRow("the call ends") << 0 << 0 << int(cvd::CallStates::DISCONNECTING) << false << false;
    }

    // The frame marks the whole shared screen while the call shares it; the screen's mute hides
    // it and the unmute brings it back on the same screen.
    void highlight()
    {
        QFETCH(int, kind);
        QFETCH(int, screen);
        QFETCH(int, state);
        QFETCH(bool, sharingOff);
        QFETCH(bool, framed);
        // The facade hands out the frame, and the rows share it, so a row may start with what the
        // one before left behind.
        cvd::gui::ScreensharingHighlightWindow* frame = UiFacade::instance()->highlightWindow();
        QVERIFY(frame != nullptr);
        // No row asks for CONNECTING, so setCallState below is a real change in all of them. The
        // source and the flag are in the record by then, ready for the frame to be decided from
        // them.
        m_calls->setCall(7, cvd::base::PeerId(cvd::base::PeerId::User, 5), 1, cvd::CallStates::CONNECTING);
        cvd::rtclib::DesktopCaptureSourceId source;
        source.kind = kind;
        source.sourceId = 1;
        source.screenIndex = screen;
        m_calls->record().setDesktopCaptureSource(source);
        m_calls->record().setFlag(CallEntity::SharingOff, sharingOff);
        m_calls->setCallState(cvd::CallStates(state));
        QCOMPARE(frame->isVisible(), framed);
        QCOMPARE(frame->isHighlighted(), framed);
        if (!framed) {
            return;
        }
        // The framed rows all have screen index 0, which is the first screen here.
        QCOMPARE(frame->geometry(), QGuiApplication::screens().first()->geometry());
        // The window is the frame alone: the screen inside stays to be seen, and shared.
        const QRect whole = frame->rect();
        // The mask holds a corner and the middle of the right edge but not the centre. The point
        // at (penWidth, penWidth) is the first one inside the border, whose pixels run from 0 to
        // penWidth - 1, so the border can't be thicker than the pen.
        QVERIFY(frame->mask().contains(whole.topLeft()));
        QVERIFY(frame->mask().contains(QPoint(whole.right(), whole.center().y())));
        QVERIFY(!frame->mask().contains(whole.center()));
        QVERIFY(!frame->mask().contains(QPoint(frame->penWidth(), frame->penWidth())));
        // Muting the camera must leave the frame alone; it follows the screen's renderer.
        emit m_calls->videoMuteChanged(cvd::rtclib::LocalCameraRenderer, true);
        QVERIFY(frame->isVisible());
        emit m_calls->videoMuteChanged(cvd::rtclib::LocalScreenRenderer, true);
        QVERIFY(!frame->isVisible());
        // Neither the source nor the call's state is set again, so the frame has to come back from
        // what it already knows.
        emit m_calls->videoMuteChanged(cvd::rtclib::LocalScreenRenderer, false);
        QVERIFY(frame->isVisible());
        // Back to the main screen the frame goes.
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        // Screen was set just before, so this is a change of mode whichever mode the test began
        // in.
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        QVERIFY(!frame->isVisible());
    }
};

QTEST_MAIN(TestScreenSharing)
#include "tst_screensharing.moc"
