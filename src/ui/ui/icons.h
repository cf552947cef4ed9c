#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The named icons of the "Material Icons" font (by code point), and texts for
// the code points of the "Material Design Icons" font (F0000 and up). In QML:
// Text { font.family: Icons.materialFamily; text: Icons.text("settings") }.
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString materialFamily READ materialFamily CONSTANT)
    Q_PROPERTY(QString mdiFamily READ mdiFamily CONSTANT)
public:
    static inline const QString MATERIAL_ICONS = QStringLiteral("Material Icons");
    static inline const QString MATERIAL_DESIGN_ICONS = QStringLiteral("Material Design Icons");

    struct Named {
        const char *name; // the font's own name of the glyph
        char32_t codePoint;
    };

    static constexpr char32_t menu = 0xE5D2;
    static constexpr char32_t close = 0xE5CD;
    static constexpr char32_t arrow_back = 0xE5C4;
    static constexpr char32_t arrow_forward = 0xE5C8;
    static constexpr char32_t arrow_upward = 0xE5D8;
    static constexpr char32_t arrow_downward = 0xE5DB;
    static constexpr char32_t arrow_drop_down = 0xE5C5;
    static constexpr char32_t arrow_drop_up = 0xE5C7;
    static constexpr char32_t keyboard_arrow_down = 0xE313;
    static constexpr char32_t keyboard_arrow_up = 0xE316;
    static constexpr char32_t chevron_left = 0xE5CB;
    static constexpr char32_t chevron_right = 0xE5CC;
    static constexpr char32_t expand_more = 0xE5CF;
    static constexpr char32_t expand_less = 0xE5CE;
    static constexpr char32_t more_vert = 0xE5D4;
    static constexpr char32_t list = 0xE896;
    static constexpr char32_t settings = 0xE8B8;
    static constexpr char32_t notifications = 0xE7F4;
    static constexpr char32_t notifications_none = 0xE7F5;
    static constexpr char32_t notifications_active = 0xE7F7;
    static constexpr char32_t language = 0xE894;
    static constexpr char32_t palette = 0xE40A;
    static constexpr char32_t router = 0xE328;
    static constexpr char32_t info_outline = 0xE88F;
    static constexpr char32_t update = 0xE923;
    static constexpr char32_t network_check = 0xE640;
    static constexpr char32_t bug_report = 0xE868;
    static constexpr char32_t edit = 0xE3C9;
    static constexpr char32_t content_copy = 0xE14D;
    static constexpr char32_t content_paste = 0xE14F;
    static constexpr char32_t delete_ = 0xE872; // "delete"
    static constexpr char32_t delete_forever = 0xE92B;
    static constexpr char32_t qr_code_scanner = 0xF206;
    static constexpr char32_t settings_ethernet = 0xE8BE;
    static constexpr char32_t cloud = 0xE2BD;
    static constexpr char32_t search = 0xE8B6;
    static constexpr char32_t folder_open = 0xE2C8;
    static constexpr char32_t star = 0xE838;
    static constexpr char32_t star_border = 0xE83A;
    static constexpr char32_t refresh = 0xE5D5;
    static constexpr char32_t check = 0xE5CA;
    static constexpr char32_t add = 0xE145;
    static constexpr char32_t remove = 0xE15B;
    static constexpr char32_t access_time = 0xE192;
    static constexpr char32_t warning = 0xE002;
    static constexpr char32_t error_outline = 0xE001;
    static constexpr char32_t visibility = 0xE8F4;
    static constexpr char32_t visibility_off = 0xE8F5;
    static constexpr char32_t wifi = 0xE63E;
    static constexpr char32_t lock = 0xE897;
    static constexpr char32_t person = 0xE7FD;
    static constexpr char32_t date_range = 0xE916;
    static constexpr char32_t hourglass_empty = 0xE88B;

    // Every named icon above, by the font's name of it.
    [[nodiscard]] static const QList<Named> &all();
    // The code point of a named icon; 0 when the name is not in the table.
    [[nodiscard]] static char32_t codePoint(const QString &name);

    // The text that shows a code point (a surrogate pair above U+FFFF); empty for an invalid one.
    [[nodiscard]] static QString fromCodePoint(char32_t codePoint);
    // A "Material Design Icons" glyph; empty below U+F0000, where its code points start.
    [[nodiscard]] static QString mdi(char32_t codePoint);

    static Icons *instance();
    static Icons *create(QQmlEngine *, QJSEngine *) { return instance(); }
    [[nodiscard]] QString materialFamily() const { return MATERIAL_ICONS; }
    [[nodiscard]] QString mdiFamily() const { return MATERIAL_DESIGN_ICONS; }
    // For QML: the glyph text of a named icon (empty when unknown), and of an MDI code point.
    Q_INVOKABLE [[nodiscard]] QString text(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] QString mdiText(int codePoint) const { return mdi(static_cast<char32_t>(codePoint)); }

private:
    Icons() = default;
};
