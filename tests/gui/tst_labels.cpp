/*
 * Drives labels and list views with hand-made mouse and key events and reads back what a user
 * would notice: text, cursor, geometry, clipboard, current row and opened addresses. Mouse events
 * go straight to the widget, so many tests need no shown window, while the keyboard tests need an
 * active one for focus to work. Opened https links end in a recorder registered for the whole run
 * and emptied before each test. A counting model and a delegate of fixed height let the layout
 * test tell whether rows were read again.
 */
#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollbar.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QUrl>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

void mouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Only a press reports its button as held. A move sent between press and release therefore
    // looks like plain hovering, and the widget has to remember the press itself.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, Qt::NoModifier);
    // sendEvent returns once the widget has handled the event, so the event can live on the stack
    // and the effect can be checked on the next line.
    QCoreApplication::sendEvent(w, &event);
}

// A point over the label's first link, found by asking the label itself.
QPoint overLink(Label& label)
{
    // Scans from the left at half height, so the label must have its size already. On success the
    // pointer is left on the link, which linkClick uses to check the cursor; without a link the
    // result is (-1, -1).
    for (int x = 0; x < label.width(); ++x) {
        const QPoint p(x, label.height() / 2);
        mouse(&label, QEvent::MouseMove, p);
        if (label.hoveredLink()) {
            return p;
        }
    }
    return QPoint(-1, -1);
}

} // namespace

// Takes the web addresses the desktop is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Called by its name, given as text in initTestCase, so it has to stay a slot taking a QUrl;
    // renaming it here alone would still compile.
    void take(const QUrl& url) { urls.append(url); }
};

// A list model that counts the rows a view asks for.
class CountingModel : public QStringListModel
{
public:
    using QStringListModel::QStringListModel;

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override
    {
        // Counts the calls made by the test as well as those of the view, so a test has to set the
        // counter back after fetching its own indexes.
        ++asked;
        return QStringListModel::index(row, column, parent);
    }

    // Mutable because index() is const.
    mutable int asked = 0;
};

// Rows 20 px tall.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    // The width of 0 does not narrow the rows: the list gives them the width of its viewport, as
    // uniformRowsKeepTheirPlaces checks.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(0, 20); }
};

class TestLabels : public QObject
{
    Q_OBJECT

private:
    UrlRecorder m_recorder;

private slots:
    void initTestCase()
    {
        loadStyle();
        // From here on https addresses go to the recorder instead of a browser. The registration
        // is global to the process and holds a plain pointer, so cleanupTestCase takes it back
        // while the recorder still exists.
        QDesktopServices::setUrlHandler("https", &m_recorder, "take");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("https"); }
    void init() { m_recorder.urls.clear(); }

    void withoutFontShowsNothing()
    {
        Label label(nullptr, "Hello", StyleFont());
        // A default StyleFont cannot draw anything, so the label counts as empty in spite of its
        // text, until setText brings a real font.
        QVERIFY(label.isEmpty());
        label.setText("Hello", guiStyle().font(FontSlot::Body));
        QCOMPARE(label.text(), QString("Hello"));
    }

    void emptyTextHides()
    {
        QWidget parent;
        auto* label = new Label(&parent, "Hello", guiStyle().font(FontSlot::Body));
        parent.show();
        // The parent is shown first because a child of a hidden parent is never visible. After
        // that the label hides and shows itself as its text becomes empty and returns.
        QVERIFY(label->isVisible());
        label->setText(QString());
        QVERIFY(label->isHidden());
        label->setText("Again");
        QVERIFY(label->isVisible());
    }

