#pragma once

// Where the demo host keeps passwords: the system keychain when a secret
// service runs, else sealed (encrypted and authenticated) in the store with a
// key kept in a 0600 file beside the database. Passwords never reach a log line.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace demo {

class Store;

// Seals short secrets with a 256-bit key from `keyFile` (created 0600 on first use).
// Sealed form: version byte, 16-byte nonce, cipher text, 32-byte tag. The cipher is
// HMAC-SHA256 in counter mode (key stream blocks HMAC(kEnc, nonce || counter));
// the tag is HMAC-SHA256(kMac, version || nonce || cipher text); kEnc and kMac are
// derived from the file's key. Encrypt-then-MAC: a changed byte fails to open.
class SecretBox {
public:
    explicit SecretBox(QString keyFile);
    [[nodiscard]] QByteArray seal(const QString &plain);
    // The plain text, or nothing when the sealed form was changed or made with another key.
    [[nodiscard]] std::optional<QString> open(const QByteArray &sealed);
    [[nodiscard]] bool hasKey();
    [[nodiscard]] const QString &keyFile() const { return m_keyFile; }

private:
    bool loadKey();
    QString m_keyFile;
    QByteArray m_encKey;
    QByteArray m_macKey;
    bool m_loaded = false;
};

// Passwords by name ("controller/C-.../plc1", "portal/session"). Answers
// through callbacks, since the keychain answers later; the sealed column
// answers at once.
class Vault : public QObject {
    Q_OBJECT
public:
    using ReadDone = std::function<void(std::optional<QString>)>;
    using WriteDone = std::function<void(bool ok)>;

    // `useKeychain`: decided once by the engine (secretServiceRuns()).
    Vault(Store &store, const QString &keyFile, bool useKeychain, QObject *parent = nullptr);
    ~Vault() override;

    void read(const QString &name, ReadDone done);
    void write(const QString &name, const std::optional<QString> &value, WriteDone done);
    [[nodiscard]] bool usesKeychain() const { return m_useKeychain; }

    // Whether a secret service answers on the session bus within `timeoutMs`.
    [[nodiscard]] static bool secretServiceRuns(int timeoutMs);

private:
    Store &m_store;
    SecretBox m_box;
    bool m_useKeychain;
};

} // namespace demo
