#pragma once

#include "gui/calls/abstractmedicalpanel.h"

#include <QPointer>
#include <QUrl>

#include <array>

namespace cvd::gui {

class ButtonsGroup;
class CallScreen;
class IconButton;
class MedicalPanelButton;
class MessageBox;
class WebView;

// The medical console of the current patient visit beside a call: five section buttons in a
// column at the right and the console's page, in an off-the-record profile, beside them.
class MedicalPanel : public AbstractMedicalPanel
{
    Q_OBJECT

public:
    static constexpr int SectionCount = 5;

    MedicalPanel(QWidget* parent, CallScreen* callScreen);
    ~MedicalPanel() override;

    void setVisitId(const QString& visitId) override;
    void setSectionsVisible(bool visible) override;
    void openSection(int index);

    const QString& visitId() const { return m_visitId; }
    bool sectionsVisible() const { return m_sectionsVisible; }
    int currentSection() const { return m_currentSection; }
    // The address last given to the view; empty for a blank page.
    const QUrl& requestedAddress() const { return m_requestedAddress; }
    MedicalPanelButton* sectionButton(int index) const { return m_sectionButtons.at(size_t(index)); }
    IconButton* closeButton() const { return m_closeButton; }
    // Null while no web helper is found.
    WebView* webView() const { return m_webView; }
    // The box over the panel while the page is gone, until "Try Again" loads it again.
    MessageBox* failureBox() const;

    // The section's name in the console's addresses; empty outside 0-4.
    static QString sectionName(int index);
    // Letters, digits, '.', '_' and '-', at most 128 of them.
    static bool isValidVisitId(const QString& visitId);
    // The console's page of the section for the visit: the base's path with the section as its
    // last segment and the visit and token as query values. Empty unless the base is an https
    // address without query or fragment and the visit id is valid.
    static QUrl consoleAddress(const QString& base, const QString& section, const QString& visitId,
                               const QString& token);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // False, with the reason logged, where no web helper is found.
    bool makeWebView();
    void load(const QUrl& address);
    void showFailureBox();
    void relayout();

    CallScreen* m_callScreen;
    int m_buttonColumnWidth;
    QString m_visitId;
    bool m_sectionsVisible = false;
    int m_currentSection = 0;
    std::array<MedicalPanelButton*, SectionCount> m_sectionButtons{};
    ButtonsGroup* m_buttonsGroup;
    IconButton* m_closeButton;
    WebView* m_webView = nullptr;
    QUrl m_requestedAddress;
    QPointer<MessageBox> m_failureBox;
};

} // namespace cvd::gui
