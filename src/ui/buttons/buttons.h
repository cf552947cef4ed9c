#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "ui/navigator.h"

// The look of the flat button that every dialog uses for its actions.
class DialogButtonStyle {
    Q_GADGET
    QML_VALUE_TYPE(dialogButtonStyle)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor highlightColor MEMBER highlightColor)
    Q_PROPERTY(QColor splashColor MEMBER splashColor)
    Q_PROPERTY(int minWidth MEMBER minWidth)
    Q_PROPERTY(int minHeight MEMBER minHeight)
public:
    QColor textColor;
    QColor highlightColor; // fills the button while it is pressed
    QColor splashColor;    // the ripple from the pressed point
    int minWidth = 88;
    int minHeight = 48; // the tap target; the button itself is 36 high
    friend bool operator==(const DialogButtonStyle &, const DialogButtonStyle &) = default;
};

// The screens a tap can lead to, owned by the main screen, the floating
// screens and the settings. Each is a plain function so that the device
// actions do not depend on how those screens are built; tests put recorders in.
struct DeviceActionTargets {
    // Pushes FloatingScreen(id) on the root navigator (`slide`: a sliding route).
    std::function<void(QQuickItem *context, const QString &id, bool slide)> openFloatingScreen;
    // Pushes the route of a group (routeForGroup) on a page's navigator.
    std::function<void(Navigator *navigator, const QString &group)> pushGroup;
    // The id of the main screen's current fixed screen (null without a main screen).
    std::function<QString()> currentFixedScreen;
    // Switches the main screen to a fixed screen; that screen's own navigator, or null.
    std::function<Navigator *(const QString &id)> switchFixedScreen;
    // A settings page by route ("/alarms/current", "/settings/roles"...), sliding in.
    std::function<void(QQuickItem *context, const QString &route)> openSettings;
    // The re-check of the available items of the loaded configuration.
    std::function<QCoro::Task<void>(QQuickItem *context)> reCheckAvailableItems;
};

// What a tap on an item does, the dialogs that set devices, the warm-up of the
// host cache for a group, and the button style of every dialog.
//
// From C++ (a device button's state):
//     auto onClick = Buttons::getOnClick(this, id);      // once, at init
//     runDetached(onClick());                            // on each tap
// The handler throws a host error it meets; a caller that only wants the tap
// done uses Buttons::click (also from QML: Buttons.click(item, id)), which
// ends quietly on errors.
class Buttons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using OnClick = std::function<QCoro::Task<void>()>;

    static Buttons *instance();
    static Buttons *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // Black text on a light theme, white on a dark one; at least 88 wide, or
    // 20 with a tap target no larger than the button when `shrink`.
    Q_INVOKABLE [[nodiscard]] static DialogButtonStyle dialogButton(bool light, bool shrink = false);

    // The tap handler of an item, bound to the view `context` (its navigator and
    // window are used when the tap runs). Device buttons pass false; header and
    // schema tiles open plain groups as floating screens. The handler holds only
    // a guarded pointer to the context: a tap after the view is gone does nothing.
    [[nodiscard]] static OnClick getOnClick(QQuickItem *context, const QString &item,
                                            bool normalGroupAsFloatingScreen = false);
    // Runs the tap handler without waiting; a host error ends it (logged at debug).
    Q_INVOKABLE static void click(QQuickItem *context, const QString &item, bool normalGroupAsFloatingScreen = false);

    // The dialog that sets several analog values at once. `analogs`: child ids
    // with their labels in order (a null label is asked from the host core);
    // without it, the item's children. `title`: else the item's name.
    // Finishes when the dialog has closed.
    static QCoro::Task<void> openMultiAnalogDialog(QQuickItem *context, QString id,
                                                   std::optional<std::vector<std::pair<QString, QString>>> analogs = {},
                                                   std::optional<QString> title = {});

    // Makes every cached host call that the device buttons of a group's visible
    // items make when they start, so that the group shows at once. Host errors
    // go to the caller.
    static QCoro::Task<void> precacheButtonsInGroup(QString group);

    // The screens a tap leads to. Until their owners set them, each logs a warning.
    [[nodiscard]] static DeviceActionTargets &targets();
    static void resetTargets();


private:
    Buttons() = default;
};
