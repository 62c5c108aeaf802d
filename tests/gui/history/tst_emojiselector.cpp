// The emoji selector's emoji tab: the category strip follows the scrolling and jumps to its
// sections, cells hit and pick their emoji, the keyboard moves through the grid and picks, the
// recently used list counts the picks, and the emoji-only mode drops the tabs.
#include "gui/emoji/emojilist.h"
#include "gui/emoji/recentemoji.h"
#include "gui/history/emojicollectionwidget.h"
#include "gui/history/emojicontent.h"
#include "gui/history/emojiselector.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/tabbar.h"
#include "tests/base/support/contextfixture.h"
#include "tests/gui/widgetfixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using cvd::gui::EmojiCollectionWidget;
using cvd::gui::EmojiSelector;

// Drives a real, shown selector through scrolling, mouse, keyboard and accessibility calls, and
// checks what it answers. A fresh selector is built before each test row and destroyed after it,
// but the emoji lists and the recently used counts are global and live for the whole run. Picks
// made by one test are therefore still there for the next, so expected cells are computed from the
// current list sizes. Sections are addressed by key: -1 is recently used, 0 is People, 1 is
// Nature, while strip slots count from 0, so a section's slot is its key plus one.
class TestEmojiSelector : public QObject
{
    Q_OBJECT

    TestContext m_context;
    // Empty between tests: the data functions run after one test's cleanup and before the next
    // init, so they must not touch the selector.
    std::unique_ptr<EmojiSelector> m_selector;

