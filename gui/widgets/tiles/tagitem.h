#pragma once

#include "gui/widgets/tiles/tilelayoutitem.h"

#include <QString>

namespace cvd::gui {

class TagsBox;

// A removable tag pill; the layout paints its close button over the right end.
class TagItem : public TileLayoutItem
{
public:
    TagItem(TagsBox* box, const QString& text);

    const QString& text() const { return m_text; }
    void paint(QPainter& painter) override;

private:
    TagsBox* m_box;
    QString m_text;
};

} // namespace cvd::gui
