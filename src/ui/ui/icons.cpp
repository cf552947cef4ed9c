/*
 * Maps icon names to code points of the Material Icons font and turns code points into text for
 * QML. Lookups go through a static table built on first use. text() combines the lookup with the
 * conversion and logs names it does not know. A single Icons object is handed to QML as the
 * singleton and stays in C++ ownership.
 */
#include "icons.h"

#include "utils/log.h"

const QList<Icons::Named> &Icons::all()
{
    // Built once, on the first call.
    static const QList<Named> table = {
        {"menu", menu},
        {"close", close},
        {"arrow_back", arrow_back},
        {"arrow_forward", arrow_forward},
        {"arrow_upward", arrow_upward},
        {"arrow_downward", arrow_downward},
        {"arrow_drop_down", arrow_drop_down},
        {"arrow_drop_up", arrow_drop_up},
        {"keyboard_arrow_down", keyboard_arrow_down},
        {"keyboard_arrow_up", keyboard_arrow_up},
        {"chevron_left", chevron_left},
        {"chevron_right", chevron_right},
        {"expand_more", expand_more},
        {"expand_less", expand_less},
        {"more_vert", more_vert},
        {"list", list},
        {"settings", settings},
        {"notifications", notifications},
        {"notifications_none", notifications_none},
        {"notifications_active", notifications_active},
        {"language", language},
        {"palette", palette},
        {"router", router},
        {"info_outline", info_outline},
        {"update", update},
        {"network_check", network_check},
        {"bug_report", bug_report},
        {"edit", edit},
        {"content_copy", content_copy},
        {"content_paste", content_paste},
        {"delete", delete_},
        {"delete_forever", delete_forever},
        {"qr_code_scanner", qr_code_scanner},
        {"settings_ethernet", settings_ethernet},
        {"cloud", cloud},
        {"search", search},
        {"folder_open", folder_open},
        {"star", star},
        {"star_border", star_border},
        {"refresh", refresh},
        {"check", check},
        {"add", add},
        {"remove", remove},
        {"access_time", access_time},
        {"warning", warning},
        {"error_outline", error_outline},
        {"visibility", visibility},
        {"visibility_off", visibility_off},
        {"wifi", wifi},
        {"lock", lock},
        {"person", person},
        {"date_range", date_range},
        {"hourglass_empty", hourglass_empty},
    };
    return table;
}

char32_t Icons::codePoint(const QString &name)
{
    // A linear scan of the table; names are compared exactly, case included.
    for (const Named &icon : all())
        if (name == QLatin1String(icon.name)) return icon.codePoint;
    // No table entry has code point 0, so 0 marks a name that was not found.
    return 0;
}

QString Icons::fromCodePoint(char32_t codePoint)
{
    // Rejects 0, values beyond the Unicode range and surrogate halves, none of which is a
    // character on its own.
    if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return QString();
    // Code points above U+FFFF become a surrogate pair, so the string can be two UTF-16 units
    // long.
    return QString::fromUcs4(&codePoint, 1);
}

QString Icons::mdi(char32_t codePoint)
{
    // Example: 0xF0001 passes, while 0xE5D2, a Material Icons code point, gives an empty string.
    if (codePoint < 0xF0000 || codePoint > 0x10FFFF) return QString();
    return fromCodePoint(codePoint);
}

Icons *Icons::instance()
{
    // Created once by the static initializer and never deleted; CppOwnership stops a QML engine
    // from deleting the object it gets from create().
    static Icons *icons = [] {
        auto *i = new Icons;
        QJSEngine::setObjectOwnership(i, QJSEngine::CppOwnership);
        return i;
    }();
    return icons;
}

QString Icons::text(const QString &name) const
{
    const char32_t cp = codePoint(name);
    // An unknown name is logged and then shows nothing, since fromCodePoint(0) is empty.
    if (!cp) Log::warn(QStringLiteral("No icon named ") + name);
    return fromCodePoint(cp);
}
