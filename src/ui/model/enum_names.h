#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// The names of an enumeration as the host core writes them. Specialise with
// a `values` table of (value, name) pairs to make fromName/nameOf work.
template <typename E> struct EnumNames;

// The value whose name equals `text` without regard to case; nullopt for a
// text (or null) that names no value.
template <typename E> [[nodiscard]] std::optional<E> fromName(QStringView text)
{
    if (text.isNull()) return std::nullopt;
    for (const auto &[value, name] : EnumNames<E>::values)
        if (text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

template <typename E> [[nodiscard]] std::optional<E> fromName(const QString &text)
{
    return fromName<E>(QStringView(text));
}

// The declared name of a value.
template <typename E> [[nodiscard]] QString nameOf(E value)
{
    for (const auto &[v, name] : EnumNames<E>::values)
        if (v == value) return QString::fromLatin1(name);
    return {};
}
