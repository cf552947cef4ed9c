#pragma once

#include "model/type.h"
#include "widgets/item_view_state.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

// How many lines the name and the value of a tile may take.
struct ButtonLines {
    int name = 0;  // 0: not shown
    int value = 0; // 0: not shown
    friend bool operator==(const ButtonLines &, const ButtonLines &) = default;
};

// The state of one device button, a tile or a list line: name, value, icon,
// colours and switch of one topology item, kept up to date by the item's
// state updates. The view (DeviceButton.qml) lays out what it holds.
//
// What it shows is announced in groups, each by its own signal and only when
// a value of the group really changed: an update that changes only the value
// re-reads the texts, not the icon or the colours.
class DeviceButtonState : public ItemViewState {
    Q_OBJECT
    QML_ELEMENT
    // Set by the view before the state starts (the item id, by the base).
    Q_PROPERTY(bool isList MEMBER m_isList NOTIFY inputsChanged)
    Q_PROPERTY(QString buttonHeight READ buttonHeightName WRITE setButtonHeightName NOTIFY inputsChanged)
    Q_PROPERTY(QString iconPosition READ iconPositionName WRITE setIconPositionName NOTIFY inputsChanged)
    Q_PROPERTY(bool showName READ showName WRITE setShowName NOTIFY inputsChanged)
    // Fixed texts that win over the host's (empty: ask the host).
    Q_PROPERTY(QString fixedName MEMBER m_fixedName NOTIFY inputsChanged)
    Q_PROPERTY(QString fixedIcon MEMBER m_fixedIcon NOTIFY inputsChanged)
    Q_PROPERTY(QString fixedColor MEMBER m_fixedColor NOTIFY inputsChanged)
    // The view handles the tap itself.
    Q_PROPERTY(bool hasOnClick MEMBER m_hasOnClick NOTIFY inputsChanged)
    // The view the tap handler works from (its navigator and window).
    Q_PROPERTY(QQuickItem *context MEMBER m_context NOTIFY inputsChanged)

    // The texts and how much room they take.
    Q_PROPERTY(QString name READ name NOTIFY textsChanged)
    Q_PROPERTY(QString value READ value NOTIFY textsChanged)
    // The name's longest word: a tile shrinks the name's text until it fits rather than break it.
    Q_PROPERTY(QString longestNameWord READ longestNameWord NOTIFY textsChanged)
    Q_PROPERTY(int nameLines READ nameLines NOTIFY textsChanged)
    Q_PROPERTY(int valueLines READ valueLines NOTIFY textsChanged)
    Q_PROPERTY(int nameFlex READ nameFlex NOTIFY textsChanged)
    Q_PROPERTY(int valueFlex READ valueFlex NOTIFY textsChanged)
    // The icon.
    Q_PROPERTY(QString iconName READ iconName NOTIFY iconChanged)
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY iconChanged)
    Q_PROPERTY(QString iconSvg READ iconSvg NOTIFY iconChanged)
    // Padding around a HALF button's FILL icon (one customer's desktop look).
    Q_PROPERTY(int iconPadding READ iconPadding NOTIFY iconChanged)
    // The colours, all following the item's background.
    Q_PROPERTY(QColor background READ background NOTIFY coloursChanged)
    Q_PROPERTY(QColor contentColor READ contentColor NOTIFY coloursChanged)
    Q_PROPERTY(QVariant iconTint READ iconTint NOTIFY coloursChanged)
    // The kind of item and what a list line's switch and arrow show.
    Q_PROPERTY(bool isGroup READ isGroup NOTIFY controlChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY controlChanged)
    Q_PROPERTY(bool binary READ binary NOTIFY controlChanged)
    Q_PROPERTY(QVariant switchValue READ switchValue NOTIFY controlChanged)
    Q_PROPERTY(bool showSwitch READ showSwitch NOTIFY controlChanged)
    Q_PROPERTY(bool arrowTransparent READ arrowTransparent NOTIFY controlChanged)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
