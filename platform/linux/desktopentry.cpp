#include "platform/linux/desktopentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace cvd::platform {

namespace {

QString entryHead(const QString& programPath, const QString& arguments)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Corvani\n"
                          "Exec=%1%2\n"
                          "Terminal=false\n")
        .arg(quotedExecArgument(programPath), arguments);
}

} // namespace

QString quotedExecArgument(const QString& argument)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; then the value's own escapes
    // apply ('\' doubled, line breaks and tabs as escapes), and '%' is doubled against field codes.
    QString quoted;
    quoted.reserve(argument.size() + 8);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    QString value;
    value.reserve(quoted.size() + 8);
    for (const QChar c : std::as_const(quoted)) {
        switch (c.unicode()) {
        case '\\':
            value += QLatin1String("\\\\");
            break;
        case '\n':
            value += QLatin1String("\\n");
            break;
        case '\t':
            value += QLatin1String("\\t");
            break;
        case '\r':
            value += QLatin1String("\\r");
            break;
        case '%':
            value += QLatin1String("%%");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString schemeHandlerEntry(const QString& programPath)
{
    return entryHead(programPath, QStringLiteral(" -o %u")) +
           QStringLiteral("MimeType=%1;\nCategories=Network;InstantMessaging;\n")
               .arg(QLatin1String(SchemeMimeType));
}

QString autostartEntry(const QString& programPath)
{
    return entryHead(programPath, QString()) + QStringLiteral("X-GNOME-Autostart-enabled=true\n");
}

QString withDefaultApplication(const QString& mimeapps, const QString& mimeType, const QString& desktopFileId)
{
    const QString section = QStringLiteral("[Default Applications]");
    const QString line = mimeType + QLatin1Char('=') + desktopFileId;
    QStringList lines = mimeapps.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed == section) {
            sectionAt = i;
            continue;
        }
        if (sectionAt < 0 || trimmed.startsWith(QLatin1Char('['))) {
            if (sectionAt >= 0) {
                break;
            }
            continue;
        }
        if (trimmed.section(QLatin1Char('='), 0, 0).trimmed() == mimeType) {
            lines[i] = line;
            return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
    }
    if (sectionAt < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) {
            lines.append(QString());
        }
        lines.append(section);
        lines.append(line);
    } else {
        lines.insert(sectionAt + 1, line);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool writeFileIfChanged(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return true;
    }
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes);
    return file.commit();
}

} // namespace cvd::platform
