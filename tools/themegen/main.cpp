// Usage: cvd_themegen --icons <table> --palette <table> --font-table <table> --theme <icon theme dir>
//                     --fonts <Open Sans dir> --licenses <doc dir> --out <dir>
// Writes the artwork, theme.qrc, icontable.cpp, palettetable.cpp, fonttable.cpp and the slot enums
// include/gui/style/iconslot.h, colorslot.h and fontslot.h into the output folder.
#include "artwork.h"
#include "icondata.h"
#include "styletables.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QTextStream>

namespace {

// Writes files below the output folder and remembers each one as a Qt resource. A failure is
// reported and kept in m_ok but does not stop the run, so one run can show several problems; main
// reads ok() at the end.
class Output
{
public:
    explicit Output(const QString& dir)
        : m_dir(dir)
    {}

    // The relative path serves both as the file's place on disk and as its resource alias. It is
    // registered only after the data has been written in full.
    bool write(const QString& path, const QByteArray& data)
    {
        const QString full = m_dir.filePath(path);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            QTextStream(stderr) << "cvd_themegen: cannot write " << full << "\n";
            m_ok = false;
            return false;
        }
        addResource(path, path);
        return true;
    }

    bool writeImage(const QString& path, const QImage& image)
    {
        const QString full = m_dir.filePath(path);
        // QImage::save does not create folders, so the parent has to exist first.
        QDir().mkpath(QFileInfo(full).absolutePath());
        if (!image.save(full, "PNG")) {
            QTextStream(stderr) << "cvd_themegen: cannot write " << full << "\n";
            m_ok = false;
            return false;
        }
        addResource(path, path);
        return true;
    }

    void addResource(const QString& alias, const QString& file)
    {
        // Icon rows may share a name and so write the same path repeatedly. rcc should see it
        // once, so the first entry for an alias stands.
        if (!m_aliases.contains(alias)) {
            m_aliases.insert(alias);
            m_resources.append({alias, file});
        }
    }

    // Lists the resources registered so far, so it has to be called after the last addResource.
    // Names go into the XML unescaped and must not contain markup characters such as & or <.
    QByteArray qrc() const
    {
        QString out;
        QTextStream s(&out);
        s << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
        for (const auto& [alias, file] : m_resources) {
            s << "    <file alias=\"" << alias << "\">" << file << "</file>\n";
        }
        s << "</qresource>\n</RCC>\n";
        return out.toUtf8();
    }

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

private:
    QDir m_dir;
    bool m_ok = true;
    QSet<QString> m_aliases;
    // Kept as a list beside the set so that the entries come out in the order they were added.
    QList<QPair<QString, QString>> m_resources;
};