public:
    explicit DeviceButtonState(QObject *parent = nullptr);

    [[nodiscard]] QString buttonHeightName() const { return nameOf(m_buttonHeight); }
    void setButtonHeightName(const QString &name);
    [[nodiscard]] QString iconPositionName() const { return nameOf(m_iconPosition); }
    void setIconPositionName(const QString &name);
    [[nodiscard]] bool showName() const { return m_showName; }
    void setShowName(bool show);

    [[nodiscard]] QString name() const { return m_texts.name; }
    [[nodiscard]] QString value() const { return m_texts.value; }
    [[nodiscard]] QString longestNameWord() const { return longestWord(m_texts.name); }
    // The longest run of characters between white space (the first of equal ones).
    [[nodiscard]] static QString longestWord(const QString &text);
    [[nodiscard]] QString iconName() const { return m_icon.name; }
    [[nodiscard]] QUrl iconSource() const { return m_icon.source; }
    [[nodiscard]] QString iconSvg() const { return m_icon.svg; }
    [[nodiscard]] QVariant iconTint() const;
    [[nodiscard]] bool isGroup() const { return m_control.group; }
    [[nodiscard]] bool readOnly() const { return m_control.readOnly; }
    [[nodiscard]] bool binary() const { return m_control.binary; }
    [[nodiscard]] QVariant switchValue() const;
    [[nodiscard]] bool showSwitch() const;
    [[nodiscard]] bool arrowTransparent() const { return m_control.readOnly && !m_control.group; }
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QColor contentColor() const;
    [[nodiscard]] int nameLines() const { return lines().name; }
    [[nodiscard]] int valueLines() const { return lines().value; }
    [[nodiscard]] int nameFlex() const { return listFlex(m_texts.name, m_texts.value); }
    [[nodiscard]] int valueFlex() const { return listFlex(m_texts.value, m_texts.name); }
    [[nodiscard]] static bool desktop();
    [[nodiscard]] int iconPadding() const;

    // The line limits of a tile's texts: by button height, whether the name
    // is shown and whether there is a value; a FILL icon leaves no text.
    [[nodiscard]] static ButtonLines lineLimits(ButtonHeight height, IconPosition position, bool showName,
                                                bool hasValue);
    // The flex of one text of a list line against the other: (total ÷ 5) + its
    // own length, a missing text counting as two characters.
    [[nodiscard]] static int listFlex(const QString &own, const QString &other);
    // "internal/NAME" is our asset "qrc:/assets/internal/NAME.svg"; other names are none.
    [[nodiscard]] static QUrl internalAsset(const QString &iconName);

    // A tap on the button.
    Q_INVOKABLE void tap();
    // The list switch turned on or off.
    Q_INVOKABLE void setSwitch(bool on);

Q_SIGNALS:
    void inputsChanged();
    void textsChanged();
    void iconChanged();
    void coloursChanged();
    void controlChanged();
    // The view's own tap handler runs.
    void clicked();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }
    [[nodiscard]] QString logName() const override { return QStringLiteral("DeviceButton ") + itemId(); }
    [[nodiscard]] QString startText() const override { return logName() + QStringLiteral(" initState"); }

private:
    struct Texts {
        QString name;
        QString value;
        friend bool operator==(const Texts &, const Texts &) = default;
    };
    struct Icon {
        QString name;
        QUrl source;
        QString svg;
        friend bool operator==(const Icon &, const Icon &) = default;
    };
    struct Control {
        bool group = false;
        bool readOnly = true; // no switch before the first answer
        bool binary = false;
        std::optional<bool> switchValue;
        friend bool operator==(const Control &, const Control &) = default;
    };

    [[nodiscard]] QCoro::Task<void> loadIcon();
    [[nodiscard]] ButtonLines lines() const;
    // Each takes a group's new values and announces it if any changed.
    void show(const Texts &texts);
    void show(const Icon &icon);
    void show(const Control &control);
    void showColor(const std::optional<QColor> &color);
    // Applies an input that the line limits and the icon padding follow.
    void changeLayoutInput(const std::function<void()> &apply);

    bool m_isList = false;
    ButtonHeight m_buttonHeight = ButtonHeight::NORMAL;
    IconPosition m_iconPosition = IconPosition::TOP;
    bool m_showName = true;
    QString m_fixedName;
    QString m_fixedIcon;
    QString m_fixedColor;
    bool m_hasOnClick = false;
    QPointer<QQuickItem> m_context;

    Texts m_texts;
    Icon m_icon;
    Control m_control;
    std::optional<QColor> m_color;
    std::function<QCoro::Task<void>()> m_onClick;
};
