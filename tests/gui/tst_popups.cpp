#include "animationclock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/popups/autocompletebox.h"
#include "gui/widgets/popups/combobox.h"
#include "gui/widgets/popups/popupat.h"
#include "gui/widgets/popups/popuplist.h"
#include "search/isearchable.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// An outside search that writes down what it was asked and fills its model as results would.
class RecordingSearch : public search::ISearchable
{
public:
    QStringList asked;
    QStandardItemModel model;
    QStringList results;

    void search(const QString& text) override
    {
        asked.append(text);
        if (text.isEmpty()) {
            model.removeRows(0, model.rowCount());
            return;
        }
        for (const QString& r : std::as_const(results)) {
            if (r.startsWith(text)) {
                model.appendRow(new QStandardItem(r));
            }
        }
    }
};

struct FocusWindow
{
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);

    FocusWindow()
    {
        window.resize(400, 300);
        other->move(0, 250);
    }
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

QStringList visibleRows(const PopupList& popup)
{
    QStringList rows;
    const QAbstractItemModel* m = popup.model();
    for (int i = 0; i < m->rowCount(); ++i) {
        rows.append(m->index(i, 0).data().toString());
    }
    return rows;
}

AutoCompleteBox* makeBox(QWidget* parent)
{
    auto* box =
        new AutoCompleteBox(parent, QStringLiteral("City"), 50, guiStyle().font(FontSlot::MessageBoxText),
                            guiStyle().font(FontSlot::Body), 0, LineInput::AnyText, 0, nullptr);
    box->resize(300, box->sizeHint().height());
    return box;
}

} // namespace

// The popup list, its placement, the combo box and the auto-complete box.
class TestPopups : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;

