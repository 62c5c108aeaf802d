#pragma once

#include "gui/widgets/contextdialog.h"

#include <QPixmap>

namespace cvd::gui {

// A square dialog without title or buttons that shows a text as a QR code.
class ScanQrCodeDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit ScanQrCodeDialog(base::Context* context);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    const QPixmap& code() const { return m_code; }

    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

private:
    void render();

    QString m_text;
    QPixmap m_code;
};

} // namespace cvd::gui
