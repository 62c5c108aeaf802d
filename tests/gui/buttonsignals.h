#pragma once

#include "gui/widgets/abstractbutton.h"

#include <QStringList>

// Writes down every signal of a button in the order it came, toggles with their argument.
class ButtonSignals
{
public:
    explicit ButtonSignals(cvd::gui::AbstractButton* button)
    {
        using B = cvd::gui::AbstractButton;
        QObject::connect(button, &B::mouseEnter, [this] { log.append("enter"); });
        QObject::connect(button, &B::mouseLeave, [this] { log.append("leave"); });
        QObject::connect(button, &B::pressed, [this] { log.append("pressed"); });
        QObject::connect(button, &B::released, [this] { log.append("released"); });
        QObject::connect(button, &B::clicked, [this] { log.append("clicked"); });
        QObject::connect(button, &B::toggled,
                         [this](bool on) { log.append(on ? "toggled(1)" : "toggled(0)"); });
    }

    QStringList log;
};
