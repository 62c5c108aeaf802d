/*
 * Checks how a history groups its messages into blocks, links and numbers them, and places them
 * from top to bottom. Messages enter either as a slice, which becomes a block of its own, or
 * singly through the model, which fills the last block. The fixture supplies the item heights, so
 * each expected position is a plain sum of heights and paddings. Positions are read after
 * resizeGetHeight or estimateGetHeight has laid the list out; later changes are then expected to
 * adjust that layout in place where a test says it stays valid.
 */
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/clock.h"
#include "tl/core/tlptr.h"

#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"

#include <QHash>
#include <QTest>

using namespace cvd;
using namespace cvd::base;

namespace {

constexpr qint32 SelfId = 1;
constexpr qint32 PeerUser = 7;
// Added once above the first block and once below the last, hence the 2 * Padding in the totals
// and the first item at y 7.
constexpr qint32 Padding = 7;

// A private chat with one peer, built anew for each test or data row. The height function captures
// this, so a fixture must stay where it was built and not be copied.
struct BlocksFixture : ContextFixture
{
    BlocksFixture()
    {
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        model()->addUser(self, true);
        model()->addUser(schemaUser(PeerUser), true);
        history = model()->history(PeerId(PeerId::User, PeerUser), true);
        // Heights by id; a message without one is 10 px tall whatever the width.
        history->setItemHeight(
            [this](HistoryItem* item, qint32) {
                // The cast is unchecked, so the list may hold nothing but messages.
                return heights.value(static_cast<HistoryMessage*>(item)->id(), 10);
            },
            Padding);
    }

    tl::Ptr<tl::TL_message> schema(qint32 id, qint32 date = 0)
    {
        // Sent by the peer to the user itself, which places it in the chat whose history the
        // fixture holds. A message is therefore not the user's own until a test calls setOut.
        auto message = schemaMessage(id, PeerUser, PeerId(PeerId::User, SelfId));
        message->date = date;
        return message;
    }

    // A slice registered and listed, given oldest first.
    QList<HistoryMessage*> slice(const QList<qint32>& ids, bool atTop = false)
    {
        // The history takes slices newest first, so {5, 6} is handed over as 6, 5. The returned
        // list keeps the order of the ids given.
        QList<tl::Ptr<tl::TLMessage>> newestFirst;
        for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
            newestFirst.append(schema(*it));
        }
        if (atTop) {
            history->prependMessages(newestFirst);
        } else {
            history->appendMessages(newestFirst);
        }
        QList<HistoryMessage*> messages;
        for (qint32 id : ids) {
            messages.append(history->cachedMessage(id));
        }
        return messages;
    }

    // Single new messages of a chat whose newest part is loaded.
    HistoryMessage* arrive(qint32 id, qint32 date = 0)
    {
        history->setLoadState(1);
        // Goes through the model instead of the history, so the tests also cover the way from a
        // schema message to its place in a block.
        return model()->addMessage(schema(id, date), false);
    }

    // The blocks as lists of ids, each checked against the links, the items' places, and the
    // history's numbering and serials of its items.
    QList<QList<qint32>> blockIds() const
    {
        // A broken rule is returned as a single negative id, which no message here has, so the
        // failed comparison shows which one it was: -1 for the links between blocks, -2 for an
        // item's place in its block, -3 for the order of the list, -4 for numbering or serials.
        QList<QList<qint32>> blocks;
        QList<HistoryItem*> flat;
        const HistoryBlock* previous = nullptr;
        for (const auto& block : history->blocks()) {
            // Both directions of a link are checked at once. The first block has to have no
            // previous one.
            if (block->previous() != previous || (previous != nullptr && previous->next() != block.get())) {
                return {{-1}};
            }
            QList<qint32> ids;
            for (qint32 i = 0; i < block->count(); ++i) {
                HistoryItem* item = block->item(i);
                if (item->block() != block.get() || item->indexInBlock() != i) {
                    return {{-2}};
                }
                ids.append(static_cast<HistoryMessage*>(item)->id());
                flat.append(item);
            }
            blocks.append(ids);
            previous = block.get();
        }
        // The loop sees a next link only from the block after it, so the last block's is checked
        // here. With no blocks there is nothing to check.
        if (previous != nullptr && previous->next() != nullptr) {
            return {{-1}};
        }
        // The blocks joined from first to last have to give exactly the history's own list.
        if (flat != history->items()) {
            return {{-3}};
        }
        for (qsizetype i = 0; i < flat.size(); ++i) {
            // Numbering and serial lookup both have to lead back to the same item, also after
            // removals have shifted the positions.
            if (history->indexOf(flat.at(i)) != i ||
                history->listedItem(flat.at(i)->serial()) != flat.at(i)) {
                return {{-4}};
            }
        }
        return blocks;
    }

