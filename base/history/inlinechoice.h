#pragma once

#include <QList>
#include <QString>

namespace cvd::base {

// The buttons a bot attaches to a message: a keyboard, whose buttons answer at once, or a
// multi-choice list sent together.
struct InlineChoice
{
    enum Kind : qint32
    {
        Keyboard = 10,
        MultiChoice = 11,
    };

    struct Button
    {
        // What a click sends; empty for buttons that send nothing.
        QString value;
        QString label;
        // The first button of a keyboard row.
        bool startsRow = false;
    };

    qint32 kind = Keyboard;
    QList<Button> buttons;
};

} // namespace cvd::base