private slots:
    void initTestCase() { loadStyle(); }
    void cleanup()
    {
        m_clock.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void popupHeight_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        // 2 x radius 4 + 2 x shadow 8 + 30 per row, capped at 200 + 2 x shadow.
        QTest::newRow("no model") << -1 << 0;
        QTest::newRow("empty") << 0 << 24;
        QTest::newRow("three rows") << 3 << 114;
        QTest::newRow("ten rows, capped") << 10 << 216;
    }
    void popupHeight()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        PopupList popup(250, nullptr);
        QStringListModel model;
        if (rows >= 0) {
            QStringList names;
            for (int i = 0; i < rows; ++i) {
                names.append(QString::number(i));
            }
            model.setStringList(names);
            popup.setModel(&model);
        }
        QCOMPARE(popup.sizeHint(), QSize(250, height));
        QCOMPARE(popup.view()->emptyText(), QString("Not found"));
    }

    void popupPlacement_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("placed");
        // A 200 x 100 popup on a 1000 x 800 screen: bottom() is 799, right() is 999.
        QTest::newRow("inside") << QPoint(100, 100) << QPoint(100, 100);
        QTest::newRow("bottom edge") << QPoint(100, 750) << QPoint(100, 699);
        QTest::newRow("right edge") << QPoint(900, 100) << QPoint(799, 100);
        QTest::newRow("bottom-right corner") << QPoint(990, 790) << QPoint(799, 699);
        QTest::newRow("exactly fits") << QPoint(799, 699) << QPoint(799, 699);
    }
    void popupPlacement()
    {
        QFETCH(QPoint, at);
        QFETCH(QPoint, placed);
        QCOMPARE(clampedPopupPosition(QSize(200, 100), at, QRect(0, 0, 1000, 800)), placed);
    }

    void reopeningOnlyMoves()
    {
        PopupList popup(250, nullptr);
        popup.resize(250, 100);
        popupAt(&popup, QPoint(10, 10));
        QCOMPARE(popup.animationState(), int(CVAnimatedWidget::FadingIn));
        m_clock.settle();
        QVERIFY(popup.isVisible() && popup.isIdle());
        popupAt(&popup, QPoint(20, 30));
        QVERIFY(popup.isIdle());
        QCOMPARE(popup.pos(), QPoint(20, 30));
        popup.hideAnimated(120);
        popupAt(&popup, QPoint(20, 30));
        QCOMPARE(popup.animationState(), int(CVAnimatedWidget::FadingIn));
    }

    void comboCycle()
    {
        QWidget window;
        window.resize(400, 300);
        ComboBox combo(&window, StyleColor(0x20, 0x20, 0x20), StyleColor(0x99, 0x99, 0x99),
                       guiStyle().font(FontSlot::Body), nullptr, false);
        combo.move(50, 40);
        combo.resize(180, 30);
        window.show();
        QStringListModel empty;
        combo.setModel(&empty);
        QVERIFY(!combo.isActive());
        QStringListModel model({"Available", "Busy", "Away"});
        combo.setModel(&model);
        QVERIFY(combo.isActive());

        QSignalSpy changed(&combo, &ComboBox::selectionChanged);
        QTest::mouseClick(&combo, Qt::LeftButton);
        PopupList* popup = combo.popup();
        QVERIFY(popup->isVisible());
        // The popup's body lines up with the combo's left edge, its shadow hanging outside.
        QCOMPARE(popup->pos(), window.mapToGlobal(QPoint(50 - 8, 40 + 30 - 1)));
        QCOMPARE(popup->size(), QSize(250, 2 * 4 + 2 * 8 + 3 * 30));
        m_clock.settle();

        const QModelIndex busy = model.index(1, 0);
        emit popup->clicked(busy);
        QVERIFY(!popup->isVisible());
        QCOMPARE(combo.text(), QString("Busy"));
        QCOMPARE(combo.currentIndex(), busy);
        QCOMPARE(changed.count(), 1);
        QVERIFY(popup->view()->selectionModel()->isSelected(busy));

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&combo);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Name), QString("Busy"));

        // A row of another model is refused but still announced.
        QStringListModel other({"x"});
        combo.setCurrentIndex(other.index(0, 0));
        QCOMPARE(combo.text(), QString("None"));
        QCOMPARE(combo.currentIndex(), busy);
        QCOMPARE(changed.count(), 2);
    }

    void localFilter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{"Abc", "xab", "a.c", "a+b", "(a)"};
        QTest::newRow("fixed string")
            << int(AutoCompleteBox::FixedString) << "ab" << QStringList{"Abc", "xab"};
        QTest::newRow("prefix, any case") << int(AutoCompleteBox::Prefix) << "ab" << QStringList{"Abc"};
        QTest::newRow("prefix, empty shows all") << int(AutoCompleteBox::Prefix) << "" << all;
        QTest::newRow("prefix, dot is a dot") << int(AutoCompleteBox::Prefix) << "a." << QStringList{"a.c"};
        QTest::newRow("prefix, plus is a plus") << int(AutoCompleteBox::Prefix) << "a+" << QStringList{"a+b"};
        QTest::newRow("prefix, open bracket") << int(AutoCompleteBox::Prefix) << "(" << QStringList{"(a)"};
    }
    void localFilter()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        FocusWindow w;
        AutoCompleteBox* box = makeBox(&w.window);
        QStringListModel model({"Abc", "xab", "a.c", "a+b", "(a)"});
        box->setMatchMode(mode);
        box->setModel(&model, nullptr);
        QVERIFY(w.showActive());
        box->setFocus();
        if (!typed.isEmpty()) {
            QTest::keyClicks(box, typed);
        }
        QVERIFY(box->popup()->isVisible());
        QCOMPARE(visibleRows(*box->popup()), shown);
    }

    void searchCycle()
    {
        RecordingSearch search;
        FocusWindow w;
        AutoCompleteBox* box = makeBox(&w.window);
        search.results = {"Berlin", "Bern", "Bonn"};
        box->setModel(&search.model, &search);
        QVERIFY(w.showActive());
        box->setFocus();
        search.asked.clear();

        QTest::keyClicks(box, "B");
        QCOMPARE(search.asked, (QStringList{"", "B"}));
        QVERIFY(box->popup()->isVisible());
        QTest::keyClicks(box, "er");
        QCOMPARE(search.asked.mid(2), (QStringList{"", "Be", "", "Ber"}));
        QCOMPARE(visibleRows(*box->popup()), (QStringList{"Berlin", "Bern"}));

        // A chosen row fills the box, keeps the focus and does not reopen the popup.
        search.asked.clear();
        emit box->popup()->clicked(search.model.index(1, 0));
        QCOMPARE(box->text(), QString("Bern"));
        QVERIFY(box->hasFocus());
        QVERIFY(!box->popup()->isVisible());
        QCOMPARE(search.asked, QStringList{""});
        // The next edit searches again.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(search.asked.last(), QString("Ber"));
        QVERIFY(box->popup()->isVisible());
    }

    void keysClosePopup_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keepsFocus");
        QTest::newRow("escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("return") << int(Qt::Key_Return) << false;
    }
    void keysClosePopup()
    {
        QFETCH(int, key);
        QFETCH(bool, keepsFocus);
        FocusWindow w;
        AutoCompleteBox* box = makeBox(&w.window);
        QStringListModel model({"one", "two"});
        box->setModel(&model, nullptr);
        QVERIFY(w.showActive());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_O);
        m_clock.settle();
        QVERIFY(box->popup()->isVisible());
        QTest::keyClick(box, Qt::Key(key));
        m_clock.settle();
        QVERIFY(!box->popup()->isVisible());
        QCOMPARE(box->hasFocus(), keepsFocus);
    }
};

QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
