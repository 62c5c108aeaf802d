#pragma once

#include "gui/text/richtext.h"

#include <QRect>
#include <QString>

class QPainter;

namespace cvd::gui {

// One button of an inline choice: a rounded tile with its label.
class ChoiceLayoutItem
{
public:
    ChoiceLayoutItem(const QString& value, const QString& label, bool startsRow, int padding);

    // The label's width plus padding, widened to a third, two thirds or all of the available width.
    int preferredWidth(int available) const;
    int heightForWidth(int width) const;
    void paint(QPainter& painter, const QRect& rect, bool highlighted) const;

    const QString& value() const { return m_value; }
    const QString& label() const { return m_label; }
    bool startsRow() const { return m_startsRow; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

private:
    QString m_value;
    QString m_label;
    bool m_startsRow;
    bool m_checked = false;
    int m_padding;
    RichText m_labelText;
};

} // namespace cvd::gui