    // A name or message from the server is shown as it stands: its markup makes no link whose
    // text hides where it goes.
    void plainTextKeepsMarkupAsText()
    {
        const QString name = QStringLiteral("<a href=\"https://evil.example\">Your bank</a> <b>x</b>");
        // Interactive is set so that the label does look for links; without it the empty link list
        // would prove nothing about markup.
        Label label(nullptr, name, guiStyle().font(FontSlot::Body), Qt::AlignLeft, -1, QString(),
                    Label::Interactive);
        QVERIFY(label.richText().links().isEmpty());
        QCOMPARE(label.text(), name);
        // Backslashes before the brackets stay in the text too: setText undoes no escaping.
        label.setText(QStringLiteral("\\<b\\>"));
        QCOMPARE(label.text(), QStringLiteral("\\<b\\>"));

        // setMarkedText does read markup, so the tag turns into a link and text() returns the
        // words without it.
        label.setMarkedText(QStringLiteral("Read the <a href=\"https://example.com/terms\">terms</a>"));
        QCOMPARE(label.richText().links().size(), 1);
        QCOMPARE(label.text(), QStringLiteral("Read the terms"));
    }

    void linkClick()
    {
        Label label(nullptr, "Go to https://example.com/a now", guiStyle().font(FontSlot::Body),
                    Qt::AlignLeft, -1, QString(), Label::Interactive | Label::SingleLine);
        // The label gets its size before the scan, which runs over its width and uses half its
        // height.
        label.resize(label.sizeHint());
        const QPoint link = overLink(label);
        QVERIFY(link.x() >= 0);
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        mouse(&label, QEvent::MouseButtonPress, link);
        mouse(&label, QEvent::MouseButtonRelease, link);
        QCOMPARE(m_recorder.urls, QList<QUrl>{QUrl("https://example.com/a")});

        // Pressed on the link, released after moving off it: no click.
        mouse(&label, QEvent::MouseButtonPress, link);
        // x = 1 lies in the word "Go", off the link. Leaving gives up the press, so coming back
        // and releasing on the link below opens nothing either.
        mouse(&label, QEvent::MouseMove, QPoint(1, link.y()));
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
        mouse(&label, QEvent::MouseButtonRelease, QPoint(1, link.y()));
        mouse(&label, QEvent::MouseMove, link);
        mouse(&label, QEvent::MouseButtonRelease, link);
        // The right button opens nothing.
        mouse(&label, QEvent::MouseButtonPress, link, Qt::RightButton);
        mouse(&label, QEvent::MouseButtonRelease, link, Qt::RightButton);
        // Still the one address from the first click; neither the abandoned press nor the right
        // button added another.
        QCOMPARE(m_recorder.urls.size(), 1);
    }

    void plainLabelHasNoLinks()
    {
        Label label(nullptr, "Go to https://example.com/a now", guiStyle().font(FontSlot::Body),
                    Qt::AlignLeft, -1, QString(), Label::SingleLine);
        label.resize(label.sizeHint());
        // The same address without the Interactive flag is ordinary text, so the scan finds
        // nothing to hover.
        QCOMPARE(overLink(label), QPoint(-1, -1));
    }

