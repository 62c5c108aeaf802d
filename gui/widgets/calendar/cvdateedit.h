#pragma once

#include <QDateEdit>

namespace cvd::gui {

// A year-month-day editor without frame or arrows, showing only its text.
class CVDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit CVDateEdit(QWidget* parent);

    // The palette both date editors give themselves and their line edits.
    static QPalette editorPalette();
};

} // namespace cvd::gui