    History* history = nullptr;
    // Read when an item is laid out. A new value has no effect on a finished layout until the item
    // is updated or the list is laid out again.
    QHash<qint32, qint32> heights;
};

// Both ends are included: range(5, 6) gives 5 and 6. An end below the start gives an empty list.
QList<qint32> range(qint32 from, qint32 to)
{
    QList<qint32> ids;
    for (qint32 id = from; id <= to; ++id) {
        ids.append(id);
    }
    return ids;
}

} // namespace

class TestHistoryBlocks : public QObject
{
    Q_OBJECT

private slots:
    // Messages arriving one at a time share the last block until it holds fifty. The layout is
    // made at 49 so that the last free place and the first new block are both reached with a valid
    // layout.
    void singleMessagesFillBlocksOfFifty()
    {
        BlocksFixture f;
        for (qint32 id = 1; id <= 49; ++id) {
            f.arrive(id);
        }
        QCOMPARE(f.blockIds(), (QList<QList<qint32>>{range(1, 49)}));
        QCOMPARE(f.history->resizeGetHeight(400), 49 * 10 + 2 * Padding);
        // Into a laid-out block the layout stays valid and only grows.
        f.heights.insert(50, 30);
        f.arrive(50);
        QCOMPARE(f.blockIds(), (QList<QList<qint32>>{range(1, 50)}));
        QVERIFY(!f.history->isLayoutInvalid());
        // 490 for the first 49 rows, 30 for the new one and 14 of padding make 534. The new row
        // starts where the others end, at 497.
        QCOMPARE(f.history->layoutHeight(), 49 * 10 + 30 + 2 * Padding);
        QCOMPARE(f.history->cachedMessage(50)->absoluteTop(), Padding + 490);
        // The 51st opens a block of its own below, laid out with it: the layout stays valid.
        f.arrive(51);
        QCOMPARE(f.blockIds(), (QList<QList<qint32>>{range(1, 50), {51}}));
        QVERIFY(!f.history->isLayoutInvalid());
        QCOMPARE(f.history->layoutHeight(), 51 * 10 + 20 + 2 * Padding);
        // The full block is 520 px tall, so the new one starts at 527. Its only row starts at the
        // block's own top.
        QCOMPARE(f.history->blocks().back()->y(), Padding + 520);
        QCOMPARE(f.history->cachedMessage(51)->absoluteTop(), Padding + 520);
        // Laying out on request has to give the same 544 px as the steps made in place.
        QCOMPARE(f.history->resizeGetHeight(400), 51 * 10 + 20 + 2 * Padding);
    }

    // The limit of fifty does not apply to slices: 13 to 80 is one block of 68. A slice is not
    // merged into a neighbour either, even when the ids follow on.
    void slicesMakeBlocksOfTheirOwn()
    {
        BlocksFixture f;
        f.slice(range(10, 12));
        f.slice(range(5, 6), true);
        f.slice(range(13, 80));
        QCOMPARE(f.blockIds(), (QList<QList<qint32>>{range(5, 6), range(10, 12), range(13, 80)}));
        // A block that loses its last item leaves the chain.
        f.history->removeItem(f.history->cachedMessage(5));
        f.history->removeItem(f.history->cachedMessage(6));
        f.history->removeItem(f.history->cachedMessage(11));
        QCOMPARE(f.blockIds(), (QList<QList<qint32>>{{10, 12}, range(13, 80)}));
        // An item that left is numbered no more.
        const HistoryItem* left = f.history->cachedMessage(11);
        // The message is still found by its id after it left the list, so its position and serial
        // can be asked for. Both lookups have to report that it is not listed.
        QCOMPARE(f.history->indexOf(left), -1);
        QCOMPARE(f.history->listedItem(left->serial()), nullptr);
        f.history->clearItems();
        QVERIFY(f.history->blocks().empty());
        // Clearing the list keeps the messages in the cache but detaches them from their blocks.
        // An empty history is then as tall as its two paddings, 14 px.
        QCOMPARE(f.history->cachedMessage(10)->block(), nullptr);
        QCOMPARE(f.history->resizeGetHeight(400), 2 * Padding);
    }

