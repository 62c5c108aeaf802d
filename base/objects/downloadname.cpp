/*
 * Turns a file name picked by a sender into a path in the download folder, and tells whether a
 * file could run something when opened. downloadTargetPath is the full route: safeDownloadName
 * cleans the name, uniqueFilePath finds a free one, and the result is checked to lie directly in
 * the folder. replaceHiddenCharacters is the first step of the cleaning. isRunnableFile works
 * apart from these, on a file path rather than on a proposed name.
 */
#include "base/objects/downloadname.h"

#include "core/applog.h"
#include "core/fileutils.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>

namespace cvd::base {

namespace {

const QString DefaultName = QStringLiteral("document");
// Room for " (199)" and the file system's 255-byte limit in UTF-8.
constexpr int MaxNameBytes = 200;

bool isInvalidChar(QChar c)
{
    static const QString invalid = QStringLiteral("<>:\"/\\|?*");
    return invalid.contains(c);
}

// The pattern is anchored at both ends and ignores case, so nul and COM1 match while COM10 and
// console do not.
bool isDeviceName(const QString& base)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(base).hasMatch();
}

// Takes whole characters until the next would pass the limit in UTF-8 bytes: with a limit of 5,
// three two-byte letters are cut to two, which is 4 bytes.
QString capped(const QString& text, int maxBytes)
{
    QString result;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString piece = text.mid(i, pair ? 2 : 1);
        const int size = int(piece.toUtf8().size());
        if (bytes + size > maxBytes) {
            break;
        }
        result += piece;
        bytes += size;
        i += pair ? 1 : 0;
    }
    return result;
}

// Opening these runs what they hold, on some desktop or other, or installs or mounts it: programs,
// scripts, launchers and shortcuts, the web and click-once launchers (Java Web Start, .NET), the
// software centres' references and packages, Windows consoles, shell folders and help files, and
// disc images.
const QStringList RunnableSuffixes = {
    QStringLiteral("app"),         QStringLiteral("appimage"),   QStringLiteral("apk"),
    QStringLiteral("application"), QStringLiteral("appref-ms"),  QStringLiteral("bash"),
    QStringLiteral("bat"),         QStringLiteral("bin"),        QStringLiteral("chm"),
    QStringLiteral("cmd"),         QStringLiteral("com"),        QStringLiteral("command"),
    QStringLiteral("cpl"),         QStringLiteral("csh"),        QStringLiteral("deb"),
    QStringLiteral("desktop"),     QStringLiteral("dll"),        QStringLiteral("elf"),
    QStringLiteral("exe"),         QStringLiteral("flatpakref"), QStringLiteral("flatpakrepo"),
    QStringLiteral("hta"),         QStringLiteral("iso"),        QStringLiteral("jar"),
    QStringLiteral("jnlp"),        QStringLiteral("js"),         QStringLiteral("jse"),
    QStringLiteral("ksh"),         QStringLiteral("library-ms"), QStringLiteral("lnk"),
    QStringLiteral("msc"),         QStringLiteral("msi"),        QStringLiteral("msp"),
    QStringLiteral("pif"),         QStringLiteral("pl"),         QStringLiteral("ps1"),
    QStringLiteral("py"),          QStringLiteral("pyw"),        QStringLiteral("rb"),
    QStringLiteral("reg"),         QStringLiteral("rpm"),        QStringLiteral("run"),
    QStringLiteral("scf"),         QStringLiteral("scr"),        QStringLiteral("sh"),
    QStringLiteral("snap"),        QStringLiteral("url"),        QStringLiteral("vb"),
    QStringLiteral("vbe"),         QStringLiteral("vbs"),        QStringLiteral("webloc"),
    QStringLiteral("ws"),          QStringLiteral("wsf"),        QStringLiteral("wsh"),
    QStringLiteral("zsh"),
};

const QStringList RunnableTypes = {
    QStringLiteral("application/x-executable"),
    QStringLiteral("application/x-sharedlib"),
    QStringLiteral("application/x-shellscript"),
    QStringLiteral("application/x-desktop"),
    QStringLiteral("application/x-ms-dos-executable"),
    QStringLiteral("application/x-msdownload"),
    QStringLiteral("application/x-ms-shortcut"),
    QStringLiteral("application/x-msi"),
    QStringLiteral("application/javascript"),
    QStringLiteral("application/x-java-archive"),
    QStringLiteral("application/x-java-jnlp-file"),
    QStringLiteral("application/vnd.flatpak.ref"),
    QStringLiteral("application/vnd.flatpak.repo"),
    QStringLiteral("application/vnd.snap"),
    QStringLiteral("application/vnd.ms-htmlhelp"),
    QStringLiteral("application/x-cd-image"),
    QStringLiteral("application/x-perl"),
    QStringLiteral("application/x-python"),
    QStringLiteral("text/x-python"),
    QStringLiteral("application/x-ruby"),
};