// For generated sources and the qrc itself, which must not become resources; that is why this
// bypasses Output.
bool writeText(const QString& outDir, const QString& path, const QString& text)
{
    const QString full = QDir(outDir).filePath(path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// Returns the word after the first occurrence of name. A missing option and one that ends the
// command line both give an empty string.
QString argument(const QStringList& args, const QString& name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// A vector icon's artwork is white when any of its rows recolours white artwork.
QHash<QString, QString> vectorArtworkColours(const QList<IconRow>& rows)
{
    QHash<QString, QString> colours;
    for (const IconRow& row : rows) {
        if (row.kind == QLatin1String("vector")) {
            const bool white = row.mode == QLatin1String("white");
            // White replaces an earlier black, while black is only entered for a new name. The
            // result therefore does not depend on row order: black then white and white then black
            // both end as white.
            if (white || !colours.contains(row.name)) {
                colours.insert(row.name, white ? QStringLiteral("#ffffff") : QStringLiteral("#000000"));
            }
        }
    }
    return colours;
}

// Draws the files each row asks for. A missing theme icon marks the run as failed and the loop
// goes on, so all of them are reported together. A raster row without a source, or a kind not
// tested here, writes nothing.
void writeIcons(Output& out, const QList<IconRow>& rows, const QString& themeDir)
{
    // Worked out over the whole table first, because rows with the same name share one SVG file
    // and its colour must suit all of them.
    const QHash<QString, QString> vectorColours = vectorArtworkColours(rows);
    for (const IconRow& row : rows) {
        const QString& name = row.name;
        // The sources starting with "@" are tested before the general raster case, which would
        // otherwise look them up as theme icon names.
        if (row.kind == QLatin1String("raster") && row.source == QLatin1String("@shadow_corner")) {
            // The corner number is the last character of the name, so a name ending in 2 selects
            // the top-right corner.
            const int which = name.right(1).toInt();
            out.writeImage(QStringLiteral("icons/%1.png").arg(name), shadowCornerImage(row.size, which));
            // Drawn anew at twice the size instead of enlarged, so a 19 px corner has a sharp 38
            // px version. Qt picks the @2x file on high-density screens.
            out.writeImage(QStringLiteral("icons/%1@2x.png").arg(name),
                           shadowCornerImage(2 * row.size, which));
        } else if (row.kind == QLatin1String("raster") && row.source.startsWith(QLatin1String("@double:"))) {
            // Drops the 8 characters of "@double:" and leaves the theme icon's name.
            const QString source = row.source.mid(8);
            const QByteArray svg = themeSvg(themeDir, source);
            if (svg.isEmpty()) {
                QTextStream(stderr) << "cvd_themegen: the theme has no icon " << source << "\n";
                out.fail();
                continue;
            }
            const QByteArray coloured = recolouredSvg(svg, rasterColour(name));
            out.writeImage(QStringLiteral("icons/%1.png").arg(name), doubledSvg(coloured, row.size));
            out.writeImage(QStringLiteral("icons/%1@2x.png").arg(name), doubledSvg(coloured, 2 * row.size));
        } else if (row.kind == QLatin1String("raster") && !row.source.isEmpty()) {
            const QByteArray svg = themeSvg(themeDir, row.source);
            if (svg.isEmpty()) {
                QTextStream(stderr) << "cvd_themegen: the theme has no icon " << row.source << "\n";
                out.fail();
                continue;
            }
            const QByteArray coloured = recolouredSvg(svg, rasterColour(name));
            out.writeImage(QStringLiteral("icons/%1.png").arg(name), renderSvg(coloured, row.size, row.size));
            out.writeImage(QStringLiteral("icons/%1@2x.png").arg(name),
                           renderSvg(coloured, 2 * row.size, 2 * row.size));
        } else if (row.kind == QLatin1String("vector")) {
            const QByteArray svg = themeSvg(themeDir, row.source);
            if (svg.isEmpty()) {
                QTextStream(stderr) << "cvd_themegen: the theme has no icon " << row.source << "\n";
                out.fail();
                continue;
            }
            // A disc carries the row's own colour, which goes into the SVG as it is and so must be
            // #rrggbb here. The other modes take the colour shared by all vector rows of that
            // name.
            out.write(QStringLiteral("icons/svg/%1.svg").arg(name),
                      row.mode == QLatin1String("disc") ? discSvg(svg, row.colour)
                                                        : recolouredSvg(svg, vectorColours.value(name)));
        } else if (row.kind == QLatin1String("logo")) {
            out.write(QStringLiteral("product/%1.svg").arg(name), productSvg(name));
        } else if (row.kind == QLatin1String("background")) {
            out.writeImage(QStringLiteral("images/%1.png").arg(name), backgroundImage());
        } else if (row.kind == QLatin1String("shadow")) {
            // One shadow row can name several images, separated by commas.
            const QStringList names = name.split(QLatin1Char(','));
            for (const QString& image : names) {
                // The depth stands between the first six and the last two characters: "shadow12dp"
                // gives 12 and a 24 x 24 image. A name needs at least eight characters for
                // chopped(2) to be valid. Text that is no number gives 0, an empty image that
                // cannot be saved, and so a failed run.
                out.writeImage(QStringLiteral("images/%1.png").arg(image),
                               shadowImage(image.mid(6).chopped(2).toInt()));
            }
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Has to be set before the application object, which loads the platform plugin when
    // constructed. With "offscreen" the tool runs on machines without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString tablePath = argument(args, QStringLiteral("--icons"));
    const QString palettePath = argument(args, QStringLiteral("--palette"));
    const QString fontTablePath = argument(args, QStringLiteral("--font-table"));
    const QString themeDir = argument(args, QStringLiteral("--theme"));
    const QString fontsDir = argument(args, QStringLiteral("--fonts"));
    const QString licensesDir = argument(args, QStringLiteral("--licenses"));
    const QString outDir = argument(args, QStringLiteral("--out"));
    // The licence folder is not required, as missing licence files are skipped below. Wrong usage
    // exits with 2, other failures with 1.
    if (tablePath.isEmpty() || palettePath.isEmpty() || fontTablePath.isEmpty() || themeDir.isEmpty() ||
        fontsDir.isEmpty() || outDir.isEmpty()) {
        QTextStream(stderr) << "usage: cvd_themegen --icons <table> --palette <table> --font-table <table> "
                               "--theme <dir> --fonts <dir> --licenses <dir> --out <dir>\n";
        return 2;
    }
    QList<IconRow> rows;
    QList<SlotTableRow> palette;
    QList<SlotTableRow> fonts;
    QString error;
    // The palette is read first because its slot names are the colour names the icon table may
    // use. Reading stops at the first table that fails, so error describes that one.
    if (!readPaletteTable(palettePath, palette, error) ||
        !readIconTable(tablePath, slotNames(palette), rows, error) ||
        !readFontTable(fontTablePath, fonts, error)) {
        QTextStream(stderr) << "cvd_themegen: " << error << "\n";
        return 1;
    }
    Output out(outDir);
    writeIcons(out, rows, themeDir);

    const QStringList sounds{QStringLiteral("call_ringtone"),
                             QStringLiteral("call_disconnect"),
                             QStringLiteral("call_reconnecting"),
                             QStringLiteral("new_msg_ringtone"),
                             QStringLiteral("cat"),
                             QStringLiteral("shutter")};
    // Each name but "shutter" has its own melody in soundWav; a new name added here without one
    // gets the default clicks.
    for (const QString& sound : sounds) {
        out.write(QStringLiteral("sounds/%1.wav").arg(sound), soundWav(sound));
    }
    // Fonts are not copied; the qrc points to them where they are. rcc resolves relative paths
    // from the qrc's folder, while the check here uses the working directory, so --fonts should be
    // absolute.
    for (const char* font : {"OpenSans-Bold.ttf", "OpenSans-Regular.ttf", "OpenSans-Semibold.ttf"}) {
        const QString path = QDir(fontsDir).filePath(QLatin1String(font));
        if (!QFile::exists(path)) {
            QTextStream(stderr) << "cvd_themegen: missing font " << path << "\n";
            // Ends the run before any generated source is written, though artwork and sounds are
            // already on disk.
            return 1;
        }
        out.addResource(QStringLiteral("fonts/") + QLatin1String(font), path);
    }
    for (const char* package : {"adwaita-icon-theme", "fonts-open-sans"}) {
        const QString path =
            QDir(licensesDir).filePath(QLatin1String(package) + QStringLiteral("/copyright"));
        // A missing licence file is no error; the resource is just left out.
        if (QFile::exists(path)) {
            out.addResource(QStringLiteral("licenses/") + QLatin1String(package), path);
        }
    }

    // The chain stops at the first file that cannot be written. The qrc comes last, when every
    // resource has been registered.
    const bool written =
        writeText(outDir, QStringLiteral("icontable.cpp"), iconTableSource(rows)) &&
        writeText(outDir, QStringLiteral("include/gui/style/iconslot.h"), iconSlotHeader(rows)) &&
        writeText(outDir, QStringLiteral("palettetable.cpp"), paletteTableSource(palette)) &&
        writeText(outDir, QStringLiteral("include/gui/style/colorslot.h"), colorSlotHeader(palette)) &&
        writeText(outDir, QStringLiteral("fonttable.cpp"), fontTableSource(fonts)) &&
        writeText(outDir, QStringLiteral("include/gui/style/fontslot.h"), fontSlotHeader(fonts)) &&
        writeText(outDir, QStringLiteral("theme.qrc"), QString::fromUtf8(out.qrc()));
    // Success needs both the sources written here and no earlier failure recorded by Output, such
    // as a missing icon.
    return written && out.ok() ? 0 : 1;
}
