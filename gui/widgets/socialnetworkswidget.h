#pragma once

#include "gui/widgets/cvwidget.h"

#include <QList>
#include <QRegularExpression>

namespace cvd::gui {

class IconButton;

// A row of icon buttons, one per recognised social network link, each opening its link.
class SocialNetworksWidget : public CVWidget
{
    Q_OBJECT

public:
    explicit SocialNetworksWidget(QWidget* parent);

    // The first network whose link form matches takes the link; others are ignored.
    void addLink(const QString& url);
    void clear();
    bool isEmpty() const;
    // The link of the network's button; empty without one.
    QString link(int entry) const;
    const QList<IconButton*>& buttons() const { return m_buttons; }

    QSize sizeHint() const override;

public slots:
    void onButtonClicked();

private:
    void layoutButtons();
    int linkCount() const;

    QList<IconButton*> m_buttons;
    QList<QRegularExpression> m_patterns;
};

} // namespace cvd::gui
