#include "accessibleevents.h"
#include "animationclock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttontooltip.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/textbutton.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

void moveTo(QWidget* w, const QPoint& pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

// What a screen reader or an end-to-end test reads of the custom-painted controls.
class TestControlsAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyle(); }

    void rolesAndNames()
    {
        QWidget window;
        auto* text = new TextButton(&window, "Sign in", 0, StyleColor(Qt::black), StyleColor(Qt::gray),
                                    guiStyle().font(FontSlot::Body));
        auto* icon = new IconButton(&window, StylePixmap(), 16, StyleColor());
        icon->setToolTip("Mute");
        auto* flat = new FlatButton(&window, "Next", StyleColor(Qt::darkGreen), 20, 9,
                                    guiStyle().font(FontSlot::Body));
        auto* box = new Checkbox(&window, "Remember me", guiStyle().font(FontSlot::Body), px(16));
        auto* radio = new RadioButton(&window, 1, "Everybody", guiStyle().font(FontSlot::Body));
        auto* label = new Label(&window, "Enter the code", guiStyle().font(FontSlot::Body));
        auto* named = new TextButton(&window, QString(), 0, StyleColor(Qt::black), StyleColor(Qt::gray),
                                     guiStyle().font(FontSlot::Body));
        named->setToolTip("Close");
        const std::unique_ptr<ContextMenu> menu = std::make_unique<ContextMenu>(
            px(160), StyleColor(Qt::white), StyleColor(Qt::black), guiStyle().font(FontSlot::CopyMenu), true);
        auto* toolMenu = new MenuToolBox(&window, QSize(px(150), px(50)));
        auto* area = new ScrollArea(&window);

        const QList<std::tuple<QWidget*, QAccessible::Role, QString>> rows{
            {text, QAccessible::PushButton, "Sign in"},
            {icon, QAccessible::PushButton, "Mute"},
            {flat, QAccessible::PushButton, "Next"},
            {box, QAccessible::CheckBox, "Remember me"},
            {radio, QAccessible::RadioButton, "Everybody"},
            {label, QAccessible::StaticText, "Enter the code"},
            {named, QAccessible::PushButton, "Close"},
            {menu.get(), QAccessible::PopupMenu, "Menu"},
            {toolMenu, QAccessible::PopupMenu, "Menu"},
            {&area->scrollBar(), QAccessible::ScrollBar, "Vertical scroll bar"},
        };
        for (const auto& [widget, role, name] : rows) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(a);
            QCOMPARE(a->role(), role);
            QCOMPARE(a->text(QAccessible::Name), name);
        }
    }

    // The program's own bar stands for the area's hidden Qt bars, there while the content scrolls.
    void aScrollAreaHasItsBar()
    {
        ScrollArea area;
        area.resize(200, 100);
        auto* content = new QWidget;
        content->resize(180, 80);
        area.setWidget(content);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&area);
        QCOMPARE(a->childCount(), 2);
        QCOMPARE(a->child(0)->object(), area.viewport());
        QAccessibleInterface* bar = a->child(1);
        QCOMPARE(bar->object(), &area.scrollBar());
        QCOMPARE(bar->parent(), a);
        QCOMPARE(a->indexOfChild(bar), 1);
        QVERIFY(bar->state().invisible);
        const QPoint edge = area.mapToGlobal(area.scrollBar().geometry().center());
        QCOMPARE(bar->rect().center(), edge);
        QAccessibleInterface* under = a->childAt(edge.x(), edge.y());
        QVERIFY(under);
        QCOMPARE(under->object(), area.viewport());

        content->resize(180, 500);
        QTRY_VERIFY(area.verticalScrollBar()->maximum() > 0);
        area.scrollBar().hideNow();
        QVERIFY(!bar->state().invisible);
        QCOMPARE(a->childAt(edge.x(), edge.y()), bar);
        QCOMPARE(bar->valueInterface()->maximumValue().toInt(), area.verticalScrollBar()->maximum());
        bar->valueInterface()->setCurrentValue(120);
        QCOMPARE(area.verticalScrollBar()->value(), 120);
    }

    void checkedStateAndActions()
    {
        Checkbox box(nullptr, "Remember me", guiStyle().font(FontSlot::Body), px(16));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(a->state().checked);

        QAccessibleActionInterface* actions = a->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!box.isChecked());
        QVERIFY(!a->state().checked);

        box.setEnabled(false);
        QVERIFY(a->state().disabled);
        QVERIFY(actions->actionNames().isEmpty());
    }

    void pressActionClicks()
    {
        TextButton button(nullptr, "Sign in", 0, StyleColor(Qt::black), StyleColor(Qt::gray),
                          guiStyle().font(FontSlot::Body));
        QSignalSpy clicked(&button, &AbstractButton::clicked);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
        QVERIFY(!a->state().checkable);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        button.setActive(false);
        QVERIFY(a->state().disabled);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
    }

    void menuRowsAreItems()
    {
        auto* menu = new ContextMenu(px(160), StyleColor(Qt::white), StyleColor(Qt::black),
                                     guiStyle().font(FontSlot::CopyMenu), true);
        menu->addAction("Copy Text");
        menu->addAction("Paste");
        QSignalSpy paste(menu->menuActions().at(1), &QAction::toggled);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
        QCOMPARE(a->role(), QAccessible::PopupMenu);
        QCOMPARE(a->childCount(), 2);
        QAccessibleInterface* item = a->child(1);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(item->text(QAccessible::Name), QString("Paste"));
        QCOMPARE(item->parent(), a);
        QCOMPARE(a->indexOfChild(item), 1);
        ContextMenu::popup(menu, QPoint(10, 10));
        QCOMPARE(a->childAt(item->rect().center().x(), item->rect().center().y()), item);
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(paste.count(), 1);
        delete menu;
    }

    // A reader walking the application's tree finds a menu that shows, and its items, beside the
    // windows; a menu gone is no longer listed.
    void aShownMenuIsListedWithTheWindows()
    {
        AnimationClock clock;
        QWidget window;
        window.show();
        QPointer<ContextMenu> menu = new ContextMenu(px(160), StyleColor(Qt::white), StyleColor(Qt::black),
                                                     guiStyle().font(FontSlot::CopyMenu), true);
        menu->setAccessibleName("Message actions");
        for (const char* text : {"Reply", "Copy Text"}) {
            menu->addAction(text);
        }
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(application);
        const auto listed = [application] {
            QStringList names;
            for (int i = 0; i < application->childCount(); ++i) {
                QAccessibleInterface* child = application->child(i);
                if (child != nullptr && child->role() == QAccessible::PopupMenu) {
                    const bool linked =
                        application->indexOfChild(child) == i && child->parent() == application;
                    names.append(linked ? child->text(QAccessible::Name) : QStringLiteral("unlinked"));
                }
            }
            return names;
        };
        QCOMPARE(listed(), QStringList());
        const int windows = application->childCount();
        ContextMenu::popup(menu, QPoint(10, 10));
        clock.settle();
        QCOMPARE(application->childCount(), windows + 1);
        QCOMPARE(listed(), QStringList{"Message actions"});
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu);
        QCOMPARE(shown->child(1)->text(QAccessible::Name), QString("Copy Text"));
        menu->hide();
        QCOMPARE(listed(), QStringList());
        delete menu;
    }

    // The menu opens and closes as a pop-up menu does; the row under the pointer takes the focus,
    // once per row; its press action fades the menu out as a click does.
    void aMenuTellsItsOpeningHoverAndClosing()
    {
        AnimationClock clock;
        QPointer<ContextMenu> menu = new ContextMenu(px(160), StyleColor(Qt::white), StyleColor(Qt::black),
                                                     guiStyle().font(FontSlot::CopyMenu), true);
        for (const char* text : {"Reply", "Forward Message", "Delete Message"}) {
            menu->addAction(text);
        }
        QSignalSpy deleted(menu->menuActions().at(2), &QAction::toggled);
        AccessibleEvents events;
        ContextMenu::popup(menu, QPoint(10, 10));
        clock.settle();
        QCOMPARE(events.of(QAccessible::PopupMenuStart).size(), 1);
        QCOMPARE(events.of(QAccessible::PopupMenuStart).first().object, menu.data());
        QVERIFY(events.of(QAccessible::Focus).isEmpty());

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
        moveTo(menu, menu->rowRect(2).center());
        moveTo(menu, menu->rowRect(2).center() + QPoint(4, 2));
        moveTo(menu, QPoint(1, 1));
        moveTo(menu, menu->rowRect(0).center());
        const QList<AccessibleEvents::Sent> focus = events.of(QAccessible::Focus);
        QCOMPARE(focus.size(), 2);
        QCOMPARE(focus.at(0).child, 2);
        QCOMPARE(focus.at(0).name, QString("Delete Message"));
        QCOMPARE(focus.at(1).name, QString("Reply"));
        QVERIFY(a->child(0)->state().focused);
        QVERIFY(!a->child(2)->state().focused);
        QVERIFY(a->child(2)->state().focusable);

        a->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(deleted.count(), 1);
        QVERIFY(events.of(QAccessible::PopupMenuEnd).isEmpty());
        clock.settle();
        QCOMPARE(events.of(QAccessible::PopupMenuEnd).size(), 1);
        QVERIFY(menu.isNull());
    }

    void tooltipIsNamedByItsText()
    {
        ButtonTooltip tip(nullptr, "Share screen", guiStyle().font(FontSlot::RowTitle), StyleColor(Qt::white),
                          StyleColor(Qt::black));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&tip);
        QCOMPARE(a->role(), QAccessible::ToolTip);
        QCOMPARE(a->text(QAccessible::Name), QString("Share screen"));
    }
};

QTEST_MAIN(TestControlsAccessibility)
#include "tst_controlsaccessibility.moc"
