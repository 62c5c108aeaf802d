/*
 * Shows a web console for one patient visit and lets a column of checkable buttons switch between
 * its sections. A checked button or a changed visit id leads to openSection, which builds the page
 * address from the configured base, the visit id and the account's OAuth token and hands it to
 * load. Without a visit id, a base or an accepted address the page goes blank instead. When the
 * web view can't be made or its page ends, a failure box comes up, and its retry makes the view if
 * needed and opens the current section again.
 */
#include "gui/medical/medicalpanel.h"

#include "base/manager/accountmanager.h"
#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "core/entitypatterns.h"
#include "core/globalconfig.h"
#include "gui/medical/medicalpanelbutton.h"
#include "gui/style/guistyle.h"
#include "gui/web/webview.h"
#include "gui/web/webviewfactory.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>
#include <QRegularExpression>
#include <QUrlQuery>

namespace cvd::gui {

namespace {

// Indexed by section and kept in the same order as SectionNames: index 3 is the lab tests in both.
constexpr std::array<IconSlot, MedicalPanel::SectionCount> SectionIconSlots{
    IconSlot::MedicalNotes, IconSlot::MedicalDiagnosis, IconSlot::MedicalRadiology, IconSlot::MedicalLabTests,
    IconSlot::MedicalPrescription};
constexpr std::array<const char*, MedicalPanel::SectionCount> SectionNames{"notes", "diagnosis", "radiology",
                                                                           "lab-tests", "prescription"};
const QString VisitIdKey = QStringLiteral("visitId");
const QString TokenKey = QStringLiteral("token");

} // namespace

MedicalPanel::MedicalPanel(QWidget* parent, CallScreen* callScreen)
    : AbstractMedicalPanel(parent)
    , m_callScreen(callScreen)
    , m_buttonColumnWidth(px(50))
    , m_buttonsGroup(new ButtonsGroup(this))
    , m_closeButton(new IconButton(this, *guiStyle().icon(IconSlot::SidePanelClose), px(10),
                                   StyleColor(Qt::transparent), IconButton::LightenOnHover,
                                   guiStyle().color(ColorSlot::Accent)))
{
    setAccessibleName(tr("Medical console"));
    for (int i = 0; i < SectionCount; ++i) {
        auto* button = new MedicalPanelButton(this, i, *guiStyle().icon(SectionIconSlots.at(size_t(i))));
        button->hide();
        m_sectionButtons.at(size_t(i)) = button;
        m_buttonsGroup->addButton(button);
    }
    // A toggle that leaves a button unchecked is passed over, so only the newly checked section is
    // loaded.
    connect(m_buttonsGroup, &ButtonsGroup::buttonToggled, this, [this](AbstractButton* button) {
        if (button != nullptr && button->isChecked()) {
            openSection(button->id());
        }
    });
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->resize(m_closeButton->sizeHint());
    connect(m_closeButton, &AbstractButton::clicked, this, &AbstractMedicalPanel::closeClicked);
    // The view has to exist before a checked button opens a section and before relayout places it.
    // The failure box waits until the buttons and their geometry are ready.
    const bool made = makeWebView();
    m_buttonsGroup->setCheckedId(0);
    relayout();
    if (!made) {
        showFailureBox();
    }
}

MedicalPanel::~MedicalPanel() = default;

// Runs from the constructor and again from "Try Again". On failure m_webView stays null, which
// load, relayout and the failure box handlers test for.
bool MedicalPanel::makeWebView()
{
    m_webView = WebViewFactory::create(this);
    if (m_webView == nullptr) {
        log(nullptr, LogLevel::Error, 0, QStringLiteral("Medical panel failed: no web view"));
        return false;
    }
    // Made after the buttons, or after the box on "Try Again": below them all.
    m_webView->lower();
    // New tabs the console opens send their links to the desktop's browser.
    m_webView->newPage({config::DeploymentSettings::current().pinnedCertificates, true});
    // A blank page in the panel's own colour, not white.
    m_webView->setBackgroundColor(guiStyle().color(ColorSlot::CallPanelButton).color());
    m_webView->setFailureHandler([this] {
        log(nullptr, LogLevel::Error, 0, QStringLiteral("Medical panel failed: the page ended"));
        showFailureBox();
    });
    return true;
}

QString MedicalPanel::sectionName(int index)
{
    // Checked first because at() would throw for -1 or 5.
    if (index < 0 || index >= SectionCount) {
        return QString();
    }
    return QString::fromLatin1(SectionNames.at(size_t(index)));
}

bool MedicalPanel::isValidVisitId(const QString& visitId)
{
    // Static, so the pattern is built once. It asks for at least one character, so an empty id
    // fails.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{1,128}$"));
    return pattern.match(visitId).hasMatch();
}

QUrl MedicalPanel::consoleAddress(const QString& base, const QString& section, const QString& visitId,
                                  const QString& token)
{
    QUrl address(base, QUrl::StrictMode);
    // These checks come before anything is built, so the token is added only to an https address
    // that has a host.
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty() ||
        address.hasQuery() || address.hasFragment() || !isValidVisitId(visitId)) {
        return QUrl();
    }
    // Trailing slashes are cut so that the join has one slash: the path "/app//" becomes "/app"
    // and, for the notes, "/app/notes". An empty path gives "/notes".
    QString path = address.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    address.setPath(path + QLatin1Char('/') + section, QUrl::DecodedMode);
    QUrlQuery query;
    // QUrlQuery leaves a plain '+' as it is, which many servers read as a space. Encoding the
    // values first sends a token "a+b" as "a%2Bb".
    query.addQueryItem(VisitIdKey, QString::fromLatin1(QUrl::toPercentEncoding(visitId)));
    query.addQueryItem(TokenKey, QString::fromLatin1(QUrl::toPercentEncoding(token)));
    address.setQuery(query);
    return address;
}