    // Each item's neighbours are those of the history's list, across blocks and after removals.
    void neighboursFollowTheList()
    {
        BlocksFixture f;
        f.slice(range(10, 12));
        f.slice(range(5, 6), true);
        f.slice(range(13, 70));
        // Walks the list from both ends and compares each walk with the history's list. The
        // backward walk prepends, so both come out oldest first. An empty list passes, since both
        // walks stay empty.
        const auto walks = [&f] {
            QList<HistoryItem*> forward;
            QList<HistoryItem*> backward;
            if (!f.history->items().isEmpty()) {
                for (HistoryItem* item = f.history->items().constFirst(); item != nullptr;
                     item = item->nextItem()) {
                    forward.append(item);
                }
                for (HistoryItem* item = f.history->items().constLast(); item != nullptr;
                     item = item->previousItem()) {
                    backward.prepend(item);
                }
            }
            return forward == f.history->items() && backward == f.history->items();
        };
        QVERIFY(walks());
        // 6 ends the first block and 10 starts the second, so 5 and 11 become neighbours across a
        // block border. 62 leaves from the middle of a block.
        f.history->removeItem(f.history->cachedMessage(6));
        f.history->removeItem(f.history->cachedMessage(10));
        f.history->removeItem(f.history->cachedMessage(62));
        QVERIFY(walks());
        QCOMPARE(f.history->cachedMessage(5)->nextItem(), f.history->cachedMessage(11));
        QCOMPARE(f.history->cachedMessage(11)->previousItem(), f.history->cachedMessage(5));
        // An item out of the list has none.
        QCOMPARE(f.history->cachedMessage(10)->nextItem(), nullptr);
        QCOMPARE(f.history->cachedMessage(10)->previousItem(), nullptr);
        f.history->clearItems();
        QCOMPARE(f.history->cachedMessage(5)->nextItem(), nullptr);
        QCOMPARE(f.history->cachedMessage(70)->previousItem(), nullptr);
    }

    void itemAt_data()
    {
        QTest::addColumn<qint32>("y");
        QTest::addColumn<qint32>("id");
        // Blocks [1 (20 px), 2 (10 px)] and [3 (30 px)] from y 7; the history is 74 px tall.
        QTest::newRow("top padding") << 0 << 1;
        // Item 1 covers 7 to 26, item 2 covers 27 to 36 and item 3 covers 37 to 66. The rows
        // around 26 and 27 pin down that an item's bottom edge belongs to the next one.
        QTest::newRow("first item") << 26 << 1;
        QTest::newRow("second item") << 27 << 2;
        QTest::newRow("second block") << 37 << 3;
        QTest::newRow("last pixel") << 66 << 3;
        // The paddings differ: a position in the upper one gives the first item, while one in the
        // lower gives none.
        QTest::newRow("bottom padding") << 67 << -1;
        QTest::newRow("below") << 74 << -1;
        QTest::newRow("above") << -1 << -1;
    }

    void itemAt()
    {
        QFETCH(qint32, y);
        QFETCH(qint32, id);
        BlocksFixture f;
        f.heights = {{1, 20}, {3, 30}};
        f.slice({1, 2});
        f.slice({3});
        // 20 + 10 + 30 for the items and 14 of padding. The layout has to come first, as itemAt
        // works on positions.
        QCOMPARE(f.history->resizeGetHeight(300), 74);
        HistoryItem* item = f.history->itemAt(y);
        QCOMPARE(item != nullptr ? static_cast<HistoryMessage*>(item)->id() : -1, id);
    }

