#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>

// The language choice of one dialog: its rows and the selection. "OK" closes
// with the selection; the caller applies it.
class LanguageDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by LanguageSettings")
    Q_PROPERTY(QString title READ title CONSTANT)
    // [{code, title, subtitle}] in the host's order.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool light READ light CONSTANT)
public:
    struct Entry {
        QString code;
        QString secondName;
        QString name;
    };
    LanguageDialogState(QString title, QList<Entry> entries, QString current, bool quenlorRows);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QVariantList entries() const;
    [[nodiscard]] QString selected() const { return m_selected; }
    void setSelected(const QString &code);
    [[nodiscard]] QString current() const { return m_current; }
    [[nodiscard]] bool accepted() const { return m_accepted; }
    [[nodiscard]] static bool light();
    Q_INVOKABLE void accept();

    // Entries of a "translations::...Languages" answer ([code, second name, name] arrays).
    [[nodiscard]] static QList<Entry> parse(const QString &json);

Q_SIGNALS:
    void selectedChanged();
    void done();

private:
    QString m_title;
    QList<Entry> m_entries;
    QString m_current;
    QString m_selected;
    bool m_quenlorRows;
    bool m_accepted = false;
};

// The application and configuration language dialogs. A changed language
// is set on the host and the user interface starts again in the launcher.
class LanguageSettings {
public:
    static QCoro::Task<void> showAppLanguageDialog(QQuickItem *context, bool shortTitle = false);
    static QCoro::Task<void> showConfigurationLanguageDialog(QQuickItem *context);
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/settings/LanguageDialog.qml")};
};