void MedicalPanel::setVisitId(const QString& visitId)
{
    // The same id again must not reload the page the user is working in. A different one reopens
    // the current section, and an empty one blanks the page.
    if (visitId == m_visitId) {
        return;
    }
    m_visitId = visitId;
    openSection(m_currentSection);
}

void MedicalPanel::setSectionsVisible(bool visible)
{
    m_sectionsVisible = visible;
    for (MedicalPanelButton* button : m_sectionButtons) {
        button->setVisible(visible);
    }
    // The checked button follows the return to the first section.
    if (m_buttonsGroup->checkedId() != 0) {
        m_buttonsGroup->setCheckedId(0);
    } else {
        // With the first button already checked, setCheckedId would change nothing, so the section
        // is opened directly to load its page again.
        openSection(0);
    }
    relayout();
    update();
}

void MedicalPanel::openSection(int index)
{
    // No visit, no address: the view is blanked, so the page of an earlier visit doesn't stay on
    // screen.
    if (m_visitId.isEmpty()) {
        load(QUrl());
        return;
    }
    m_currentSection = index;
    const QString section = sectionName(index);
    const QString base = config::serverConfig().productConfigValue(QString::fromLatin1(MedicalConsoleUrlKey));
    if (base.isEmpty()) {
        log(nullptr, LogLevel::Error, 0, QStringLiteral("Base url not found for medical panel"));
        load(QUrl());
        return;
    }
    // The token is read anew at each opening, so a retry or a section change uses the account's
    // current one.
    const QUrl address = consoleAddress(base, section, m_visitId, base::AccountManager::oauthToken());
    if (address.isEmpty()) {
        log(nullptr, LogLevel::Error, 0,
            QStringLiteral("Medical panel address refused for visit id of %1 characters")
                .arg(m_visitId.size()));
        load(QUrl());
        return;
    }
    load(address);
    // The log gets a copy of the address with the token taken out; the view was already given the
    // full one.
    QUrl shown = address;
    QUrlQuery query(shown);
    query.removeAllQueryItems(TokenKey);
    query.addQueryItem(TokenKey, QStringLiteral(""));
    shown.setQuery(query);
    log(nullptr, LogLevel::Info, 0, QStringLiteral("Medical panel base url => ") + shown.toString());
}

void MedicalPanel::load(const QUrl& address)
{
    // Kept even without a view, so requestedAddress still tells what was last asked for.
    m_requestedAddress = address;
    if (m_webView != nullptr) {
        m_webView->setUrl(address);
    }
}

MessageBox* MedicalPanel::failureBox() const
{
    return m_failureBox;
}

void MedicalPanel::showFailureBox()
{
    // One box at a time: a second failure while it is up changes nothing.
    if (m_failureBox != nullptr) {
        return;
    }
    if (m_webView != nullptr) {
        m_webView->hide();
    }
    auto* box = new MessageBox(tr("Error happened."), tr("Try Again"), QString(), false);
    // Only "Try Again" ends it: dismissed, the panel would stay blank.
    box->setFlag(Dialog::NotDismissable, true);
    connect(box, &MessageBox::confirmed, this, [this] {
        // A helper missing at the last look may have been installed since.
        if (m_webView == nullptr && !makeWebView()) {
            return;
        }
        // The view was hidden when the box came up, or has just been made and has no geometry yet.
        m_webView->show();
        relayout();
        openSection(m_currentSection);
    });
    auto* holder = new DialogHolder(box, this);
    connect(holder, &DialogHolder::finished, this, [this, holder] {
        // Cleared before showFailureBox can run below, which would otherwise return at its first
        // check. The holder is deleted later because it is still emitting this signal.
        m_failureBox = nullptr;
        holder->hide();
        holder->deleteLater();
        // The retry made no view either, so a new box offers the next try.
        if (m_webView == nullptr) {
            showFailureBox();
        }
    });
    m_failureBox = box;
    holder->updateGeometry();
    holder->show();
    holder->raise();
    // Above the holder, so the panel can still be closed while the box is up.
    m_closeButton->raise();
}

void MedicalPanel::relayout()
{
    // With a width of 400 and a column of 50 at scale 1, the column starts at 350, the buttons sit
    // at x 355 and y 5, 55, 105, 155 and 205, and the page is 350 wide.
    const int column = width() - m_buttonColumnWidth;
    for (int i = 0; i < SectionCount; ++i) {
        MedicalPanelButton* button = m_sectionButtons.at(size_t(i));
        button->resize(button->sizeHint());
        button->move(column + px(5), px(5) + i * px(50));
    }
    const QSize close = m_closeButton->size();
    if (m_sectionsVisible) {
        m_closeButton->move(column + (m_buttonColumnWidth - close.width()) / 2,
                            height() - close.height() - px(10));
    } else {
        // Without the column the page takes the full width and the close button lies over its top
        // right corner, hence the raise at the end.
        m_closeButton->move(width() - close.width() - px(10), px(10));
    }
    if (m_webView != nullptr) {
        m_webView->setGeometry(rect().adjusted(0, 0, m_sectionsVisible ? -m_buttonColumnWidth : 0, 0));
    }
    if (m_failureBox != nullptr) {
        m_failureBox->holder()->updateGeometry();
    }
    m_closeButton->raise();
}

void MedicalPanel::resizeEvent(QResizeEvent* event)
{
    AbstractMedicalPanel::resizeEvent(event);
    relayout();
}

void MedicalPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Seen under the button column and wherever the web view is hidden or was not made.
    painter.fillRect(rect(), guiStyle().color(ColorSlot::CallPanelButton).color());
}

} // namespace cvd::gui
