#pragma once

// The libraries and data the app is built from, with their licences, as the
// system's packages state them: the Debian copyright files (machine-readable
// format, or free text) copied in at build time under :/demo_host/licences/.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

namespace demo {

// What one copyright file says about its package as a whole ("Files: *").
struct CopyrightFile {
    QString copyright;                 // the holders, one per line
    QString license;                   // the licence expression ("LGPL-3 or GPL-2")
    QMap<QString, QString> licenseTexts; // stand-alone "License:" paragraphs by name, unfolded
    bool machineReadable = false;
};

// Reads a Debian copyright file. A file in free text gives its first
// "Copyright" line (else its first line) and no licence paragraphs.
[[nodiscard]] CopyrightFile parseCopyright(const QString &text);

// The human name of a licence expression ("GNU Lesser General Public License 3.0 or ...").
[[nodiscard]] QString licenseDisplayName(const QString &expression);

struct LibraryEntry {
    QString name;
    QString copyright;
    QString license; // id into licences()
};

// The libraries whose copyright file was shipped, in the app's order.
[[nodiscard]] const QList<LibraryEntry> &libraries();
// Licence id to [name, text].
[[nodiscard]] const QMap<QString, std::pair<QString, QString>> &licences();

} // namespace demo