    void aChangedItemMovesOnlyWhatFollows()
    {
        BlocksFixture f;
        f.slice({1, 2});
        f.slice({3, 4});
        f.slice({5});
        QCOMPARE(f.history->resizeGetHeight(300), 50 + 2 * Padding);
        HistoryMessage* second = f.history->cachedMessage(2);
        // Empties the set of changed items, so that the next call returns just what the update
        // below adds.
        f.history->takeChangedItems();
        // The same height: the item is only redrawn.
        second->requestUpdate(true);
        QCOMPARE(f.history->takeChangedItems(), QSet<HistoryItem*>{second});
        QVERIFY(!f.history->isLayoutInvalid());
        // The second block still starts below two rows of 10, at 27.
        QCOMPARE(f.history->blocks().at(1)->y(), Padding + 20);
        // Only the fixture's table changes here; the history learns of it through the update that
        // follows.
        f.heights.insert(2, 25);
        second->requestUpdate(true);
        QVERIFY(!f.history->isLayoutInvalid());
        // The row grows by 15, from 10 to 25, and so does the total, from 64 to 79. The second
        // block moves from 27 to 42 and message 5 from 47 to 62.
        QCOMPARE(f.history->layoutHeight(), 65 + 2 * Padding);
        QCOMPARE(f.history->blocks().at(1)->y(), Padding + 35);
        QCOMPARE(f.history->cachedMessage(5)->absoluteTop(), Padding + 55);
        QCOMPARE(f.history->resizeGetHeight(300), 65 + 2 * Padding);
    }

