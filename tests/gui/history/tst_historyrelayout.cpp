// A chat view's new width and a long chat opened: the rows in view at once, the others settling
// from the event loop.
#include "tests/gui/history/itemfixture.h"

#include "base/history/historyblock.h"
#include "gui/history/historycontent.h"
#include "gui/history/historylayout.h"
#include "gui/history/historyview.h"
#include "gui/screens/mainscreen.h"
#include "gui/widgets/scrollarea.h"
#include "tests/support/heapfragments.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <memory>

using namespace cvd;
using namespace cvd::gui;
using namespace itemtesting;

namespace {

constexpr int ViewHeight = 600;
constexpr int Messages = 1200;
// The rows a chat opened lays out before its first frame at most; more settle after it.
constexpr int FrameRows = 400;
// The first message's id: two blocks of older ones may be loaded above.
constexpr qint32 FirstId = 101;
// A chat far taller than a widget may be, of rows of one short line.
constexpr int MillionRows = 1000000;

// A shown chat view over messages of many lengths, so that each width wraps them differently;
// the incoming ones from unreadFrom on are unread. Unless opened at once, the view shows the empty
// chat with the user and the long chat was never shown.
struct RelayoutFixture
{
    explicit RelayoutFixture(bool openNow = true, int unreadFrom = 0, int messages = Messages,
                             bool oneLine = false)
    {
        const QString line = QStringLiteral("ok");
        for (qint32 n = 1; n <= messages; ++n) {
            base::HistoryMessage* message =
                f.message(f.group, FirstId + n - 1, n % 3 == 0,
                          oneLine ? line : QStringLiteral("word ").repeated(1 + n * 7 % 41));
            message->setUnread(unreadFrom > 0 && n - 1 >= unreadFrom);
        }
        f.group->addToDialogs();
        window.resize(900, ViewHeight);
        screen = std::make_unique<MainScreen>(&window, &f.context);
        view = std::make_unique<HistoryView>(screen.get());
        view->resize(900, ViewHeight);
        view->setPeer((openNow ? f.group : f.user)->peer());
        view->show();
        window.show();
    }

    // The long chat opened as the main screen opens a chat.
    void open()
    {
        view->setPeer(f.group->peer());
        view->showMessage(AbstractView::NewestMessage);
    }

    // Shown with its rows laid out.
    bool shown()
    {
        return QTest::qWaitForWindowExposed(&window) &&
               QTest::qWaitFor([this] { return bar()->maximum() > 0 && !rows()->isSettling(); });
    }

    HistoryContent* content() const { return view->content(); }
    const HistoryLayout* rows() const { return content()->layout(); }
    QScrollBar* bar() const { return view->scrollArea()->verticalScrollBar(); }

    bool settled() const
    {
        return QTest::qWaitFor([this] { return rows() != nullptr && !rows()->isSettling(); });
    }

    // Where a row's top is on screen.
    int screenTop(const base::HistoryItem* item) const
    {
        return item->absoluteTop() + content()->topOffset() - bar()->value();
    }

    QList<int> heights() const
    {
        QList<int> all;
        for (int i = 0; i < rows()->count(); ++i) {
            all.append(rows()->rowHeight(i));
        }
        return all;
    }

    QList<int> tops() const
    {
        QList<int> all;
        for (int i = 0; i < rows()->count(); ++i) {
            all.append(rows()->rowTop(i));
        }
        return all;
    }

    // The rows the viewport shows.
    QList<int> rowsInView() const
    {
        const int top = bar()->value() - content()->topOffset();
        const int bottom = top + view->scrollArea()->viewport()->height();
        QList<int> shown;
        for (int i = rows()->firstBelow(top); i < rows()->count() && rows()->rowTop(i) < bottom; ++i) {
            shown.append(i);
        }
        return shown;
    }

    // The heights a fresh layout of every row at the width gives, once it settled.
    QList<int> fullLayout()
    {
        const int width = rows()->width();
        content()->setHistory(nullptr);
        content()->setHistory(f.group);
        content()->layoutHistory(width);
        return settled() ? heights() : QList<int>{};
    }

