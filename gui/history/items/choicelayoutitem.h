#pragma once

#include "gui/text/richtext.h"
#include "gui/widgets/tiles/tilelayoutitem.h"

#include <QString>

namespace cvd::gui {

class HistoryInlineChoice;

// One button of an inline choice: a rounded tile with its label.
class ChoiceLayoutItem final : public TileLayoutItem
{
public:
    ChoiceLayoutItem(HistoryInlineChoice* owner, const QString& value, const QString& label, bool startsRow,
                     int padding);

    // The label's width plus padding, widened to a third, two thirds or all of the available width.
    int preferredWidth(int available) const;
    int heightForWidth(int width) const;
    // The preferred width for the layout's width; at least the layout's row height tall.
    int width() const override;
    int height() const override;
    // A multi-choice item toggles; a keyboard button becomes the owner's pressed button.
    void onClicked() override;
    void paint(QPainter& painter) override;

    const QString& value() const { return m_value; }
    const QString& label() const { return m_label; }
    bool isChecked() const { return m_checked; }

private:
    HistoryInlineChoice* m_owner;
    int m_padding;
    QString m_value;
    QString m_label;
    bool m_checked = false;
    RichText m_labelText;
};

} // namespace cvd::gui
