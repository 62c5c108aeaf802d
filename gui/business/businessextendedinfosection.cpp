/*
 * Shows one of three texts at a time in a single label below a switch bar. setProfile() fills a
 * map keyed by tab id and selects the first tab; the bar's itemSelected signal leads to
 * onTabSelected(), which looks the text up, writes it to the label and passes the id on.
 */
#include "gui/business/businessextendedinfosection.h"

#include "base/objects/cvbusinessextendedprofile.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/switchbar.h"

namespace cvd::gui {

namespace {

// These ids serve both as switch bar items and as keys of m_texts, so the two have to stay in
// step.
enum Tab
{
    About = 0,
    Education = 1,
    Languages = 2,
};

} // namespace

BusinessExtendedInfoSection::BusinessExtendedInfoSection(const QString& title, int titleIndent,
                                                         int contentIndent, QWidget* parent)
    : BaseSection(title, titleIndent, contentIndent, parent)
    , m_tabs(new SwitchBar(this, QSize(px(80), px(24)), px(2),
                           StyleFont(px(13), 0, QStringLiteral("Open Sans Semibold")),
                           guiStyle().color(ColorSlot::DarkGreyText), false))
    , m_text(new Label(this, QString(), StyleFont(px(13), 0, 0)))
{
    m_text->setColors(guiStyle().color(ColorSlot::DarkGreyText), guiStyle().color(ColorSlot::DarkGreyText));
    m_tabs->addItem(About, tr("About"));
    m_tabs->addItem(Education, tr("Education"));
    m_tabs->addItem(Languages, tr("Languages"));
    m_tabs->relayout();
    connect(m_tabs, &SwitchBar::itemSelected, this, &BusinessExtendedInfoSection::onTabSelected);
}

void BusinessExtendedInfoSection::setProfile(const QSharedPointer<base::CVBusinessExtendedProfile>& profile)
{
    if (profile.isNull()) {
        // Empty entries rather than an empty map: isEmpty() turns false even for a null profile.
        m_texts = {{About, QString()}, {Education, QString()}, {Languages, QString()}};
    } else {
        m_texts = {{About, profile->bio()},
                   {Education, profile->qualifications().join(QStringLiteral("\n\n"))},
                   {Languages, profile->languages().join(QLatin1Char('\n'))}};
    }
    m_tabs->selectItem(About, false);
}

void BusinessExtendedInfoSection::onTabSelected(int id)
{
    QString text = m_texts.value(id);
    // An empty text and a missing key both end here, as QMap::value() gives an empty string for an
    // unknown id.
    if (text.isEmpty()) {
        text = tr("not set");
    }
    m_text->setText(text);
    const int w = qMax(width(), m_tabs->width());
    m_text->resize(w, m_text->heightForWidth(w));
    emit itemSelected(id);
}

QSize BusinessExtendedInfoSection::layoutBody(int width, int left, int top)
{
    m_tabs->move(left, top);
    const int labelTop = top + m_tabs->height() + px(8);
    // Never narrower than the tab bar.
    const int w = qMax(m_tabs->width(), width - px(8) - left);
    m_text->setGeometry(left, labelTop, w, m_text->heightForWidth(w));
    return QSize(width, labelTop + m_text->height() + px(8));
}

} // namespace cvd::gui
