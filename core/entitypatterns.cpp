#include "core/entitypatterns.h"

#include "core/globalconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace cvd {

namespace {

// What may stand before an entity, U+0010 being the delimiter of inline commands.
const QString LeadSet = QStringLiteral("\\s.,:;<>|'\"\\[\\]{}`~!%^*()\\-+=\\x{10}");
const QString LeadSetWithQuestion = QStringLiteral("\\s.,:;<>|'\"\\[\\]{}`~!?%^*()\\-+=\\x{10}");

QString leadA()
{
    return QStringLiteral("(^|[") + LeadSet + QStringLiteral("])");
}

QString leadB()
{
    return QStringLiteral("(^|[") + LeadSetWithQuestion + QStringLiteral("])");
}

QString trailB()
{
    return QStringLiteral("([") + LeadSetWithQuestion + QStringLiteral("]|$)");
}

constexpr auto Unicode = QRegularExpression::UseUnicodePropertiesOption;

} // namespace

const QRegularExpression& botCommandRegex()
{
    static const QRegularExpression pattern(
        leadA() + QStringLiteral("/[A-Za-z_0-9-]{1,64}(@[A-Za-z_0-9]{5,32})?([\\W]|$)"));
    return pattern;
}

const QRegularExpression& inlineCodeRegex()
{
    static const QRegularExpression pattern(leadB() + QStringLiteral("(`)[^\\n]+?(`)") + trailB(), Unicode);
    return pattern;
}

const QRegularExpression& urlRegex()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\w\\$\\-\\_%=\\.])(?:([a-zA-Z]+)://)?((?:[A-Za-zА-яА-ЯёЁ0-9\\-\\_]+\\.){1,10}"
                       "([A-Za-zрф\\-\\d]{2,22})(\\:\\d+)?)"),
        Unicode);
    return pattern;
}

const QRegularExpression& schemeUrlRegex()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\w\\$\\-\\_%=\\.])(?:([a-zA-Z]+)://)((?:[A-Za-zА-яА-ЯёЁ0-9\\-\\_]+\\.){0,5}"
                       "([A-Za-zрф\\-\\d]{2,22})(\\:\\d+)?)"),
        Unicode);
    return pattern;
}

const QRegularExpression& hashtagRegex()
{
    static const QRegularExpression pattern(leadA() + QStringLiteral("#[\\w]{2,64}([\\W]|$)"), Unicode);
    return pattern;
}

const QRegularExpression& emailLocalTailRegex()
{
    static const QRegularExpression pattern(QStringLiteral("[a-zA-Z\\-_\\.0-9]{1,256}$"));
    return pattern;
}

const QRegularExpression& emailLocalHeadRegex()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z\\-_\\.0-9]{1,256}\\@"));
    return pattern;
}

const QRegularExpression& mentionRegex()
{
    static const QRegularExpression pattern(leadA() + QStringLiteral("@[A-Za-z_0-9]{3,32}([\\W]|$)"),
                                            Unicode);
    return pattern;
}

const QRegularExpression& preBlockRegex()
{
    static const QRegularExpression pattern(leadB() + QStringLiteral("(````?)[\\s\\S]+?(````?)") + trailB(),
                                            Unicode);
    return pattern;
}

QString passwordLengthPattern(int minimumLength)
{
    return QStringLiteral("^\\S{%0,}$").replace(QLatin1String("%0"), QString::number(minimumLength));
}

const QList<quint16>& supportedLanguages()
{
    static const QList<quint16> languages{75, 14};
    return languages;
}

QList<quint16> offeredLanguages()
{
    QList<quint16> offered;
    for (const quint16 language : supportedLanguages()) {
        if (language == QLocale::English ||
            QFileInfo::exists(QDir(translationFolder()).filePath(translationFileName(language)))) {
            offered.append(language);
        }
    }
    return offered;
}

QString translationFolder()
{
    return config::binFolder() + QDir::separator() + QStringLiteral("lang");
}

QString translationFileName(quint16 language)
{
    const QString code = QLocale(QLocale::Language(language)).name().section(QLatin1Char('_'), 0, 0);
    return QStringLiteral("im.%0.qm").replace(QLatin1String("%0"), code);
}

} // namespace cvd