    // Its value is the content's y coordinate at the top of the view, which is why tests compare
    // it directly with a section's y().
    QScrollBar* bar() { return m_selector->scrollArea()->verticalScrollBar(); }
    // An unknown key yields a null pointer, which the callers do not expect.
    EmojiCollectionWidget* section(int key) { return m_selector->content()->sections().value(key); }

private slots:
    // Runs once, ahead of the data functions too, which lets arrowsMoveTheRing_data read the list
    // sizes. The empty array means no saved recents are handed in.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        cvd::gui::buildEmojiList();
        cvd::gui::initRecentEmoji(QByteArray());
    }

    void init()
    {
        m_selector = std::make_unique<EmojiSelector>(nullptr, &m_context, false);
        m_selector->adjustToContent();
        m_selector->show();
    }

    void cleanup() { m_selector.reset(); }

    void theStripMarksTheSectionAtTheTop_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("recently used") << -1;
        QTest::newRow("people") << 0;
        QTest::newRow("nature") << 1;
    }

    void theStripMarksTheSectionAtTheTop()
    {
        QFETCH(int, key);
        // Starts from the far end so that the next line really scrolls: a scroll bar given the
        // value it already has emits no change.
        bar()->setValue(bar()->maximum());
        // One pixel past the section's upper edge, so the top of the view lies inside this section
        // and not on the border with the one above.
        bar()->setValue(section(key)->y() + 1);
        QCOMPARE(m_selector->currentCategory(), key);
    }

    void stripSlotsJumpToTheirSections_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("key");
        QTest::newRow("first slot") << 0 << -1;
        QTest::newRow("second slot") << 1 << 0;
        QTest::newRow("third slot") << 2 << 1;
    }

    void stripSlotsJumpToTheirSections()
    {
        QFETCH(int, slot);
        QFETCH(int, key);
        // From the middle, the first slot has to scroll back up as well; starting at the top, its
        // row would pass without any jump.
        bar()->setValue(bar()->maximum() / 2);
        const QRect strip = m_selector->stripRect();
        QVERIFY(!strip.isEmpty());
        const int slotWidth = strip.width() / 8;
        // Aims at the middle of the slot. With a strip 240 wide a slot is 30, so slot 2 is clicked
        // at left + 60 + 15 = left + 75.
        QTest::mouseClick(m_selector.get(), Qt::LeftButton, {},
                          QPoint(strip.left() + slot * slotWidth + slotWidth / 2, strip.center().y()));
        // An exact match holds only while the section's y is within the bar's range; for sections
        // near the end the bar would stop at its maximum.
        QCOMPARE(bar()->value(), section(key)->y());
        QCOMPARE(m_selector->currentCategory(), key);
    }

    void cellsHitTheirEmoji()
    {
        EmojiCollectionWidget* people = section(0);
        const int c = EmojiCollectionWidget::cellSize();
        const QList<cvd::gui::EmojiPtr>& emojis = *cvd::gui::emojiListForSection(0);
        // The section's title takes the first cell height, so a point halfway down it hits no
        // emoji.
        QCOMPARE(people->hitTest(QPoint(5, c / 2)), -1);
        QCOMPARE(people->hitTest(QPoint(c + 3, c + 5)), 1);
        // The index is row * 7 + column. Here y is in the second row below the title and x in the
        // third column: 1 * 7 + 2 = 9.
        QCOMPARE(people->hitTest(QPoint(2 * c + 3, 2 * c + 5)), 9);
        const int last = int(emojis.size()) - 1;
        // Title height, then the full rows above the last one, then half a cell. Were last 9, its
        // row would be 9 / 7 = 1 and its column 9 % 7 = 2.
        const int lastRowY = c + (last / 7) * c + c / 2;
        QCOMPARE(people->hitTest(QPoint((last % 7) * c + 3, lastRowY)), last);
        // Column 6 is the last one. If the final emoji sits there the row is full and there is no
        // empty place to try.
        if (last % 7 != 6) {
            const QPoint empty((last % 7 + 1) * c + 3, lastRowY);
            QCOMPARE(people->hitTest(empty), -1);
            QSignalSpy picked(m_selector.get(), &EmojiSelector::emojiSelected);
            QTest::mouseClick(people, Qt::LeftButton, {}, empty);
            QCOMPARE(picked.size(), 0);
        }
    }

    // The expected count is absolute, so this test relies on no earlier one having picked the same
    // emoji. It runs before the accessibility test, which picks it again.
    void pickingCountsTheEmoji()
    {
        EmojiCollectionWidget* people = section(0);
        const int c = EmojiCollectionWidget::cellSize();
        const cvd::gui::EmojiPtr third = cvd::gui::emojiListForSection(0)->at(2);
        QSignalSpy picked(m_selector.get(), &EmojiSelector::emojiSelected);
        // Row 0, column 2 is index 2, the third emoji.
        QTest::mouseClick(people, Qt::LeftButton, {}, QPoint(2 * c + 3, c + 5));
        QTest::mouseClick(people, Qt::LeftButton, {}, QPoint(2 * c + 3, c + 5));
        QCOMPARE(picked.size(), 2);
        // Compares pointers: the signal must carry the very entry of the section's list, not an
        // equal copy.
        QCOMPARE(picked.first().first().value<const cvd::gui::EmojiEntry*>(), third);
        const QList<cvd::gui::EmojiPtr>& recent = *cvd::gui::emojiListForSection(-1);
        // The list and the counts run in parallel, so the index found in one is used in the other.
        // The position itself is not checked, only that the emoji is listed.
        const qsizetype at = recent.indexOf(third);
        QVERIFY(at >= 0);
        QCOMPARE(cvd::gui::recentEmojiCounts().at(at), quint16(2));
    }

    void hoverFollowsThePointer()
    {
        EmojiCollectionWidget* people = section(0);
        const int c = EmojiCollectionWidget::cellSize();
        const QPoint over(c + 3, c + 5);
        // The event is sent straight to the section, so the result does not depend on where the
        // real pointer is. sendEvent returns after it has been handled, and no waiting is needed.
        QMouseEvent move(QEvent::MouseMove, over, people->mapToGlobal(over), Qt::NoButton, {}, {});
        QCoreApplication::sendEvent(people, &move);
        QCOMPARE(people->hovered(), 1);
        widgetfixture::leave(people);
        QCOMPARE(people->hovered(), -1);
    }

    // Each section is a list on the accessibility bus, named by its title, whose items are its
    // emoji: named by their text, showing while in view, picked by their press action as by a
    // click. A closed selector offers no emoji.
    void theEmojiAreOnTheBus()
    {
        EmojiCollectionWidget* people = section(0);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(people);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("People"));
        const QList<cvd::gui::EmojiPtr>& emojis = *cvd::gui::emojiListForSection(0);
        QCOMPARE(list->childCount(), int(emojis.size()));
        const cvd::gui::EmojiPtr third = emojis.at(2);
        // Puts the section at the top of the view, so that the third emoji counts as showing while
        // the section's last one, checked below, is out of view.
        bar()->setValue(people->y());
        QAccessibleInterface* cell = list->child(2);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::ListItem);
        QCOMPARE(cell->text(QAccessible::Name), third->text);
        QCOMPARE(cell->parent(), list);
        QCOMPARE(list->indexOfChild(cell), 2);
        QVERIFY(!cell->state().invisible);
        QCOMPARE(list->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        const int c = EmojiCollectionWidget::cellSize();
        // Column 2, row 0 in global coordinates. The cell's rectangle begins one pixel above the
        // end of the title's height, hence c - 1.
        QCOMPARE(cell->rect(), QRect(people->mapToGlobal(QPoint(2 * c, c - 1)), QSize(c, c)));
        QVERIFY(list->child(int(emojis.size()) - 1)->state().invisible);
        QCOMPARE(list->child(int(emojis.size())), nullptr);

        QAccessibleActionInterface* action = cell->actionInterface();
        QVERIFY(action);
        QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        QSignalSpy picked(m_selector.get(), &EmojiSelector::emojiSelected);
        action->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<const cvd::gui::EmojiEntry*>(), third);
        QVERIFY(cvd::gui::emojiListForSection(-1)->contains(third));

        // Hiding keeps the widgets, so the list interface can still be asked; it just reports no
        // children. The cell is not used after this point.
        m_selector->hide();
        QCOMPARE(list->childCount(), 0);
        QCOMPARE(list->child(2), nullptr);
    }

    // With the keyboard in the grid the arrows move the ring by cells and rows, across the
    // sections, and stay at the ends; the ring's cell scrolls into view.
    void arrowsMoveTheRing_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("cell");
        constexpr int columns = EmojiCollectionWidget::Columns;
        // Read when the rows are made, after earlier tests have made their picks, so the rows fit
        // the list as it then is. The "down" row needs more than seven recent emoji, or there is
        // no second row to enter.
        const int recent = int(cvd::gui::emojiListForSection(-1)->size());
        const int people = int(cvd::gui::emojiListForSection(0)->size());
        // One Down for each row of recents, rounded up: 10 recents give (10 + 6) / 7 = 2 presses,
        // from cell 0 to 7 and then to People's cell 0. The parentheses matter, since braces would
        // make a list of two numbers.
        const QList<int> intoPeople(qsizetype((recent + columns - 1) / columns), Qt::Key_Down);
        QTest::newRow("right") << QList<int>{Qt::Key_Right} << -1 << 1;
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << -1 << columns;
        QTest::newRow("left at the first emoji stays") << QList<int>{Qt::Key_Left} << -1 << 0;
        QTest::newRow("up at the first emoji stays") << QList<int>{Qt::Key_Up} << -1 << 0;
        QTest::newRow("down from the last row enters the next section") << intoPeople << 0 << 0;
        QTest::newRow("left from a section's first emoji ends the one above")
            << intoPeople + QList<int>{Qt::Key_Left} << -1 << recent - 1;
        // Three steps right and one up aim at column 3 of the last recent row. With 10 recents
        // that would be 7 + 3 = 10, past the end, so the ring lands on the last cell, 9.
        QTest::newRow("up from a first row keeps the column")
            << intoPeople + QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up} << -1
            << qMin(((recent - 1) / columns) * columns + 3, recent - 1);
        QTest::newRow("right from a section's last emoji starts the next")
            << intoPeople + QList<int>{Qt::Key_Left, Qt::Key_Right} << 0 << 0;
        // Goes to column 6, then down to the last row. With 20 emoji that is 19 / 7 = 2 presses
        // towards 2 * 7 + 6 = 20, held to the last cell, 19.
        QTest::newRow("down to the last row stays in the section")
            << intoPeople + QList<int>(qsizetype(columns - 1), Qt::Key_Right) +
                   QList<int>(qsizetype((people - 1) / columns), Qt::Key_Down)
            << 0 << qMin(((people - 1) / columns) * columns + columns - 1, people - 1);
    }

    void arrowsMoveTheRing()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, key);
        QFETCH(int, cell);
        cvd::gui::EmojiContent* content = m_selector->content();
        QCOMPARE(content->focusPolicy(), Qt::TabFocus);
        m_selector->activateWindow();
        // Key focus needs an active window: until then setFocus does not make hasFocus true.
        QVERIFY(QTest::qWaitForWindowActive(m_selector.get()));
        content->setFocus(Qt::TabFocusReason);
        QVERIFY(content->hasFocus());
        for (const int pressed : keys) {
            QTest::keyClick(content, Qt::Key(pressed));
        }
        QCOMPARE(content->currentSection(), key);
        QCOMPARE(content->currentCell(), cell);
        QCOMPARE(section(key)->focusedCell(), cell);
        // cellRect is relative to the section, so it is moved by the section's position to compare
        // it with the scrolled view.
        const QRect ring = section(key)->cellRect(cell).translated(section(key)->pos());
        const QRect seen(QPoint(0, bar()->value()), m_selector->scrollArea()->viewport()->size());
        QVERIFY2(seen.contains(ring), "the ring's cell is in view");
        QAccessibleInterface* onBus = QAccessible::queryAccessibleInterface(section(key))->child(cell);
        QVERIFY(onBus->state().focused);
    }

    // Return, Enter and Space insert the ringed emoji; without the keyboard no ring shows.
    void keysPickTheRingedEmoji_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void keysPickTheRingedEmoji()
    {
        QFETCH(int, key);
        cvd::gui::EmojiContent* content = m_selector->content();
        m_selector->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_selector.get()));
        content->setFocus(Qt::TabFocusReason);
        QVERIFY(content->hasFocus());
        const int recent = int(cvd::gui::emojiListForSection(-1)->size());
        // As many Downs as the recents have rows lead to People's first emoji, and the Right after
        // the loop to its second, index 1.
        for (int row = 0;
             row < (recent + EmojiCollectionWidget::Columns - 1) / EmojiCollectionWidget::Columns; ++row) {
            QTest::keyClick(content, Qt::Key_Down);
        }
        QTest::keyClick(content, Qt::Key_Right);
        QSignalSpy picked(m_selector.get(), &EmojiSelector::emojiSelected);
        QTest::keyClick(content, Qt::Key(key));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<const cvd::gui::EmojiEntry*>(),
                 cvd::gui::emojiListForSection(0)->at(1));
        // The ring was on cell 1; losing the focus must take it away at once.
        content->clearFocus();
        QCOMPARE(section(0)->focusedCell(), -1);
    }

    void theTabsAreANamedTabList()
    {
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(m_selector->tabBar());
        QVERIFY(tabs);
        QCOMPARE(tabs->role(), QAccessible::PageTabList);
        QCOMPARE(tabs->text(QAccessible::Name), QStringLiteral("Emoji, Gifs and Stickers"));
    }

    // The category strip's eight icons are buttons on the bus, named by their sections and pressed
    // as a click on them, and reached by the keyboard; they are there only while the emoji tab
    // shows.
    void theStripIconsAreOnTheBus()
    {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(m_selector.get());
        QVERIFY(box);
        QStringList names;
        QList<QAccessibleInterface*> icons;
        for (int i = 0; i < box->childCount(); ++i) {
            QAccessibleInterface* child = box->child(i);
            // The box's children include ordinary widgets as well. The icons are drawn parts
            // without a QObject of their own, which tells them from real button widgets.
            if (child != nullptr && child->object() == nullptr && child->role() == QAccessible::Button) {
                names.append(child->text(QAccessible::Name));
                icons.append(child);
                QCOMPARE(child->parent(), box);
                QCOMPARE(box->indexOfChild(child), i);
                QVERIFY(!child->state().invisible);
            }
        }
        QCOMPARE(names, (QStringList{"Recently used", "People", "Nature", "Food", "Activity", "Travel",
                                     "Objects", "Symbols"}));
        const QRect third = icons.at(2)->rect();
        QCOMPARE(box->childAt(third.center().x(), third.center().y()), icons.at(2));
        QAccessibleActionInterface* press = icons.at(2)->actionInterface();
        QVERIFY(press);
        // Icon 2 is Nature, section key 1, because the recents with key -1 come first.
        press->doAction(QAccessibleActionInterface::pressAction());
        // The bar cannot pass its maximum, so a section close to the end is reached only as far as
        // the bar goes.
        QCOMPARE(bar()->value(), qMin(section(1)->y(), bar()->maximum()));

        // The keyboard reaches them too: Tab onto the strip, the arrows along it, Return jumps.
        QCOMPARE(m_selector->focusPolicy(), Qt::TabFocus);
        m_selector->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_selector.get()));
        m_selector->setFocus(Qt::TabFocusReason);
        QVERIFY(icons.at(0)->state().focusable);
        QVERIFY(icons.at(0)->state().focused);
        // Three steps from icon 0 reach icon 3, Food, whose section key is 2.
        QTest::keyClick(m_selector.get(), Qt::Key_Right);
        QTest::keyClick(m_selector.get(), Qt::Key_Right);
        QTest::keyClick(m_selector.get(), Qt::Key_Right);
        QVERIFY(icons.at(3)->state().focused);
        QTest::keyClick(m_selector.get(), Qt::Key_Return);
        QCOMPARE(bar()->value(), qMin(section(2)->y(), bar()->maximum()));

        // Other children are counted too, so the strip is checked by the difference of eight and
        // not by a total.
        const int withStrip = box->childCount();
        m_selector->onTabSelected(EmojiSelector::GifsTab);
        // Off the emoji tab there is no strip to operate, so the Tab key must pass the box by.
        QCOMPARE(m_selector->focusPolicy(), Qt::NoFocus);
        QCOMPARE(box->childCount(), withStrip - 8);
        m_selector->onTabSelected(EmojiSelector::EmojiTab);
        QCOMPARE(box->childCount(), withStrip);
        m_selector->hide();
        QCOMPARE(box->childCount(), withStrip - 8);
    }

    void emojiOnlyDropsTheTabs()
    {
        // Measured before the change. The hidden tab bar still reports its height, which is what
        // the box must have lost.
        const int withTabs = m_selector->contentHeight();
        m_selector->setEmojiOnly(true);
        QVERIFY(m_selector->tabBar()->isHidden());
        QCOMPARE(m_selector->contentHeight(), withTabs - m_selector->tabBar()->height());
        QCOMPARE(m_selector->currentTab(), int(EmojiSelector::EmojiTab));
    }

    void theBoxIsSevenCellsWide()
    {
        const int c = EmojiCollectionWidget::cellSize();
        QCOMPARE(m_selector->contentWidth(), 7 * c + 30);
        QCOMPARE(m_selector->content()->width(), 7 * c);
        // One cell height for the title plus the rows rounded up: 10 recents give (10 + 6) / 7 = 2
        // rows, so 3 * c.
        QCOMPARE(section(-1)->height(), c + c * ((int(cvd::gui::emojiListForSection(-1)->size()) + 6) / 7));
    }
};

QTEST_MAIN(TestEmojiSelector)
#include "tst_emojiselector.moc"
