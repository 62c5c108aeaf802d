#pragma once

#include "gui/widgets/accessibleleaf.h"

#include <QCoreApplication>
#include <QPointer>

namespace cvd::gui {

class PhotoGallery;

// One photo of a gallery on the accessibility bus, found again by its tile's id: named by its
// place among the photos, pressed to open it and, where tiles can be closed, removed.
class PhotoTileAccessible : public AccessibleLeaf, public QAccessibleActionInterface
{
    Q_DECLARE_TR_FUNCTIONS(PhotoTileAccessible)

public:
    PhotoTileAccessible(PhotoGallery* gallery, qint64 id);

    static QString removeAction();

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    qint64 id() const { return m_id; }

private:
    QPointer<PhotoGallery> m_gallery;
    qint64 m_id;
};

} // namespace cvd::gui
