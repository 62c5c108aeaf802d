// A chat view's new width: the rows in view at once, the others settling from the event loop.
#include "tests/gui/history/itemfixture.h"

#include "base/history/historyblock.h"
#include "gui/history/historycontent.h"
#include "gui/history/historylayout.h"
#include "gui/history/historyview.h"
#include "gui/screens/mainscreen.h"
#include "gui/widgets/scrollarea.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace cvd;
using namespace cvd::gui;
using namespace itemtesting;

namespace {

constexpr int ViewHeight = 600;
constexpr int Messages = 1200;
// The first message's id: two blocks of older ones may be loaded above.
constexpr qint32 FirstId = 101;

// A shown chat view over messages of many lengths, so that each width wraps them differently.
struct RelayoutFixture
{
    RelayoutFixture()
    {
        for (qint32 n = 1; n <= Messages; ++n) {
            f.message(f.group, FirstId + n - 1, n % 3 == 0, QStringLiteral("word ").repeated(1 + n * 7 % 41));
        }
        f.group->addToDialogs();
        window.resize(900, ViewHeight);
        screen = std::make_unique<MainScreen>(&window, &f.context);
        view = std::make_unique<HistoryView>(screen.get());
        view->resize(900, ViewHeight);
        view->setPeer(f.group->peer());
        view->show();
        window.show();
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

    // The heights a fresh layout of every row at the width gives.
    QList<int> fullLayout()
    {
        const int width = rows()->width();
        content()->setHistory(nullptr);
        content()->setHistory(f.group);
        content()->layoutHistory(width);
        return heights();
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
        QCOMPARE(c.bar()->maximum(), c.content()->height() - c.view->scrollArea()->viewport()->height());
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

    void aRowAskedForIsLaidOutAtOnce_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::newRow("a scroll to its message, centred") << QStringLiteral("scroll");
        QTest::newRow("the scroll bar brought to it") << QStringLiteral("bar");
        QTest::newRow("the accessibility tree") << QStringLiteral("accessibility");
    }

    // Far from the view, a row still waiting for the width is laid out when it is asked for.
    void aRowAskedForIsLaidOutAtOnce()
    {
        QFETCH(QString, asker);
        RelayoutFixture c;
        QVERIFY(c.shown());
        // A long message near the top, far above the view at the bottom.
        constexpr int Far = 16;
        const QList<int> before = c.heights();
        c.view->resize(340, ViewHeight);
        QVERIFY(c.rows()->isSettling());
        QCOMPARE(c.rows()->rowHeight(Far), before.at(Far));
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
        QVERIFY(full.at(Far) != before.at(Far));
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
};

QTEST_MAIN(TestHistoryRelayout)
#include "tst_historyrelayout.moc"