    void anEstimateKeepsWhatWasLaidOut_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<qint32>>("heights");
        // The heights of messages 1 and 2, which are really laid out before the estimate. They
        // head the expected list in the rows that do not lay out everything again.
        const QList<qint32> laid{15, 10};
        QTest::newRow("none") << QString() << laid + QList<qint32>{20, 20, 20, 20};
        QTest::newRow("a row of the estimated block removed")
            << QStringLiteral("remove") << laid + QList<qint32>{20, 20, 20};
        // Messages 10, 11 and 12 keep the estimated 20. The new row 14 is measured at 10, and so
        // is 13, the row just above it.
        QTest::newRow("a message arriving below it")
            << QStringLiteral("arrive") << laid + QList<qint32>{20, 20, 20, 10, 10};
        // An update of one row measures its whole block, so all four rows drop from the estimated
        // 20 to 10.
        QTest::newRow("the estimated block laid out")
            << QStringLiteral("update") << laid + QList<qint32>{10, 10, 10, 10};
        // Each row is one more than it was, 15 to 16, 10 to 11 and 20 to 21, which shows that the
        // estimated heights were stored in the items.
        QTest::newRow("every block laid out again from its rows' last heights")
            << QStringLiteral("grow") << QList<qint32>{16, 11, 21, 21, 21, 21};
    }

    // An estimate at once: the blocks laid out keep their heights, the rows of a block never laid
    // out take the estimate; a change into that block leaves every row where the one before ends.
    void anEstimateKeepsWhatWasLaidOut()
    {
        QFETCH(QString, change);
        QFETCH(QList<qint32>, heights);
        BlocksFixture f;
        f.heights.insert(1, 15);
        f.slice({1, 2});
        f.history->resizeGetHeight(300);
        f.slice({10, 11, 12, 13});
        // Unlike a single message arriving in a laid-out chat, an appended slice makes the layout
        // invalid.
        QVERIFY(f.history->isLayoutInvalid());
        // 15 + 10 from the first block, four rows of 20 from the estimate and 14 of padding make
        // 119. The estimate counts as a layout, so nothing is left invalid.
        QCOMPARE(f.history->estimateGetHeight(300, 20), 25 + 80 + 2 * Padding);
        QVERIFY(!f.history->isLayoutInvalid());
        if (change == QLatin1String("remove")) {
            HistoryItem* removed = f.history->cachedMessage(11);
            f.history->removeItem(removed);
            // Positions are recounted after the removal, before the loop below reads them.
            f.history->recountPositions();
            // Out of the list, it keeps the height it was last given.
            QCOMPARE(removed->height(), 20);
        } else if (change == QLatin1String("grow")) {
            // This function builds on the height an item already has, so its results depend on
            // what the estimate left there. Setting it makes the next call lay out every block,
            // even at the same width of 300.
            f.history->setItemHeight([](HistoryItem* item, qint32) { return item->height() + 1; }, Padding);
            f.history->resizeGetHeight(300);
        } else if (change == QLatin1String("arrive")) {
            f.arrive(14);
        } else if (change == QLatin1String("update")) {
            f.history->cachedMessage(11)->requestUpdate(true);
        }
        QList<qint32> placed;
        // Runs down the list with the bottom of the row before, starting below the upper padding.
        // Each row has to start exactly there and be the one found there, so gaps and overlaps
        // both fail.
        qint32 bottom = Padding;
        for (const HistoryItem* item : f.history->items()) {
            QCOMPARE(item->absoluteTop(), bottom);
            QCOMPARE(f.history->itemAt(bottom), item);
            bottom += item->height();
            placed.append(item->height());
        }
        QCOMPARE(placed, heights);
        for (const auto& block : f.history->blocks()) {
            // A row's y counts from the top of its block, so the last row's bottom is the block's
            // height.
            const HistoryItem* last = block->item(block->count() - 1);
            QCOMPARE(block->height(), last->y() + last->height());
        }
        QCOMPARE(f.history->layoutHeight(), bottom + Padding);
    }

    // A width taken without a layout keeps every block's height; a changed item lays its block out
    // at that width and moves only what follows.
    void aWidthTakenWithoutLayoutKeepsTheHeights()
    {
        BlocksFixture f;
        QList<qint32> widths;
        f.history->setItemHeight(
            [&](HistoryItem* item, qint32 width) {
                // Collects the ids of the items whose height is asked for, in order, which shows
                // what is laid out and what is left alone.
                widths.append(static_cast<HistoryMessage*>(item)->id());
                return width / 100 + (static_cast<HistoryMessage*>(item)->id() == 2 ? 10 : 0);
            },
            Padding);
        f.slice({1, 2});
        f.slice({3});
        // At 300 each row takes 3 px and message 2 ten more, so the total is 19 + 14 = 33.
        QCOMPARE(f.history->resizeGetHeight(300), 3 + 13 + 3 + 2 * Padding);
        widths.clear();
        f.history->setLayoutWidth(500);
        QCOMPARE(f.history->layoutWidth(), 500);
        QVERIFY(!f.history->isLayoutInvalid());
        // The width is already taken, so the old heights are returned and the height function is
        // not called.
        QCOMPARE(f.history->resizeGetHeight(500), 3 + 13 + 3 + 2 * Padding);
        QVERIFY(widths.isEmpty());
        f.history->cachedMessage(2)->requestUpdate(true);
        // Updating message 2 measures its whole block, so 1 is asked for as well. Message 3 sits
        // in the other block and is left out.
        QCOMPARE(widths, (QList<qint32>{1, 2}));
        // At 500 the first block has rows of 5 and 15, while message 3 keeps the 3 px from the old
        // width. It moves down to 27, below the 20 px above it.
        QCOMPARE(f.history->layoutHeight(), 5 + 15 + 3 + 2 * Padding);
        QCOMPARE(f.history->cachedMessage(3)->absoluteTop(), Padding + 20);
    }

    void scrollAnchorFollowsTheViewsTop()
    {
        BlocksFixture f;
        f.slice({1, 2});
        f.slice({3, 4});
        f.history->resizeGetHeight(300);
        // The rows start at 7, 17, 27 and 37. A view's top at 40 lies in message 4, 3 px below its
        // start, and the offset is that distance.
        f.history->updateScrollAnchor(Padding + 33);
        QCOMPARE(f.history->scrollAnchor(), f.history->cachedMessage(4));
        QCOMPARE(f.history->scrollAnchorOffset(), 3);
        // Upwards into the older block, then down again.
        f.history->updateScrollAnchor(Padding + 12);
        QCOMPARE(f.history->scrollAnchor(), f.history->cachedMessage(2));
        QCOMPARE(f.history->scrollAnchorOffset(), 2);
        // y 32 is in message 3, which starts at 27. The search has to cross the block border
        // downwards as it did upwards before.
        f.history->updateScrollAnchor(Padding + 25);
        QCOMPARE(f.history->scrollAnchor(), f.history->cachedMessage(3));
        QCOMPARE(f.history->scrollAnchorOffset(), 5);
        // An anchor that leaves the list is forgotten.
        f.history->removeItem(f.history->cachedMessage(3));
        QCOMPARE(f.history->scrollAnchor(), nullptr);
        QCOMPARE(f.history->scrollAnchorOffset(), 0);
    }

    void searchesAboveAPosition()
    {
        BlocksFixture f;
        f.slice({1, 2});
        f.slice({3, 4});
        f.history->resizeGetHeight(300);
        const auto id = [](HistoryItem* item) {
            return item != nullptr ? static_cast<HistoryMessage*>(item)->id() : -1;
        };
        // The item reaching below y is skipped: 4 spans 37..46.
        QCOMPARE(id(f.history->messageAbove(Padding + 39)), 3);
        // 47 is the first position that has message 4 wholly above it; one pixel less and the
        // search falls back to 3.
        QCOMPARE(id(f.history->messageAbove(Padding + 40)), 4);
        // y 12 cuts through message 1 and nothing lies above that, so there is no result.
        QCOMPARE(id(f.history->messageAbove(Padding + 5)), -1);
        QList<qint32> seen;
        const auto stopAtTwo = [&seen](const HistoryItem* item) {
            seen.append(static_cast<const HistoryMessage*>(item)->id());
            return seen.last() == 2 ? History::Stop : History::Continue;
        };
        // Stop ends the search without a result. The walk goes upwards across the block border and
        // does not reach message 1.
        QCOMPARE(f.history->findItemAbove(Padding + 40, stopAtTwo), nullptr);
        QCOMPARE(seen, (QList<qint32>{4, 3, 2}));
        // An empty function is allowed and finds nothing.
        QCOMPARE(f.history->findItemAbove(Padding + 40, {}), nullptr);
    }

    void lastEditableMessage_data()
    {
        // Ages are subtracted from the current server time. The ids count from 1 along the lists,
        // oldest first; -1 means nothing cleared or nothing found.
        QTest::addColumn<QList<qint32>>("ages");
        QTest::addColumn<QList<bool>>("own");
        QTest::addColumn<qint32>("clearedUpTo");
        QTest::addColumn<qint32>("found");
        const qint32 window = 2592000;
        QTest::newRow("the newest own one")
            << QList<qint32>{50, 40, 30} << QList<bool>{true, true, false} << -1 << 2;
        // A message exactly as old as the window is already too old. The newest message belongs to
        // the peer and is passed over.
        QTest::newRow("stops at the window's start")
            << QList<qint32>{window + 10, window, 30} << QList<bool>{true, true, false} << -1 << -1;
        // The 60 to spare keep message 2 inside the window even if the clock moves on between
        // building the list and searching it.
        QTest::newRow("just inside the window")
            << QList<qint32>{window + 10, window - 60, 30} << QList<bool>{true, true, false} << -1 << 2;
        QTest::newRow("none of the user's") << QList<qint32>{50, 40} << QList<bool>{false, false} << -1 << -1;
        QTest::newRow("above the cleared ones")
            << QList<qint32>{50, 40, 30} << QList<bool>{true, true, false} << 1 << 2;
        // Clearing up to 2 covers both of the user's messages, and the one left, 3, is the peer's.
        QTest::newRow("all own ones cleared")
            << QList<qint32>{50, 40, 30} << QList<bool>{true, true, false} << 2 << -1;
    }

    void lastEditableMessage()
    {
        QFETCH(QList<qint32>, ages);
        QFETCH(QList<bool>, own);
        QFETCH(qint32, clearedUpTo);
        QFETCH(qint32, found);
        BlocksFixture f;
        // Read once, so that the ages of a row stay exact relative to each other.
        const qint32 now = Clock::instance().serverNow();
        for (qint32 i = 0; i < ages.size(); ++i) {
            HistoryMessage* message = f.arrive(i + 1, now - ages.at(i));
            message->setOut(own.at(i));
        }
        if (clearedUpTo != -1) {
            f.history->clearUpTo(clearedUpTo);
            // Clearing up to an id leaves the messages listed, so the search itself has to pass
            // over them.
            QCOMPARE(f.history->items().size(), ages.size());
        }
        HistoryItem* item = f.history->findLastEditableMessage();
        QCOMPARE(item != nullptr ? static_cast<HistoryMessage*>(item)->id() : -1, found);
    }

    void visibleEnds()
    {
        BlocksFixture f;
        // An empty history has neither end, and both calls return null instead of reading from the
        // list.
        QCOMPARE(f.history->lastVisibleItem(), nullptr);
        QCOMPARE(f.history->firstVisibleItem(), nullptr);
        f.slice({1, 2, 3});
        QCOMPARE(f.history->firstVisibleItem(), f.history->cachedMessage(1));
        QCOMPARE(f.history->lastVisibleItem(), f.history->cachedMessage(3));
    }
};

// The heights come from the fixture and nothing is drawn, so the tests run without a GUI
// application.
QTEST_GUILESS_MAIN(TestHistoryBlocks)
#include "tst_historyblocks.moc"
