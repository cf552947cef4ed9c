#include "launcher_configs.h"

#include "model/host_answer.h"
#include "utils/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kWhat = QStringLiteral("config::list");

void skipBlanks(const QString &s, qsizetype &i)
{
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r')) ++i;
}

// One JSON string starting at s[i] (a quote), decoded; i moves past it.
QString readString(const QString &s, qsizetype &i)
{
    const qsizetype start = i++;
    while (i < s.size() && s[i] != u'"') i += s[i] == u'\\' ? 2 : 1;
    ++i;
    const QString raw = QStringLiteral("[") + s.mid(start, i - start) + u']';
    return QJsonDocument::fromJson(raw.toUtf8()).array().at(0).toString();
}
} // namespace

std::vector<std::pair<QString, QString>> parseConfigList(const QString &json)
{
    // Checked by the JSON reader first, so the walk below sees only a valid object of texts.
    const QJsonObject object = HostAnswer::object(HostAnswer::parseJson(json, kWhat), kWhat);
    for (auto it = object.begin(); it != object.end(); ++it) static_cast<void>(HostAnswer::text(object, it.key(), kWhat));

    std::vector<std::pair<QString, QString>> entries;
    qsizetype i = 0;
    skipBlanks(json, i);
    ++i; // '{'
    for (;;) {
        skipBlanks(json, i);
        if (i >= json.size() || json[i] != u'"') break;
        QString key = readString(json, i);
        skipBlanks(json, i);
        ++i; // ':'
        skipBlanks(json, i);
        QString value = readString(json, i);
        // A key given twice keeps its last label at its first place, as the reader does.
        auto same = std::find_if(entries.begin(), entries.end(), [&](const auto &e) { return e.first == key; });
        if (same != entries.end()) same->second = value;
        else entries.emplace_back(std::move(key), std::move(value));
        skipBlanks(json, i);
        if (i < json.size() && json[i] == u',') ++i;
    }
    return entries;
}