    ItemFixture f;
    QWidget window;
    std::unique_ptr<MainScreen> screen;
    std::unique_ptr<HistoryView> view;
};

} // namespace

class TestHistoryRelayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useScale(1.0f); }
    void cleanupTestCase() { m_millionRows.reset(); }

    // A long chat left gives its rows' views back a slice at a time, and what each slice freed is
    // merged at once: the small blocks freed and not merged stay few after every slice, not a
    // whole chat's worth at some later request.
    void leavingALongChatMergesEachSlice()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("the sanitizer's allocator is not glibc's");
        }
        constexpr size_t UnmergedBytes = 16 * 1024;
        RelayoutFixture fixture(false);
        auto rows = std::make_unique<HistoryLayout>(fixture.f.group);
        QVERIFY(rows->resizeGetHeight(900) > 0);
        while (rows->settle()) {
        }
        QCOMPARE(rows->count(), Messages);
        QVERIFY(rows->viewAt(0) != nullptr && rows->viewAt(Messages - 1) != nullptr);
        rows->leave();
        // Other threads' heaps may hold some of their own.
        const size_t before = mallinfo2().fsmblks;
        int slices = 0;
        bool more = true;
        while (more) {
            more = rows->release();
            ++slices;
            const size_t now = mallinfo2().fsmblks;
            const size_t unmerged = now > before ? now - before : 0;
            QVERIFY2(
                unmerged <= UnmergedBytes,
                qPrintable(QStringLiteral("%1 bytes unmerged after slice %2").arg(unmerged).arg(slices)));
        }
        QVERIFY(slices > 1);
    }

    void aNewWidth_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<double>("place");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("at the top, narrower") << 900 << 0.0 << QList<int>{480};
        QTest::newRow("in the middle, narrower") << 900 << 0.5 << QList<int>{480};
        QTest::newRow("in the middle, wider") << 340 << 0.5 << QList<int>{900};
        QTest::newRow("at the bottom, narrower") << 900 << 1.0 << QList<int>{340};
        QTest::newRow("in the middle, a second width before the first settled")
            << 900 << 0.5 << QList<int>{480, 340};
        QTest::newRow("at the bottom, a second width before the first settled")
            << 900 << 1.0 << QList<int>{340, 480};
    }

    // The rows in view take the width at once and the row at the top stays where it was; the others
    // settle through the event loop to the heights a layout of every row gives, a second width
    // superseding the first.
    void aNewWidth()
    {
        QFETCH(int, from);
        QFETCH(double, place);
        QFETCH(QList<int>, widths);
        RelayoutFixture c;
        QVERIFY(c.shown());
        c.view->resize(from, ViewHeight);
        QVERIFY(c.settled());
        const QList<int> before = c.heights();
        c.bar()->setValue(int(c.bar()->maximum() * place));
        const base::HistoryItem* anchor = c.f.group->scrollAnchor();
        QCOMPARE(anchor == nullptr, place == 1.0);
        const int anchorTop = anchor != nullptr ? c.screenTop(anchor) : 0;
        const auto stayedPut = [&] {
            return anchor != nullptr ? c.f.group->scrollAnchor() == anchor && c.screenTop(anchor) == anchorTop
                                     : c.bar()->value() == c.bar()->maximum();
        };
        for (qsizetype i = 0; i < widths.size(); ++i) {
            if (i > 0) {
                // A slice of the last width lands before the next width comes.
                QCoreApplication::processEvents();
                QVERIFY(c.rows()->isSettling());
            }
            c.view->resize(widths.at(i), ViewHeight);
            QVERIFY(c.rows()->isSettling());
            QVERIFY(stayedPut());
        }
        const QList<int> shown = c.rowsInView();
        QVERIFY(!shown.isEmpty());
        QList<int> shownHeights;
        for (int index : shown) {
            shownHeights.append(c.rows()->rowHeight(index));
        }
        QVERIFY(c.settled());
        QVERIFY(stayedPut());
        QCOMPARE(c.bar()->maximum(),
                 std::max(0, c.rows()->height() - c.view->scrollArea()->viewport()->height()));
        const QList<int> settled = c.heights();
        const QList<int> settledTops = c.tops();
        const QList<int> full = c.fullLayout();
        QVERIFY(full != before);
        QCOMPARE(settled, full);
        QCOMPARE(settledTops, c.tops());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QCOMPARE(shownHeights.at(i), full.at(shown.at(i)));
        }
    }

    void aLongChatOpensWhereALayoutOfEveryRowWould_data()
    {
        QTest::addColumn<int>("unreadFrom");
        QTest::newRow("at the newest message") << 0;
        QTest::newRow("at the first unread, far above the newest") << 500;
        QTest::newRow("at the first unread, a page above the newest") << Messages - 8;
    }

    // A chat opened lands at its first unread message or its newest, its rows in view laid out at
    // once and the others settling, and stays there while they settle.
    void aLongChatOpensWhereALayoutOfEveryRowWould()
    {
        QFETCH(int, unreadFrom);
        RelayoutFixture c(false, unreadFrom);
        QVERIFY(QTest::qWaitForWindowExposed(&c.window));
        c.open();
        QVERIFY(c.rows()->isSettling());
        const base::HistoryItem* bar = c.f.group->unreadBarItem();
        QCOMPARE(bar == nullptr, unreadFrom == 0);
        const int viewport = c.view->scrollArea()->viewport()->height();
        const base::HistoryItem* last = c.f.group->items().constLast();
        const auto landed = [&] {
            if (bar == nullptr || c.bar()->value() == c.bar()->maximum()) {
                return c.bar()->value() == c.bar()->maximum() &&
                       c.screenTop(last) + last->height() + HistoryLayout::padding() == viewport;
            }
            return c.screenTop(bar) == 0;
        };
        QVERIFY(c.bar()->maximum() > 0);
        QVERIFY(landed());
        if (bar != nullptr && unreadFrom < Messages - 8) {
            QCOMPARE(c.bar()->value() < c.bar()->maximum(), true);
        }
        QList<QPair<int, int>> shown;
        for (int index : c.rowsInView()) {
            shown.append({index, c.rows()->rowHeight(index)});
        }
        QVERIFY(shown.size() > 1);
        QVERIFY(c.settled());
        QVERIFY(landed());
        QCOMPARE(c.bar()->maximum(), std::max(0, c.rows()->height() - viewport));
        const QList<int> full = c.fullLayout();
        for (const auto& [index, height] : shown) {
            QCOMPARE(height, full.at(index));
        }
    }

    void aChatOfAFramesRowsOpensLaidOut_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("settles");
        QTest::newRow("as many rows as a frame lays out: laid out whole") << FrameRows << false;
        QTest::newRow("a row more: settling after its first frame") << FrameRows + 1 << true;
    }

    // A chat of as many rows as a frame lays out opens with every row at its height; one more row
    // and the rows out of view take estimates until they settle.
    void aChatOfAFramesRowsOpensLaidOut()
    {
        QFETCH(int, messages);
        QFETCH(bool, settles);
        RelayoutFixture c(false, 0, messages);
        QVERIFY(QTest::qWaitForWindowExposed(&c.window));
        c.open();
        QCOMPARE(c.rows()->count(), messages);
        QCOMPARE(c.rows()->isSettling(), settles);
        const QList<int> opened = c.heights();
        const int range = c.bar()->maximum();
        QVERIFY(c.settled());
        const QList<int> settled = c.heights();
        QCOMPARE(opened == settled, !settles);
        QCOMPARE(c.bar()->maximum() == range, !settles);
        QCOMPARE(settled, c.fullLayout());
    }

    // A chat shown before and settled opens again where it was laid out: before any slice, its
    // rows and the scroll bar's range are those of the settled layout.
    void aChatOpenedAgainKeepsItsHeights()
    {
        RelayoutFixture c(false);
        QVERIFY(QTest::qWaitForWindowExposed(&c.window));
        c.open();
        QVERIFY(c.settled());
        const QList<int> tops = c.tops();
        const QList<int> heights = c.heights();
        const int range = c.bar()->maximum();
        c.view->setPeer(c.f.user->peer());
        QCOMPARE(c.rows()->count(), 0);
        c.open();
        QVERIFY(c.rows()->isSettling());
        QCOMPARE(c.bar()->maximum(), range);
        QCOMPARE(c.tops(), tops);
        QCOMPARE(c.heights(), heights);
    }

    void aRowAskedForIsLaidOutAtOnce_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::addColumn<bool>("opened");
        for (const bool opened : {false, true}) {
            const char* cause = opened ? "a long chat opened" : "a new width";
            QTest::addRow("%s, a scroll to its message, centred", cause)
                << QStringLiteral("scroll") << opened;
            QTest::addRow("%s, the scroll bar brought to it", cause) << QStringLiteral("bar") << opened;
            QTest::addRow("%s, the accessibility tree", cause) << QStringLiteral("accessibility") << opened;
        }
    }

    // Far from the view, a row still waiting to settle, after a new width or as a long chat opens,
    // is laid out when it is asked for.
    void aRowAskedForIsLaidOutAtOnce()
    {
        QFETCH(QString, asker);
        QFETCH(bool, opened);
        RelayoutFixture c(!opened);
        // A long message near the top, far above the view at the bottom.
        constexpr int Far = 16;
        QList<int> before;
        if (opened) {
            QVERIFY(QTest::qWaitForWindowExposed(&c.window));
            c.open();
            QVERIFY(c.rows()->isSettling());
            QVERIFY(!c.rowsInView().contains(Far));
        } else {
            QVERIFY(c.shown());
            before = c.heights();
            c.view->resize(340, ViewHeight);
            QVERIFY(c.rows()->isSettling());
            QCOMPARE(c.rows()->rowHeight(Far), before.at(Far));
        }
        const int waiting = c.rows()->rowHeight(Far);
        if (asker == QLatin1String("scroll")) {
            c.content()->scrollToMessage(FirstId + Far, true);
            const int height = c.rows()->rowHeight(Far);
            QVERIFY(height < ViewHeight);
            QCOMPARE(c.screenTop(c.rows()->itemAt(Far)), (c.view->scrollArea()->height() - height) / 2);
        } else if (asker == QLatin1String("bar")) {
            c.bar()->setValue(c.rows()->rowTop(Far) + c.content()->topOffset());
            QCOMPARE(c.rowsInView().first(), Far);
        } else {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(c.content());
            QVERIFY(list);
            QAccessibleInterface* row = list->child(Far);
            QVERIFY(row);
            const int placed = row->rect().height();
            QCOMPARE(placed, c.rows()->rowHeight(Far));
        }
        const int asked = c.rows()->rowHeight(Far);
        QList<QPair<int, int>> shown;
        for (int index : c.rowsInView()) {
            shown.append({index, c.rows()->rowHeight(index)});
        }
        QVERIFY(c.rows()->isSettling());
        QVERIFY(c.settled());
        const QList<int> full = c.fullLayout();
        QVERIFY(full.at(Far) != waiting);
        QCOMPARE(asked, full.at(Far));
        for (const auto& [index, height] : shown) {
            QCOMPARE(height, full.at(index));
        }
    }

    void aChangeWhileSettling_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("an edit of a row in view") << QStringLiteral("edit in view");
        QTest::newRow("an edit of a row still waiting") << QStringLiteral("edit waiting");
        QTest::newRow("newer messages below") << QStringLiteral("newer");
        QTest::newRow("older messages above") << QStringLiteral("older");
    }

    // Edits and messages that join before the rows settled are laid out at the width too.
    void aChangeWhileSettling()
    {
        QFETCH(QString, change);
        RelayoutFixture c;
        QVERIFY(c.shown());
        c.view->resize(340, ViewHeight);
        // A slice settles before the change.
        QCoreApplication::processEvents();
        QVERIFY(c.rows()->isSettling());
        const bool edit = change.startsWith(QLatin1String("edit"));
        const int row = change == QLatin1String("edit in view") ? Messages - 1 : 16;
        const int was = c.rows()->rowHeight(row);
        if (edit) {
            auto* message = static_cast<base::HistoryMessage*>(c.rows()->itemAt(row));
            message->setText(QStringLiteral("edited ").repeated(60));
            message->requestUpdate(true);
        } else {
            const bool older = change == QLatin1String("older");
            QList<tl::Ptr<tl::TLMessage>> newestFirst;
            for (qint32 n = FirstId - 1; n > 0; --n) {
                const qint32 id = older ? n : FirstId + Messages - 1 + n;
                auto schema = schemaMessage(id, PeerUser, c.f.group->peerId(),
                                            QStringLiteral("new ").repeated(1 + n % 37));
                schema->date = fixedDate();
                newestFirst.append(schema);
            }
            if (older) {
                c.f.group->prependMessages(newestFirst);
            } else {
                c.f.group->appendMessages(newestFirst);
            }
            QCOMPARE(c.f.group->items().size(), Messages + FirstId - 1);
        }
        // What the context tells the view of the change (it tells only the active context's views).
        c.view->onHistoryUpdated(c.f.group, base::HistoryChange::Layout);
        QVERIFY(c.settled());
        const QList<int> settled = c.heights();
        if (edit) {
            QVERIFY(settled.at(row) > was);
        }
        QCOMPARE(settled, c.fullLayout());
    }

    void theNewestOfAMillionRowsIsReached_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("row");
        QTest::newRow("the chat opened at its newest") << QStringLiteral("open") << MillionRows - 1;
        QTest::newRow("scrolled from the top to the end") << QStringLiteral("scroll") << MillionRows - 1;
        QTest::newRow("a jump from the top to it") << QStringLiteral("jump") << MillionRows - 1;
        QTest::newRow("a jump from the top to a row far down")
            << QStringLiteral("jump") << MillionRows * 9 / 10;
    }

    // The chat is far taller than a widget may be; each way to its newest message, or to one far
    // down, shows it.
    void theNewestOfAMillionRowsIsReached()
    {
        QFETCH(QString, way);
        QFETCH(int, row);
        if (!m_millionRows) {
            m_millionRows = std::make_unique<RelayoutFixture>(false, 0, MillionRows, true);
            QVERIFY(QTest::qWaitForWindowExposed(&m_millionRows->window));
            m_millionRows->open();
        }
        RelayoutFixture& c = *m_millionRows;
        const qint32 id = FirstId + row;
        const base::HistoryItem* last = c.f.group->items().at(row);
        QCOMPARE(static_cast<const base::HistoryMessage*>(last)->id(), id);
        const int viewport = c.view->scrollArea()->viewport()->height();
        if (way == QLatin1String("open")) {
            c.view->setPeer(c.f.user->peer());
            c.open();
        } else {
            c.bar()->setValue(0);
            QVERIFY(!c.content()->isMessageVisible(id));
            if (way == QLatin1String("scroll")) {
                c.bar()->setValue(c.bar()->maximum());
            } else {
                c.content()->scrollToMessage(id, true);
            }
        }
        QVERIFY(c.rows()->height() > QWIDGETSIZE_MAX);
        QVERIFY(c.content()->isMessageVisible(id));
        QVERIFY(c.rows()->viewOf(last) != nullptr);
        const int top = c.screenTop(last);
        if (row < MillionRows - 1) {
            // Centred, as a jump to a message puts it.
            QCOMPARE(top, (viewport - last->height()) / 2);
        } else {
            // Nothing below: at the bottom, whichever way.
            QCOMPARE(top + last->height() + HistoryLayout::padding(), viewport);
        }
        // What the viewport shows there is the row.
        QCOMPARE(c.rows()->indexAt(c.bar()->value() - c.content()->topOffset() + top), row);
        // A picture for a person to look at, where CVD_SCREENSHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("CVD_SCREENSHOTS"); !folder.isEmpty()) {
            c.window.grab().save(QStringLiteral("%1/million-%2-%3.png").arg(folder, way).arg(row));
        }
    }

private:
    std::unique_ptr<RelayoutFixture> m_millionRows;
};

QTEST_MAIN(TestHistoryRelayout)
#include "tst_historyrelayout.moc"
