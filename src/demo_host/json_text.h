#pragma once

// JSON answers whose member order matters (QJsonObject sorts its keys).

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace demo {

[[nodiscard]] inline QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

[[nodiscard]] inline QString jsonText(const QStringList &list) { return jsonText(QJsonArray::fromStringList(list)); }

// A JSON text value with its quotes and escapes.
[[nodiscard]] inline QString jsonString(const QString &text)
{
    const QString array = jsonText(QJsonArray{text}); // ["..."]
    return array.mid(1, array.size() - 2);
}

// A JSON object of texts with its members in the given order.
[[nodiscard]] inline QString orderedJsonObject(const QList<std::pair<QString, QString>> &members)
{
    QString out = QStringLiteral("{");
    for (const auto &[key, value] : members) {
        if (out.size() > 1) out += u',';
        out += jsonString(key) + u':' + jsonString(value);
    }
    return out + u'}';
}

} // namespace demo
