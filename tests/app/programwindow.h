#pragma once

#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"

#include <QTest>
#include <QWidget>

// The program's main window as the facade made it, the dialog open on its overlay layer, and a
// click in the middle of a widget: what the tests that drive the program's screens start from.

inline cvd::gui::MainWindow* mainWindow()
{
    return qobject_cast<cvd::gui::MainWindow*>(cvd::gui::UiFacade::instance()->mainWindow());
}

// The dialog shown on the main window's overlay layer; null when none is or it is finishing.
inline cvd::gui::Dialog* openDialog()
{
    const cvd::gui::MainWindow* window = mainWindow();
    const cvd::gui::OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
    const cvd::gui::DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr && !holder->isFinished() ? holder->dialog() : nullptr;
}

inline void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}
