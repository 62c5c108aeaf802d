#include "gui/text/applinkrouter.h"
#include "gui/text/botcommandlink.h"
#include "gui/text/customtextlink.h"
#include "gui/text/emaillink.h"
#include "gui/text/hashtaglink.h"
#include "gui/text/linkactions.h"
#include "gui/text/mentionlink.h"
#include "gui/text/textlink.h"

#include "tests/gui/recordinglinkactions.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace cvd;

namespace {

// Takes every address the desktop would open, for the schemes a link might hand it.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    static QStringList schemes()
    {
        return {QStringLiteral("http"),   QStringLiteral("https"),   QStringLiteral("ftp"),
                QStringLiteral("mailto"), QStringLiteral("file"),    QStringLiteral("javascript"),
                QStringLiteral("tel"),    QStringLiteral("corvani"), QStringLiteral("itmss"),
                QStringLiteral("qenmo"),  QStringLiteral("smb"),     QStringLiteral("abc")};
    }

    OpenedUrls()
    {
        for (const QString& scheme : schemes()) {
            QDesktopServices::setUrlHandler(scheme, this, "take");
        }
    }
    ~OpenedUrls() override
    {
        for (const QString& scheme : schemes()) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    QList<QUrl> urls;

public slots:
    void take(const QUrl& url) { urls.append(url); }
};

class RecordingRouter : public AppLinkRouter
{
public:
    bool route(const QString& url) override
    {
        routed.append(url);
        return url.startsWith(QLatin1String("https://web.example/")) ||
               url.startsWith(QLatin1String("corvani://"));
    }
    QStringList routed;
};

enum class Kind
{
    Text,
    Custom,
    Email,
    Mention,
    Hashtag,
    BotCommand
};

std::unique_ptr<AbstractTextLink> makeLink(Kind kind, const QString& text, bool fullyShown = true)
{
    switch (kind) {
    case Kind::Text:
        return std::make_unique<TextLink>(text, fullyShown);
    case Kind::Custom:
        return std::make_unique<CustomTextLink>(text);
    case Kind::Email:
        return std::make_unique<EmailLink>(text);
    case Kind::Mention:
        return std::make_unique<MentionLink>(text);
    case Kind::Hashtag:
        return std::make_unique<HashtagLink>(text);
    case Kind::BotCommand:
        return std::make_unique<BotCommandLink>(text);
    }
    return nullptr;
}

// A link of another kind with the same interface shape, as a message item would hand out.
class OtherKindLink : public base::Link
{
public:
    base::LinkKind kind() const override { return base::LinkKind::Peer; }
    void onClick() override {}
    bool equals(const base::Link* other) const override { return other == this; }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestTextLinks : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        AppLinkRouter::install(nullptr);
        LinkActions::install(nullptr);
    }

    void displayTextAndTarget_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("target");

