#pragma once

#include "model/listener.h"
#include "model/type.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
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
class DeviceButtonState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Set by the view before the state starts.
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY inputsChanged)
    Q_PROPERTY(bool isList MEMBER m_isList NOTIFY inputsChanged)
    Q_PROPERTY(QString buttonHeight READ buttonHeightName WRITE setButtonHeightName NOTIFY inputsChanged)
    Q_PROPERTY(QString iconPosition READ iconPositionName WRITE setIconPositionName NOTIFY inputsChanged)
    Q_PROPERTY(bool showName MEMBER m_showName NOTIFY inputsChanged)
    // Fixed texts that win over the host's (empty: ask the host).
    Q_PROPERTY(QString fixedName MEMBER m_fixedName NOTIFY inputsChanged)
    Q_PROPERTY(QString fixedIcon MEMBER m_fixedIcon NOTIFY inputsChanged)
    Q_PROPERTY(QString fixedColor MEMBER m_fixedColor NOTIFY inputsChanged)
    // The view handles the tap itself.
    Q_PROPERTY(bool hasOnClick MEMBER m_hasOnClick NOTIFY inputsChanged)
    // The view the tap handler works from (its navigator and window).
    Q_PROPERTY(QQuickItem *context MEMBER m_context NOTIFY inputsChanged)

    // What the view shows; all notify through `changed`.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString value READ value NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY changed)
    Q_PROPERTY(QString iconSvg READ iconSvg NOTIFY changed)
    Q_PROPERTY(QVariant iconTint READ iconTint NOTIFY changed)
    Q_PROPERTY(bool isGroup READ isGroup NOTIFY changed)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY changed)
    Q_PROPERTY(bool binary READ binary NOTIFY changed)
    Q_PROPERTY(QVariant switchValue READ switchValue NOTIFY changed)
    Q_PROPERTY(bool showSwitch READ showSwitch NOTIFY changed)
    Q_PROPERTY(bool arrowTransparent READ arrowTransparent NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor contentColor READ contentColor NOTIFY changed)
    Q_PROPERTY(int nameLines READ nameLines NOTIFY changed)
    Q_PROPERTY(int valueLines READ valueLines NOTIFY changed)
    Q_PROPERTY(int nameFlex READ nameFlex NOTIFY changed)
    Q_PROPERTY(int valueFlex READ valueFlex NOTIFY changed)
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
    // Padding around a HALF button's FILL icon (one customer's desktop look).
    Q_PROPERTY(int iconPadding READ iconPadding NOTIFY changed)
public:
    explicit DeviceButtonState(QObject *parent = nullptr);
    ~DeviceButtonState() override;

    [[nodiscard]] QString itemId() const { return m_id; }
    void setItemId(const QString &id);
    [[nodiscard]] QString buttonHeightName() const { return nameOf(m_buttonHeight); }
    void setButtonHeightName(const QString &name);
    [[nodiscard]] QString iconPositionName() const { return nameOf(m_iconPosition); }
    void setIconPositionName(const QString &name);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString value() const { return m_value; }
    [[nodiscard]] QString iconName() const { return m_iconName; }
    [[nodiscard]] QUrl iconSource() const { return m_iconSource; }
    [[nodiscard]] QString iconSvg() const { return m_iconSvg; }
    [[nodiscard]] QVariant iconTint() const;
    [[nodiscard]] bool isGroup() const { return m_group; }
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    [[nodiscard]] bool binary() const { return m_binary; }
    [[nodiscard]] QVariant switchValue() const { return m_switch ? QVariant(*m_switch) : QVariant(); }
    [[nodiscard]] bool showSwitch() const { return m_binary && !m_readOnly && m_switch.has_value(); }
    [[nodiscard]] bool arrowTransparent() const { return m_readOnly && !m_group; }
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QColor contentColor() const;
    [[nodiscard]] int nameLines() const { return lines().name; }
    [[nodiscard]] int valueLines() const { return lines().value; }
    [[nodiscard]] int nameFlex() const { return listFlex(m_name, m_value); }
    [[nodiscard]] int valueFlex() const { return listFlex(m_value, m_name); }
    [[nodiscard]] bool initialised() const { return m_initialised; }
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

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void inputsChanged();
    void changed();
    // The view's own tap handler runs.
    void clicked();

private:
    [[nodiscard]] QCoro::Task<void> init();
    [[nodiscard]] QCoro::Task<void> refresh();
    [[nodiscard]] QCoro::Task<void> loadIcon();
    [[nodiscard]] QCoro::Task<void> guarded(QCoro::Task<void> step, QString what);
    [[nodiscard]] QCoro::Task<QString> hostName();
    [[nodiscard]] ButtonLines lines() const;
    void rebuild() { emit changed(); }

    QString m_id;
    bool m_isList = false;
    ButtonHeight m_buttonHeight = ButtonHeight::NORMAL;
    IconPosition m_iconPosition = IconPosition::TOP;
    bool m_showName = true;
    QString m_fixedName;
    QString m_fixedIcon;
    QString m_fixedColor;
    bool m_hasOnClick = false;

    QString m_name;
    QString m_value;
    QString m_iconName;
    QUrl m_iconSource;
    QString m_iconSvg;
    bool m_group = false;
    bool m_readOnly = true; // no switch before the first answer
    bool m_binary = false;
    std::optional<bool> m_switch;
    std::optional<QColor> m_color;
    Listener m_listener;
    QPointer<QQuickItem> m_context;
    std::function<QCoro::Task<void>()> m_onClick;
    bool m_complete = false;
    bool m_started = false;
    bool m_registered = false;
    bool m_initialised = false;
};
