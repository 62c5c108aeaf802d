#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace cvd {

// The patterns that find the entities of a message text: bot commands, inline code, links with
// and without a scheme, hashtags, the two halves of an e-mail address, mentions and preformatted
// blocks. Compiled on first use; the leading and trailing delimiters are capture groups.
const QRegularExpression& botCommandRegex();
const QRegularExpression& inlineCodeRegex();
const QRegularExpression& urlRegex();
const QRegularExpression& schemeUrlRegex();
const QRegularExpression& hashtagRegex();
const QRegularExpression& emailLocalTailRegex();
const QRegularExpression& emailLocalHeadRegex();
const QRegularExpression& mentionRegex();
const QRegularExpression& preBlockRegex();

// A password of at least minimumLength characters, none of them white space.
QString passwordLengthPattern(int minimumLength);

// The languages the program knows, as Qt's language numbers.
const QList<quint16>& supportedLanguages();
// Those the language choice offers: English, the program's own texts, and each other one whose
// translation file is in the program's folder.
QList<quint16> offeredLanguages();
// Where a language's translation is: "im.<language code>.qm" in the folder "lang" of the program.
QString translationFolder();
QString translationFileName(quint16 language);

// The key of the product configuration that holds the medical console's base address.
inline constexpr const char* MedicalConsoleUrlKey = "doctor-console-base-url";

} // namespace cvd
