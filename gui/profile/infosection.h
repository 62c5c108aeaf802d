#pragma once

#include "gui/profile/basesection.h"
#include "gui/profile/infoitem.h"

#include <QList>

namespace cvd::gui {

// A section of caption and value rows; a row whose text is empty is hidden. A value is clickable
// while its row has an action and its condition holds; every value offers "Copy Text".
class InfoSection : public BaseSection
{
    Q_OBJECT

public:
    InfoSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    void addItem(const InfoItem& item, const StyleColor& captionColor, const StyleColor& valueColor);
    // Every row's text, action and clickability evaluated again, then laid out.
    void updateItems();
    const QList<InfoItem>& items() const { return m_items; }

    bool isEmpty() const override;

protected:
    QSize layoutBody(int width, int left, int top) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void copyValue(const TextButton* value);

    QList<InfoItem> m_items;
    // The row actions' connections, remade on every refresh so a click never fires twice.
    QList<QMetaObject::Connection> m_clickConnections;
    QList<QMetaObject::Connection> m_copyConnections;
    bool m_hasLines = false;
};

} // namespace cvd::gui
