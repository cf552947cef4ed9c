#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <optional>

// A web page over everything on the root navigator. In the Quenlor edition
// with registration, pages of the brand portal get a small script bridge
// (`window.Veltrano`) that can close everything and show a message.
class WebScreen {
public:
    static inline const QUrl kPage{QStringLiteral("qrc:/Veltrano/screens/WebScreen.qml")};
    static inline const QString kChannel = QStringLiteral("VeltranoCloseAndNotify");
    static inline const QString kSeparator = QStringLiteral("__:__");

    // Pushes the screen on the root navigator and returns at once.
    static void open(const QString &url, QQuickItem *context = nullptr);
    // Before the application object exists. As root, Chromium needs its sandbox off.
    static void initializeWebEngine();

    // Same scheme, host and port as the brand portal's base address. Only
    // such pages get the bridge and are heard on the channel: any other site
    // the user reaches could otherwise close screens and raise dialogs.
    [[nodiscard]] static bool isPortalOrigin(const QUrl &page);
    // The portal's base address; tests point it elsewhere (nullopt: the edition's).
    static void setPortalBaseForTest(std::optional<QString> base);

    // The script that defines `window.Veltrano` for a page; `language` is fixed into it.
    [[nodiscard]] static QString bridgeScript(const QString &language);
    // A channel message "MESSAGE__:__CLOSE": nullopt without the separator.
    struct Notice {
        QString message;
        bool close = false;
    };
    [[nodiscard]] static std::optional<Notice> parseNotice(const QString &text);
};

// The object the page's channel talks to.
class WebScreenChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void postMessage(const QString &text) { emit received(text); }
Q_SIGNALS:
    void received(const QString &text);
};

class WebScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString userAgent READ userAgent NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY changed)
    Q_PROPERTY(bool launcherLook READ launcherLook NOTIFY changed)
    Q_PROPERTY(QObject *channel READ channel CONSTANT)
    // The address the web view shows now.
    Q_PROPERTY(QUrl pageUrl READ pageUrl WRITE setPageUrl NOTIFY pageUrlChanged)
public:
    explicit WebScreenState(QObject *parent = nullptr);

    [[nodiscard]] QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    [[nodiscard]] QString userAgent() const { return m_userAgent; }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] bool loading() const { return m_loading; }
    void setLoading(bool loading);
    [[nodiscard]] static bool launcherLook();
    [[nodiscard]] QObject *channel() { return &m_channel; }
    [[nodiscard]] QUrl pageUrl() const { return m_pageUrl; }
    void setPageUrl(const QUrl &url);

    Q_INVOKABLE void init();
    [[nodiscard]] QCoro::Task<void> initTask();

    // Page events of the web view.
    Q_INVOKABLE void pageStarted(const QUrl &address);
    Q_INVOKABLE void pageFinished(const QUrl &address);
    Q_INVOKABLE void pageFailed(const QUrl &address, const QString &domain, int code, const QString &type,
                                const QString &description);
    // The bridge script for the page now shown, or empty when it gets none.
    [[nodiscard]] QCoro::Task<QString> scriptForPage(QUrl address);
    Q_INVOKABLE void logScriptResult(const QVariant &result);
    // A message on the channel; acted on only from a portal page.
    Q_INVOKABLE void handleMessage(const QString &text);
    // Back goes back in the page's history unless it would stay on the first address.
    Q_INVOKABLE [[nodiscard]] bool shouldGoBack(bool canGoBack, const QUrl &current) const;

Q_SIGNALS:
    void urlChanged();
    void changed();
    void pageUrlChanged();
    // The view evaluates `script` in the page.
    void inject(const QString &script);

private:
    QCoro::Task<void> injectPrvJs(QUrl address);

    QUrl m_url;
    QUrl m_pageUrl;
    QString m_userAgent;
    bool m_ready = false;
    bool m_loading = true;
    bool m_started = false;
    WebScreenChannel m_channel;
};