        QTest::newRow("no scheme") << "example.com/path?q=1"
                                   << "example.com/path?q=1"
                                   << "http://example.com/path?q=1";
        QTest::newRow("upper-case scheme") << "HTTPS://example.com/a"
                                           << "https://example.com/a"
                                           << "https://example.com/a";
        QTest::newRow("scheme without slashes") << "tel:12345"
                                                << "tel:12345"
                                                << "http://tel:12345";
        QTest::newRow("encoded path shown decoded")
            << "example.com/%D0%BF%D1%83%D1%82%D1%8C" << QString::fromUtf8("example.com/путь")
            << "http://example.com/%D0%BF%D1%83%D1%82%D1%8C";
        QTest::newRow("plain non-ASCII path encoded")
            << QString::fromUtf8("example.com/путь") << QString::fromUtf8("example.com/путь")
            << "http://example.com/%D0%BF%D1%83%D1%82%D1%8C";
        QTest::newRow("password hidden in display") << "http://user:secret@example.com/x"
                                                    << "http://user@example.com/x"
                                                    << "http://user:secret@example.com/x";
        QTest::newRow("unparsable kept") << "http://exa mple.com:99999"
                                         << "http://exa mple.com:99999"
                                         << "http://exa mple.com:99999";
    }

    void displayTextAndTarget()
    {
        QFETCH(QString, text);
        QFETCH(QString, display);
        QFETCH(QString, target);
        const TextLink link(text, true);
        QCOMPARE(link.text(), text);
        QCOMPARE(link.displayText(), display);
        QCOMPARE(link.target(), target);
        QCOMPARE(link.kind(), base::LinkKind::Text);
    }

    void plainLinksKeepTheirText_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("email") << Kind::Email << "a.b@example.com";
        QTest::newRow("mention") << Kind::Mention << "@john";
        QTest::newRow("hashtag") << Kind::Hashtag << "#tag";
        QTest::newRow("bot command") << Kind::BotCommand << "/start@SomeBot";
    }

    void plainLinksKeepTheirText()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        const auto link = makeLink(kind, text);
        QCOMPARE(link->displayText(), text);
        QCOMPARE(link->target(), text);
        QVERIFY(link->fullyShown());
        link->setFullyShown(false);
        QVERIFY(link->fullyShown());
    }

    void equality_data()
    {
        QTest::addColumn<Kind>("firstKind");
        QTest::addColumn<bool>("firstShown");
        QTest::addColumn<Kind>("secondKind");
        QTest::addColumn<bool>("secondShown");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<bool>("equal");

        const QString same = QStringLiteral("example.com");
        QTest::newRow("same text link") << Kind::Text << true << Kind::Text << true << same << true;
        QTest::newRow("fully shown differs") << Kind::Text << true << Kind::Text << false << same << false;
        QTest::newRow("other text") << Kind::Text << true << Kind::Text << true << "example.org" << false;
        QTest::newRow("custom vs shortened text link")
            << Kind::Custom << false << Kind::Text << false << same << true;
        QTest::newRow("custom vs full text link")
            << Kind::Custom << false << Kind::Text << true << same << false;
        QTest::newRow("email vs mention") << Kind::Email << true << Kind::Mention << true << same << false;
        QTest::newRow("hashtag vs hashtag") << Kind::Hashtag << true << Kind::Hashtag << true << same << true;
        QTest::newRow("bot command vs hashtag")
            << Kind::BotCommand << true << Kind::Hashtag << true << same << false;
    }

    void equality()
    {
        QFETCH(Kind, firstKind);
        QFETCH(bool, firstShown);
        QFETCH(Kind, secondKind);
        QFETCH(bool, secondShown);
        QFETCH(QString, secondText);
        QFETCH(bool, equal);
        const auto first = makeLink(firstKind, QStringLiteral("example.com"), firstShown);
        const auto second = makeLink(secondKind, secondText, secondShown);
        QCOMPARE(first->equals(second.get()), equal);
        QCOMPARE(second->equals(first.get()), equal);
    }

    void neverEqualToNullOrOtherKinds()
    {
        const TextLink link(QStringLiteral("example.com"), true);
        const OtherKindLink other;
        QVERIFY(!link.equals(nullptr));
        QVERIFY(!link.equals(&other));
    }

    void changedFlagBreaksEquality()
    {
        TextLink link(QStringLiteral("example.com"), true);
        const TextLink copy(QStringLiteral("example.com"), true);
        QVERIFY(link.equals(&copy));
        link.setFullyShown(false);
        QVERIFY(!link.fullyShown());
        QVERIFY(!link.equals(&copy));
    }

    void openingAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("opened");

        QTest::newRow("bare host") << "example.com/a" << int(Qt::LeftButton) << "http://example.com/a";
        QTest::newRow("middle button")
            << "https://example.com" << int(Qt::MiddleButton) << "https://example.com";
        QTest::newRow("right button") << "https://example.com" << int(Qt::RightButton) << QString();
        QTest::newRow("ftp") << "ftp://files.example.com/x" << int(Qt::LeftButton)
                             << "ftp://files.example.com/x";
        QTest::newRow("file scheme ignored") << "file:///etc/passwd" << int(Qt::LeftButton) << QString();
        QTest::newRow("script scheme ignored")
            << "javascript://x.com/%0Aalert(1)" << int(Qt::LeftButton) << QString();
        // Every scheme the entity finder makes links of opens, and only those.
        QTest::newRow("store scheme of the finder")
            << "itmss://example.com/app" << int(Qt::LeftButton) << "itmss://example.com/app";
        QTest::newRow("other scheme of the finder")
            << "QENMO://example.com/x" << int(Qt::LeftButton) << "qenmo://example.com/x";
        QTest::newRow("share ignored") << "smb://server.local/share" << int(Qt::LeftButton) << QString();
    }

    void openingAddresses()
    {
        QFETCH(QString, text);
        QFETCH(int, button);
        QFETCH(QString, opened);
        OpenedUrls urls;
        TextLink(text, true).open(button);
        const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)};
        QCOMPARE(urls.urls, expected);
    }

    void programLinksGoToTheApplication()
    {
        OpenedUrls urls;
        RecordingRouter router;
        AppLinkRouter::install(&router);
        TextLink(QStringLiteral("https://web.example/12/alias"), true).onClick();
        TextLink(QStringLiteral("corvani:///org/12/alias"), true).onClick();
        TextLink(QStringLiteral("https://example.com/"), true).onClick();
        QCOMPARE(router.routed, (QStringList{QStringLiteral("https://web.example/12/alias"),
                                             QStringLiteral("corvani:///org/12/alias"),
                                             QStringLiteral("https://example.com/")}));
        QCOMPARE(urls.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))});
    }

    void customLinksAndHashtagsDoNothing()
    {
        OpenedUrls urls;
        RecordingRouter router;
        AppLinkRouter::install(&router);
        CustomTextLink(QStringLiteral("https://example.com")).onClick();
        HashtagLink(QStringLiteral("#tag")).onClick();
        QVERIFY(router.routed.isEmpty());
        QVERIFY(urls.urls.isEmpty());
    }

    void emailOpensANewMail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("address") << "a.b@example.com"
                                 << "a.b@example.com";
        QTest::newRow("query stays in the address") << "a@example.com?attach=/etc/passwd"
                                                    << "a@example.com?attach=/etc/passwd";
    }

    void emailOpensANewMail()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        OpenedUrls urls;
        EmailLink(text).open(Qt::RightButton);
        QVERIFY(urls.urls.isEmpty());
        EmailLink(text).onClick();
        QCOMPARE(urls.urls.size(), 1);
        QCOMPARE(urls.urls.first().scheme(), QStringLiteral("mailto"));
        QCOMPARE(urls.urls.first().path(), path);
        QVERIFY(!urls.urls.first().hasQuery());
    }

    void mentionsAndCommandsReachTheChat()
    {
        MentionLink(QStringLiteral("@john")).onClick();
        BotCommandLink(QStringLiteral("/start")).onClick();

        RecordingActions actions;
        LinkActions::install(&actions);
        MentionLink(QStringLiteral("@john")).onClick();
        MentionLink(QStringLiteral("@jane")).open(Qt::RightButton);
        BotCommandLink(QStringLiteral("/start@SomeBot")).open(Qt::MiddleButton);
        BotCommandLink(QStringLiteral("/stop")).open(Qt::RightButton);
        QCOMPARE(actions.calls,
                 (QStringList{QStringLiteral("alias john"), QStringLiteral("send /start@SomeBot")}));
    }
};

QTEST_MAIN(TestTextLinks)
#include "tst_textlinks.moc"
