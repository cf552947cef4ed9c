#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

#include <optional>

// A user role of the configuration.
struct Role {
    QString id;
    QString name;
    bool loggedIn = false;
    bool hasPassword = false;
    // From [id, name, loggedIn, hasPassword]; null for another shape.
    [[nodiscard]] static std::optional<Role> fromList(const QJsonArray &list);
    friend bool operator==(const Role &, const Role &) = default;
};

// Logging one role in or out.
class RoleDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by RoleSettings")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool loggedIn READ loggedIn CONSTANT)
    Q_PROPERTY(bool needsPassword READ needsPassword CONSTANT)
    // "Log in?", or "Log out role NAME?"; the password field's hint.
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit RoleDialogState(Role role) : m_role(std::move(role)) {}
    [[nodiscard]] QString title() const { return m_role.name; }
    [[nodiscard]] bool loggedIn() const { return m_role.loggedIn; }
    [[nodiscard]] bool needsPassword() const { return !m_role.loggedIn && m_role.hasPassword; }
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool changed() const { return m_changed; }
    // "OK": logs in with the password (ignored for a role without one) or logs out.
    Q_INVOKABLE void confirm(const QString &password, QQuickItem *context = nullptr);
    [[nodiscard]] QCoro::Task<void> confirmTask(QString password);

Q_SIGNALS:
    void busyChanged();
    void done();

private:
    Role m_role;
    bool m_busy = false;
    bool m_changed = false;
};

class RoleSettings {
public:
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/settings/RoleDialog.qml")};
    // Reads "config::roles".
    static QCoro::Task<void> init();
    [[nodiscard]] static QList<Role> roles() { return s_roles.value_or(QList<Role>()); }
    // Finishes when the dialog has closed and a changed login has reloaded what the roles may do.
    static QCoro::Task<void> showRoleDialog(QQuickItem *context, Role role);
    static void reset() { s_roles.reset(); }

private:
    static inline std::optional<QList<Role>> s_roles;
};
