#include "libraries.h"

#include "demo_log.h"

#include <QFile>
#include <QRegularExpression>

namespace demo {

namespace {

struct Source {
    const char *name;
    const char *file; // under :/demo_host/licences/
    // When false, loaded() skips the entry entirely, so QtKeychain is listed only in builds made
    // with keychain support.
    bool linked;
    // For a file in free text, which states its terms in prose: the licence it is and,
    // when it names no copyright line, who it says holds the rights.
    const char *freeTextLicence = nullptr;
    const char *freeTextHolder = nullptr;
};

#ifdef VELTRANO_HAVE_KEYCHAIN
// Follows the build flag, so the licence list matches what this build links.
constexpr bool kKeychain = true;
#else
constexpr bool kKeychain = false;
#endif

// What the app links and ships, each with the file its package installs.
const Source kSources[] = {
    {"Qt Base (Core, GUI, Network, SQL)", "libqt6core6.copyright", true},
    {"Qt Declarative (QML, Quick, Quick Controls)", "libqt6qml6.copyright", true},
    {"Qt SVG", "libqt6svg6.copyright", true},
    {"Qt Multimedia", "libqt6multimedia6.copyright", true},
    {"Qt PDF", "libqt6pdf6.copyright", true},
    {"Qt WebEngine", "libqt6webenginecore6.copyright", true},
    {"Qt WebChannel", "libqt6webchannel6.copyright", true},
    {"QCoro", "libqcoro6core0.copyright", true},
    {"QtKeychain", "libqt6keychain1.copyright", kKeychain},
    {"ZXing-C++", "libzxing2.copyright", true},
    {"SQLite", "libsqlite3-0.copyright", true},
    {"libzip", "libzip4.copyright", true, "BSD-3-Clause"},
    {"Material Icons", "fonts-material-design-icons-iconfont.copyright", true},
    {"Material Design Icons", "mdi-font.LICENSE", true, "Pictogrammers Free License", "The Pictogrammers icon group"},
    {"Roboto", "fonts-roboto.copyright", true},
    {"Noto fonts", "fonts-noto-core.copyright", true},
    {"Noto CJK", "fonts-noto-cjk.copyright", true},
    {"Noto Color Emoji", "fonts-noto-color-emoji.copyright", true},
};

// Gives an empty string both for a missing resource and for an empty file; loaded() treats either
// as "not shipped".
QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// A paragraph's continuation lines: one space taken off, "." a blank line.
QString unfold(const QStringList &lines)
{
    // Drops only the first character of each line, the single space that marks a continuation. For
    // example, "  indented" keeps one space, and " ." becomes an empty line.
    QStringList out;
    for (const QString &line : lines) {
        const QString body = line.mid(1);
        out.append(body.trimmed() == QLatin1String(".") ? QString() : body);
    }
    while (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
    return out.join(u'\n');
}

// first holds the trimmed text after the colon on the key line; continuation holds the following
// indented lines raw, leading whitespace included, for unfold() or fieldText() to treat.
struct Field {
    QString first;
    QStringList continuation;
};

// A blank line ends a paragraph. Lines starting with '#' are skipped. An indented line extends the
// last key seen, and a line with no colon, or with a colon in the first column, is ignored. Keys
// are lower-cased, so "License" and "license" are one field; a repeated key in one paragraph
// replaces the earlier one.
QList<QMap<QString, Field>> paragraphs(const QString &text)
{
    QList<QMap<QString, Field>> out;
    QMap<QString, Field> current;
    QString key;
    auto flush = [&] {
        if (!current.isEmpty()) out.append(current);
        current.clear();
        key.clear();
    };
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        if (line.startsWith(u'#')) continue;
        // front() cannot see an empty line here, because blank lines were handled above; an
        // indented line before any key of its paragraph is dropped.
        if (line.front().isSpace()) {
            if (!key.isEmpty()) current[key].continuation.append(line);
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0) continue;
        key = line.left(colon).trimmed().toLower();
        current[key] = Field{line.mid(colon + 1).trimmed(), {}};
    }
    flush();
    return out;
}

QString fieldText(const Field &f)
{
    QStringList lines;
    if (!f.first.isEmpty()) lines.append(f.first);
    for (const QString &l : f.continuation) lines.append(l.trimmed());
    return lines.join(u'\n');
}

// The names inside an expression ("LGPL-3 or GPL-2", "GPL-3 with Qt-1.0 exception").
QStringList namesOf(const QString &expression)
{
    // Splits on "or" or "and" surrounded by whitespace, in any case, or on commas. "LGPL-3 or
    // GPL-2" gives two names, while "GPL-3 with Qt-1.0 exception" stays one name because "with" is
    // not a separator.
    static const QRegularExpression split(QStringLiteral("\\s+(?:or|and)\\s+|\\s*,\\s*"), QRegularExpression::CaseInsensitiveOption);
    QStringList names = expression.split(split, Qt::SkipEmptyParts);
    for (QString &n : names) n = n.trimmed();
    return names;
}

// The full text of a licence the system keeps under common-licenses, when a paragraph refers to it.
QString commonLicence(const QString &paragraph)
{
    // The name must end in a letter, digit or '+', so a reference ending a sentence,
    // ".../common-licenses/GPL-3.", captures "GPL-3". Only the first reference is used, and the
    // text is read from the bundled copy under common/, not from the system path.
    static const QRegularExpression ref(QStringLiteral("/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])"));
    const QRegularExpressionMatch m = ref.match(paragraph);
    if (!m.hasMatch()) return QString();
    return readResource(QStringLiteral(":/demo_host/licences/common/") + m.captured(1));
}

// Hard-wrapped text as paragraphs that wrap where they are shown: lines of one
// paragraph are joined, but a list item starts a line of its own.
QString reflow(const QString &text)
{
    // Matches a list marker at the start of a line, after optional indentation: "1. ", "a) ",
    // "(iv) ", "- ", "* " or "• ". Such a line starts a new line; any other line is joined to the
    // previous one with a space. For example, "conditions\nare met:\n1. Keep" becomes "conditions
    // are met:\n1. Keep".
    static const QRegularExpression item(QStringLiteral("^\\s*(?:\\d+[.)]|[a-z][.)]|\\([a-z0-9]+\\)|[-*•])\\s"));
    QStringList paragraphs;
    for (const QString &block : text.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")), Qt::SkipEmptyParts)) {
        const QStringList lines = block.split(u'\n');
        QString out;
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            if (line.isEmpty()) continue;
            const bool newLine = item.match(raw).hasMatch();
            if (!out.isEmpty()) out += newLine ? QStringLiteral("\n") : QStringLiteral(" ");
            out += line;
        }
        if (!out.isEmpty()) paragraphs.append(out);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

// licences maps a licence id, either the package or "package/expression", to its display name and
// its text.
struct Loaded {
    QList<LibraryEntry> libraries;
    QMap<QString, std::pair<QString, QString>> licences;
};

const Loaded &loaded()
{
    // A function-local static, so the files are read and parsed on the first call only and every
    // later call shares the result.
    static const Loaded data = [] {
        Loaded out;
        for (const Source &s : kSources) {
            if (!s.linked) continue;
            const QString file = QString::fromLatin1(s.file);
            const QString text = readResource(QStringLiteral(":/demo_host/licences/") + file);
            if (text.isEmpty()) {
                qCWarning(lcDemoHost) << "No copyright file shipped for" << s.name;
                continue;
            }
            const CopyrightFile parsed = parseCopyright(text);
            const QString package = file.section(u'.', 0, 0);
            LibraryEntry entry{QString::fromUtf8(s.name), parsed.copyright, QString()};
            // A machine-readable file with no "Files: *" licence is treated like free text, so its
            // id is the bare package name.
            if (!parsed.machineReadable || parsed.license.isEmpty()) {
                // Free text: the file is the licence.
                entry.license = package;
                if (s.freeTextHolder) entry.copyright = QString::fromUtf8(s.freeTextHolder);
                // With no freeTextLicence, the licence is titled with the library's own name.
                const QString name = s.freeTextLicence ? licenseDisplayName(QString::fromUtf8(s.freeTextLicence)) : QString::fromUtf8(s.name);
                out.licences.insert(package, {name, reflow(text)});
            } else {
                // The id joins the package and the licence expression, for example
                // "libqt6svg6/LGPL-3 or GPL-2", so libraries from the same package with the same
                // expression share one licences() entry.
                entry.license = package + u'/' + parsed.license;
                QStringList texts;
                for (const QString &name : namesOf(parsed.license)) {
                    // When there is no stand-alone paragraph for this name, the paragraph is empty
                    // and the part is just the name and a colon, with no common-licenses text.
                    const QString paragraph = parsed.licenseTexts.value(name);
                    QString part = name + QStringLiteral(":\n") + reflow(paragraph);
                    const QString full = commonLicence(paragraph);
                    if (!full.isEmpty()) part += QStringLiteral("\n\n") + reflow(full);
                    texts.append(part.trimmed());
                }
                out.licences.insert(entry.license, {licenseDisplayName(parsed.license), texts.join(QStringLiteral("\n\n"))});
            }
            out.libraries.append(entry);
        }
        return out;
    }();
    return data;
}

} // namespace

CopyrightFile parseCopyright(const QString &text)
{
    CopyrightFile out;
    const QList<QMap<QString, Field>> list = paragraphs(text);
    out.machineReadable = !list.isEmpty() && list.first().contains(QStringLiteral("format"));
    if (!out.machineReadable) {
        static const QRegularExpression line(QStringLiteral("^\\s*Copyright\\b.*\\d.*$"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(text);
        out.copyright = m.hasMatch() ? m.captured(0).trimmed() : text.section(u'\n', 0, 0).trimmed();
        return out;
    }
    for (const auto &p : list) {
        if (p.contains(QStringLiteral("files"))) {
            if (out.license.isEmpty() && p.value(QStringLiteral("files")).first == QLatin1String("*")) {
                out.copyright = fieldText(p.value(QStringLiteral("copyright")));
                out.license = p.value(QStringLiteral("license")).first;
                // A licence given with its text in the same paragraph.
                const Field l = p.value(QStringLiteral("license"));
                if (!l.continuation.isEmpty()) out.licenseTexts.insert(l.first, unfold(l.continuation));
            }
            continue;
        }
        if (!p.contains(QStringLiteral("license"))) continue;
        const Field l = p.value(QStringLiteral("license"));
        QString body = unfold(l.continuation);
        if (p.contains(QStringLiteral("license-reference")))
            body += (body.isEmpty() ? QString() : QStringLiteral("\n")) + p.value(QStringLiteral("license-reference")).first;
        // The first text seen for a name is kept, so a later paragraph with the same name does not
        // replace it.
        if (!out.licenseTexts.contains(l.first)) out.licenseTexts.insert(l.first, body);
    }
    return out;
}

// Replaces each run of characters other than whitespace and commas with its human name when the
// table knows it, ignoring case; unknown words and the separators are kept. For example, "LGPL-3
// or GPL-2+" becomes "GNU Lesser General Public License 3.0 or GNU General Public License 2.0 or
// later".
QString licenseDisplayName(const QString &expression)
{
    static const QMap<QString, QString> names{
        {QStringLiteral("lgpl-3"), QStringLiteral("GNU Lesser General Public License 3.0")},
        {QStringLiteral("lgpl-3+"), QStringLiteral("GNU Lesser General Public License 3.0 or later")},
        {QStringLiteral("lgpl-2.1"), QStringLiteral("GNU Lesser General Public License 2.1")},
        {QStringLiteral("lgpl-2.1+"), QStringLiteral("GNU Lesser General Public License 2.1 or later")},
        {QStringLiteral("gpl-2"), QStringLiteral("GNU General Public License 2.0")},
        {QStringLiteral("gpl-2+"), QStringLiteral("GNU General Public License 2.0 or later")},
        {QStringLiteral("gpl-3"), QStringLiteral("GNU General Public License 3.0")},
        {QStringLiteral("gpl-3+"), QStringLiteral("GNU General Public License 3.0 or later")},
        {QStringLiteral("mit"), QStringLiteral("MIT License")},
        {QStringLiteral("expat"), QStringLiteral("MIT License")},
        {QStringLiteral("bsd-2-clause"), QStringLiteral("BSD 2-Clause License")},
        {QStringLiteral("bsd-3-clause"), QStringLiteral("BSD 3-Clause License")},
        {QStringLiteral("apache-2.0"), QStringLiteral("Apache License 2.0")},
        {QStringLiteral("public-domain"), QStringLiteral("Public domain")},
        {QStringLiteral("ofl-1.1"), QStringLiteral("SIL Open Font License 1.1")},
        {QStringLiteral("sil-1.1"), QStringLiteral("SIL Open Font License 1.1")},
        {QStringLiteral("cc0-1.0"), QStringLiteral("Creative Commons Zero 1.0")},
    };
    static const QRegularExpression word(QStringLiteral("[^\\s,]+"));
    QString out;
    qsizetype last = 0;
    for (auto it = word.globalMatch(expression); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += expression.mid(last, m.capturedStart() - last);
        out += names.value(m.captured(0).toLower(), m.captured(0));
        last = m.capturedEnd();
    }
    return out + expression.mid(last);
}

// Both accessors go through loaded(), so the first call to either builds the data for both.
const QList<LibraryEntry> &libraries() { return loaded().libraries; }
const QMap<QString, std::pair<QString, QString>> &licences() { return loaded().licences; }

} // namespace demo
