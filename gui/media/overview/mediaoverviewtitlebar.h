#pragma once

#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class IconButton;
class TextButton;

// The shared-media view's title bar: back, the list's name and the "MEDIA TYPE" button at its right.
class MediaOverviewTitleBar : public CVWidget
{
    Q_OBJECT

public:
    explicit MediaOverviewTitleBar(QWidget* parent);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    IconButton* backButton() const { return m_back; }
    TextButton* mediaTypeButton() const { return m_mediaType; }

signals:
    void backClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_title;
    IconButton* m_back;
    TextButton* m_mediaType;
};

} // namespace cvd::gui
