#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVDocumentMedia;
}

namespace cvd::gui {

class Label;

// The whole text of a long message, which travels as a text document: it downloads the document
// when it is not there yet and follows the download. Once the file is there, its
// context menu copies the text or saves the file.
class LongMessageDialog : public ContextDialog
{
    Q_OBJECT

public:
    LongMessageDialog(base::CVDocumentMedia* document, const QString& senderName);

    Label* label() const { return m_label; }
    // The document while its context still holds it.
    base::CVDocumentMedia* document() const;

    void onShown() override;
    void layoutContent() override;
    void onFileMediaLoaded(base::CVFileMedia* media) override;
    void onFileMediaLoadFailed(base::CVFileMedia* media) override;

public slots:
    void showContextMenu(const QPoint& pos);
    void saveAs();
    void copyText();

private:
    void refreshText();

    qint64 m_documentId;
    Label* m_label;
};

} // namespace cvd::gui