    void copy_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("action");
        // Without a title the menu entry falls back to the general word "Text".
        QTest::newRow("no title") << ""
                                  << "Copy Text";
        QTest::newRow("titled") << "Phone"
                                << "Copy Phone";
    }

    void copy()
    {
        QFETCH(QString, title);
        QFETCH(QString, action);
        Label label(nullptr, "Mail me at https://example.com/me", guiStyle().font(FontSlot::Body),
                    Qt::AlignLeft, -1, title,
                    Label::CopyMenu | Label::Interactive | Label::SingleLine | Label::Title);
        label.show();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(30, 30));
        QCoreApplication::sendEvent(&label, &event);
        ContextMenu* menu = nullptr;
        // The label does not hand out the menu it opens, so the test looks for a visible
        // ContextMenu among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<ContextMenu*>(w); m && m->isVisible()) {
                menu = m;
            }
        }
        QVERIFY(menu);
        QCOMPARE(menu->menuActions().size(), 1);
        QCOMPARE(menu->menuActions().first()->text(), action);
        // Both rows copy the same text, so without clearing, the second could pass on what the
        // first left behind.
        QGuiApplication::clipboard()->clear();
        menu->activate(0);
        // The title names the menu entry but is not part of what is copied.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Mail me at https://example.com/me"));
        // Removed here so that the search of the next row cannot find this menu again.
        delete menu;
    }

    void titleAndIconLayout()
    {
        const StyleFont& font = guiStyle().font(FontSlot::Body);
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::red);
        const StylePixmap icon(pixmap, false, 1.0f);
        Label iconOnly(nullptr, QString(), font, Qt::AlignLeft, -1, QString(), 0, icon);
        // An icon without text gets no padding, so the label is exactly as large as the pixmap.
        QCOMPARE(iconOnly.sizeHint(), QSize(12, 12));
        QCOMPARE(render(iconOnly).pixelColor(0, 0), QColor(Qt::red));

        Label titled(nullptr, "Text", font, Qt::AlignLeft, -1, "Name", Label::SingleLine | Label::Title);
        RichText title;
        RichTextOptions options;
        options.flags = 1;
        title.setText(font, "Name:", options);
        // The natural width is counted in 64ths of a pixel and rounded up: 1000 gives 1063 / 64 =
        // 16 whole pixels.
        const int titleWidth = (title.naturalWidth() + 63) / 64;
        // By default the text starts a gap of px(5) after the title and its colon. A title width
        // of -1 drops the gap, and a positive one such as 80 sets the start of the text directly.
        QCOMPARE(titled.textX(), titleWidth + px(5));
        titled.setTitleWidth(-1);
        QCOMPARE(titled.textX(), titleWidth);
        titled.setTitleWidth(80);
        QCOMPARE(titled.textX(), 80);

        Label withIcon(nullptr, "Text", font, Qt::AlignLeft, -1, QString(), Label::SingleLine, icon);
        // The icon has px(10) on both sides and a further px(5) before the text: 12 + 20 + 5 = 37
        // where px() does not scale. The text is centred on the padded icon, so a font 16 px high
        // would start at (32 - 16) / 2 = 8.
        QCOMPARE(withIcon.textX(), 12 + 2 * px(10) + px(5));
        QCOMPARE(withIcon.textY(), (2 * px(10) + 12 - font->height) / 2);
        QCOMPARE(withIcon.sizeHint().height(), 12 + 2 * px(10));
    }

    void maxWidth()
    {
        Label label(nullptr, "Some longer text that wraps", guiStyle().font(FontSlot::Body), Qt::AlignLeft,
                    60);
        // The text does not fit into 60 px, so it wraps and the hint grows taller than one line.
        QCOMPARE(label.sizeHint().width(), 60);
        QVERIFY(label.sizeHint().height() > guiStyle().font(FontSlot::Body)->height);
        // Here -1 means no limit, while another negative number such as -7 is raised to 0.
        label.setMaxWidth(-1);
        QCOMPARE(label.maximumWidth(), Label::NoMaxWidth);
        label.setMaxWidth(-7);
        QCOMPARE(label.maximumWidth(), 0);
    }

    void listPlaceholder()
    {
        ListView view(nullptr, 0);
        view.resize(200, 100);
        QPalette white = view.palette();
        white.setColor(QPalette::Base, Qt::white);
        view.setPalette(white);
        const QImage blank = render(view);
        view.setEmptyText("Loading...");
        const QImage placeholder = render(view);
        QVERIFY(blank != placeholder);
        // The text starts 8 px in, below the top margin.
        bool inked = false;
        // Searches a strip 20 px wide, 3 px above the baseline, because a single point could fall
        // between two letters. Each point is compared with the empty view, so the background
        // colour does not matter.
        for (int x = px(8); x < px(8) + 20; ++x) {
            inked = inked || placeholder.pixelColor(x, px(8) + guiStyle().font(FontSlot::Dialog)->ascent -
                                                           3) != blank.pixelColor(x, 0);
        }
        QVERIFY(inked);
        QStringListModel model({"one", "two"});
        view.setModel(&model);
        // With rows in the model the view must paint something other than the placeholder.
        QVERIFY(render(view) != placeholder);
    }

    void listPressesOffTheRowsKeepTheSelection()
    {
        QStringListModel model({"one", "two"});
        ListView view(nullptr, ListView::HoverSelects | ListView::HandCursor);
        view.setModel(&model);
        // A height of 300 leaves free space below the two rows, so y = 280 is inside the view but
        // on no row.
        view.resize(200, 300);
        view.show();
        const QRect second = view.visualRect(model.index(1));
        mouse(view.viewport(), QEvent::MouseButtonPress, second.center());
        mouse(view.viewport(), QEvent::MouseButtonRelease, second.center());
        QCOMPARE(view.currentIndex().row(), 1);
        // A press on the free space would clear the selection in a plain Qt list; here both the
        // current row and the selection stay.
        mouse(view.viewport(), QEvent::MouseButtonPress, QPoint(10, 280));
        mouse(view.viewport(), QEvent::MouseButtonRelease, QPoint(10, 280));
        QCOMPARE(view.currentIndex().row(), 1);
        QVERIFY(view.selectionModel()->isSelected(model.index(1)));

        // Hovering a row makes it current; the hand shows over rows only.
        mouse(view.viewport(), QEvent::MouseMove, view.visualRect(model.index(0)).center());
        // HoverSelects makes a move enough to change the current row, without a press.
        QCOMPARE(view.currentIndex().row(), 0);
        QCOMPARE(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
        mouse(view.viewport(), QEvent::MouseMove, QPoint(10, 280));
        QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);
        // The scroll bar lies over the right edge of the view, px(8) wide and as tall as the view.
        QCOMPARE(view.overlayBar()->geometry(), QRect(200 - px(8), 0, px(8), 300));
    }

    // Rows of one size stay where their row number puts them whatever the change; a move or a
    // change of content reads no row again.
    void uniformRowsKeepTheirPlaces_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("readsRows");
        QTest::newRow("row moved") << "move" << 50 << false;
        QTest::newRow("row changed") << "data" << 50 << false;
        // Rows that are inserted or removed, like a reset, change the count, so the view has to
        // read the rows again; the other changes leave 50 rows of the same height.
        QTest::newRow("row inserted") << "insert" << 51 << true;
        QTest::newRow("row removed") << "remove" << 49 << true;
        QTest::newRow("model reset") << "reset" << 30 << true;
        QTest::newRow("view resized") << "resize" << 50 << false;
    }

    void uniformRowsKeepTheirPlaces()
    {
        QFETCH(QString, change);
        QFETCH(int, rows);
        QFETCH(bool, readsRows);
        QStringList texts;
        for (int row = 0; row < 50; ++row) {
            texts.append(QString::number(row));
        }
        CountingModel model(texts);
        FixedRowDelegate delegate;
        ListView view(nullptr, 0);
        view.setUniformItemSizes(true);
        view.setItemDelegate(&delegate);
        view.setModel(&model);
        view.resize(200, 300);
        view.show();
        // Asking for a position makes the view lay out its rows now, so that the count further
        // down shows only the work caused by the change. Row 49 starts at 49 x 20 = 980, far below
        // the visible 300 px.
        QCOMPARE(view.visualRect(model.index(49)).top(), 49 * 20);
        if (change == "move") {
            QVERIFY(model.moveRows({}, 40, 1, {}, 0));
        } else if (change == "data") {
            QVERIFY(model.setData(model.index(3), QStringLiteral("three")));
        } else if (change == "insert") {
            // Inserting at 50 appends after the last row, which is row 49.
            QVERIFY(model.insertRows(50, 1));
        } else if (change == "remove") {
            QVERIFY(model.removeRows(0, 1));
        } else if (change == "reset") {
            model.setStringList(texts.mid(0, 30));
        } else {
            view.resize(180, 300);
        }
        QList<QModelIndex> indexes;
        for (int row = 0; row < rows; ++row) {
            // Fetched before the counter is reset, because index() counts these calls too.
            indexes.append(model.index(row));
        }
        // The first question lays the rows out if they need it.
        model.asked = 0;
        view.visualRect(indexes.first());
        // A full new layout asks for at least every row, 51 after the insertion. Fewer calls are
        // allowed in the cheap cases, since answering one question may itself need an index.
        QCOMPARE(model.asked >= rows, readsRows);
        for (int row = 0; row < rows; ++row) {
            // The width is taken from the viewport at this moment, so after the resize the rows
            // must have followed it.
            QCOMPARE(view.visualRect(indexes[row]), QRect(0, row * 20, view.viewport()->width(), 20));
        }
        // The way back from a point to a row: with 51 rows, y = 20 x 50 + 5 = 1005 must give row
        // 50.
        QCOMPARE(view.indexAt(QPoint(5, 20 * (rows - 1) + 5)), indexes.last());
    }

    // A row is told focused only while its list has the focus: a click leaves the focus where it
    // was, and the focus going on takes the row's mark with it. Tab back finds the row the click or
    // the arrows left, from which the arrows and Return go on.
    void listRowFocusedOnlyWithTheList()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        QStringListModel model({"one", "two", "three"});
        auto* view = new ListView(&window, 0);
        view->setModel(&model);
        view->setGeometry(0, 30, 200, 200);
        window.show();
        // A widget has keyboard focus only in the active window, so the focus checks wait for
        // activation first.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        // Asks the accessibility interface, as a screen reader would, and returns every row that
        // claims focus; an empty list means none.
        const auto focusedRows = [view, &model] {
            QList<int> rows;
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
            for (int row = 0; row < model.rowCount(); ++row) {
                QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
                if (cell != nullptr && cell->state().focused) {
                    rows.append(row);
                }
            }
            return rows;
        };
        const QRect second = view->visualRect(model.index(1));
        mouse(view->viewport(), QEvent::MouseButtonPress, second.center());
        mouse(view->viewport(), QEvent::MouseButtonRelease, second.center());
        // The click selects the row, but the line edit keeps the focus, so no row may claim it
        // yet.
        QVERIFY(before->hasFocus());
        QVERIFY(view->selectionModel()->isSelected(model.index(1)));
        QCOMPARE(focusedRows(), QList<int>());

        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        // Tab lands on row 1, which the click chose, and not on the first row.
        QCOMPARE(focusedRows(), QList<int>{1});
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(focusedRows(), QList<int>{2});
        QTest::keyClick(view, Qt::Key_Backtab);
        QVERIFY(before->hasFocus());
        QCOMPARE(focusedRows(), QList<int>());

        // Coming back a second time finds row 2, where the Down key had left off.
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(focusedRows(), QList<int>{2});
        // Created only now, so the earlier mouse press is not counted and Return alone accounts
        // for the single signal.
        QSignalSpy pressed(view, &QAbstractItemView::pressed);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.first().first().toModelIndex().row(), 2);
    }

    // Tab reaches the list, its first row becomes current, the arrows walk the rows and Return
    // presses the current one as the pointer does.
    void listByKeyboard()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        QStringListModel model({"one", "two", "three"});
        auto* view = new ListView(&window, 0);
        view->setModel(&model);
        view->setGeometry(0, 30, 200, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The list takes focus by Tab but not by click, which is why a click on a row leaves the
        // focus elsewhere.
        QCOMPARE(view->focusPolicy(), Qt::TabFocus);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        // Nothing was current before, so gaining the focus chooses row 0 as the starting point for
        // the arrows.
        QCOMPARE(view->currentIndex().row(), 0);
        QSignalSpy pressed(view, &QAbstractItemView::pressed);
        QSignalSpy clicked(view, &QAbstractItemView::clicked);
        // Two steps down from row 0 reach row 2 and one step up leads to row 1, the row that
        // Return then presses.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().row(), 2);
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.first().first().toModelIndex().row(), 1);
        // Return sends clicked along with pressed, so code listening to either signal works from
        // the keyboard too.
        QCOMPARE(clicked.count(), 1);
        // Space presses the current row as well, which brings the count to two.
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(pressed.count(), 2);
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