// inherits also follows parent types and aliases, so a type derived from a listed one counts
// without its own entry.
bool isRunnableType(const QMimeType& type)
{
    for (const QString& name : RunnableTypes) {
        if (type.inherits(name)) {
            return true;
        }
    }
    return false;
}

bool isHiddenCharacter(char32_t code)
{
    // Letters and symbols that draw as blanks.
    switch (code) {
    case U'\u115F': // Hangul choseong filler
    case U'\u1160': // Hangul jungseong filler
    case U'\u2800': // Braille pattern blank
    case U'\u3164': // Hangul filler
    case U'\uFFA0': // Halfwidth Hangul filler
        return true;
    default:
        break;
    }
    switch (QChar::category(code)) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString replaceHiddenCharacters(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Characters beyond 16 bits must be judged as one code point, as some of them are
        // invisible format characters too; a lone surrogate is judged by itself and copied
        // unchanged.
        const bool pair =
            name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1)) : name.at(i).unicode();
        // Comparing with the end of the result, not the previous input character, makes two
        // different spaces in a row collapse as well: a no-break space followed by an em space
        // gives one plain space.
        if (QChar::category(code) == QChar::Separator_Space) {
            // A run of spaces, which could push the real extension out of view, shows as one.
            if (!result.endsWith(QLatin1Char(' '))) {
                result += QLatin1Char(' ');
            }
        } else if (isHiddenCharacter(code)) {
            result += QLatin1Char('_');
        } else {
            result += QStringView(name).mid(i, pair ? 2 : 1);
        }
        i += pair ? 1 : 0;
    }
    return result;
}

bool isRunnableFile(const QString& path)
{
    const QFileInfo info(path);
    // The checks that need no reading of the content come first. The suffix is what follows the
    // last dot, so report.pdf.exe is caught as exe.
    if (info.isExecutable() || RunnableSuffixes.contains(info.suffix(), Qt::CaseInsensitive)) {
        return true;
    }
    const QMimeDatabase types;
    // Name and content are asked separately because they can disagree: a script renamed to
    // notes.txt has a harmless type by name but may be known by its first bytes.
    return isRunnableType(types.mimeTypeForFile(info, QMimeDatabase::MatchExtension)) ||
           isRunnableType(types.mimeTypeForFile(info, QMimeDatabase::MatchContent));
}

QString safeDownloadName(const QString& fileName)
{
    QString name = replaceHiddenCharacters(fileName);
    // Both separators count whatever the platform, as the sender's may differ from ours; with
    // neither present the index is -1 and the whole name is kept.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(slash + 1);
    for (QChar& c : name) {
        if (isInvalidChar(c)) {
            c = QLatin1Char('_');
        }
    }
    // Trailing dots and blanks vanish on some file systems, which would change the name.
    while (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    // A leading dot hides the file, and some hidden names are read by shells and desktops.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' '))) {
        name.remove(0, 1);
    }
    name = name.trimmed();
    // A name made of dots and spaces, such as "...", has been stripped to nothing by now.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return DefaultName;
    }
    const FileNameParts parts = splitFileName(name);
    QString base = parts.base;
    // Windows reserves these names even with an extension, so nul.txt becomes _nul.txt. The prefix
    // goes on before the cut below so that it counts towards the limit.
    if (isDeviceName(base)) {
        base.prepend(QLatin1Char('_'));
    }
    const QString extension = capped(parts.extension, 16);
    // The extension is cut on its own, to 16 bytes, so that a long base cannot push it out. With
    // pdf the base gets 200 - 3 - 1 = 196 bytes, and the name with its dot at most 200.
    base = capped(base, MaxNameBytes - int(extension.toUtf8().size()) - 1);
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

QString downloadsFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/Corvani");
    if (!QDir().mkpath(folder)) {
        log("filemedia", LogLevel::Error, 0, QStringLiteral("downloadsFolder() cannot make %1").arg(folder));
        return {};
    }
    return QDir::toNativeSeparators(folder);
}

QString downloadTargetPath(const QString& folder, const QString& fileName)
{
    const FileNameParts parts = splitFileName(safeDownloadName(fileName));
    const QString path = uniqueFilePath(folder, parts.base, parts.extension);
    if (path.isEmpty()) {
        return {};
    }
    // Canonical paths resolve symbolic links and .. parts, so a folder reached through a link
    // still equals the parent of its own files. They are empty for a folder that does not exist,
    // so the folder must be made first.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (canonicalFolder.isEmpty() || parent != canonicalFolder) {
        return {};
    }
    return QDir::toNativeSeparators(path);
}

} // namespace cvd::base
