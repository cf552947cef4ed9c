/*
 * Keeps named passwords either in the system keychain or sealed in the store. SecretBox reads or
 * creates a 32-byte key file, derives separate encryption and authentication keys from it, and
 * seals text as version, nonce, cipher text and HMAC tag. Vault sends each read or write to a
 * QtKeychain job when that is enabled; otherwise it goes to the store's secret column through the
 * box. Keychain jobs call their callback after the job finishes, while the store path calls it
 * before returning.
 */
#include "secrets.h"

#include "demo_log.h"
#include "password_hash.h"
#include "store.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

#ifdef VELTRANO_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#endif
#ifdef VELTRANO_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace demo {

namespace {
constexpr char kVersion = 1;
constexpr int kNonceSize = 16;
constexpr int kTagSize = 32;
constexpr int kKeySize = 32;
const QString kKeychainService = QStringLiteral("veltrano-demo-host");

QByteArray hmac(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

// n must be a multiple of four, because only n/4 whole 32-bit words are generated; the callers
// pass 16 and 32.
QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(out.data()),
                                         reinterpret_cast<quint32 *>(out.data()) + n / 4);
    return out;
}

// Each block is HMAC(key, nonce || big-endian counter), 32 bytes long. A 40-byte text takes two
// blocks, 64 bytes, cut to 40, and the reserve of 32 extra bytes covers that last overshoot.
QByteArray keyStream(const QByteArray &key, const QByteArray &nonce, qsizetype size)
{
    QByteArray stream;
    stream.reserve(size + 32);
    for (quint32 counter = 0; stream.size() < size; ++counter) {
        char be[4];
        qToBigEndian(counter, be);
        stream += hmac(key, nonce + QByteArray(be, 4));
    }
    stream.truncate(size);
    return stream;
}
} // namespace

SecretBox::SecretBox(QString keyFile) : m_keyFile(std::move(keyFile)) {}

bool SecretBox::hasKey() { return loadKey(); }

bool SecretBox::loadKey()
{
    // m_loaded is set before the first attempt, so its outcome, success or failure, is reused for
    // the rest of the box's life; failure leaves m_encKey empty.
    if (m_loaded) return !m_encKey.isEmpty();
    m_loaded = true;
    QByteArray key;
    QFile file(m_keyFile);
    if (file.exists()) {
        // Only the owner may read the key; tighten a file that others could read.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        if (file.permissions() & others) {
            qCWarning(lcDemoHost) << "Key file" << m_keyFile << "was readable by others; restricted to its owner";
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcDemoHost) << "Cannot read the key file" << m_keyFile;
            return false;
        }
        key = file.readAll();
        // Any length other than exactly 32 bytes is refused.
        if (key.size() != kKeySize) {
            qCWarning(lcDemoHost) << "The key file" << m_keyFile << "is damaged; stored passwords cannot be read";
            return false;
        }
    } else {
        key = randomBytes(kKeySize);
        // Created empty, made private, and only then written.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(key) != key.size()) {
            qCWarning(lcDemoHost) << "Cannot create the key file" << m_keyFile;
            file.remove();
            return false;
        }
    }
    // Two different keys are derived from the file's key, one for the cipher and one for the tag.
    m_encKey = hmac(key, "veltrano demo host: encryption");
    m_macKey = hmac(key, "veltrano demo host: authentication");
    return true;
}

QByteArray SecretBox::seal(const QString &plain)
{
    if (!loadKey()) return {};
    const QByteArray nonce = randomBytes(kNonceSize);
    QByteArray text = plain.toUtf8();
    const QByteArray stream = keyStream(m_encKey, nonce, text.size());
    for (qsizetype i = 0; i < text.size(); ++i) text[i] = char(text[i] ^ stream[i]);
    // Sealing "abc" gives 1 + 16 + 3 + 32 = 52 bytes, and the tag covers the version byte and the
    // nonce as well as the cipher text.
    QByteArray sealed = QByteArray(1, kVersion) + nonce + text;
    sealed += hmac(m_macKey, sealed);
    return sealed;
}

std::optional<QString> SecretBox::open(const QByteArray &sealed)
{
    // 49 bytes is the length of a sealed empty text, so anything shorter cannot be valid.
    if (!loadKey() || sealed.size() < 1 + kNonceSize + kTagSize || sealed[0] != kVersion) return std::nullopt;
    const QByteArray body = sealed.left(sealed.size() - kTagSize);
    // The tag is checked before anything is decrypted, so a changed byte or a different key yields
    // nothing.
    if (!sameBytes(hmac(m_macKey, body), sealed.right(kTagSize))) return std::nullopt;
    const QByteArray nonce = body.mid(1, kNonceSize);
    QByteArray text = body.mid(1 + kNonceSize);
    const QByteArray stream = keyStream(m_encKey, nonce, text.size());
    for (qsizetype i = 0; i < text.size(); ++i) text[i] = char(text[i] ^ stream[i]);
    return QString::fromUtf8(text);
}

Vault::Vault(Store &store, const QString &keyFile, bool useKeychain, QObject *parent)
    : QObject(parent), m_store(store), m_box(keyFile), m_useKeychain(useKeychain)
{
#ifndef VELTRANO_HAVE_KEYCHAIN
    // Without keychain support compiled in, the store is always used, whatever the caller asked
    // for.
    m_useKeychain = false;
#endif
}

Vault::~Vault() = default;

void Vault::read(const QString &name, ReadDone done)
{
#ifdef VELTRANO_HAVE_KEYCHAIN
    if (m_useKeychain) {
        auto *job = new QKeychain::ReadPasswordJob(kKeychainService, this);
        job->setAutoDelete(true);
        job->setKey(name);
        // The job deletes itself after finished, and done is moved into the handler, so it runs
        // exactly once, when the job ends.
        connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
            if (job->error() == QKeychain::NoError) done(job->textData());
            else done(std::nullopt); // EntryNotFound or a failing service: no password known
        });
        job->start();
        return;
    }
#endif
    const std::optional<QByteArray> sealed = m_store.secret(name);
    if (!sealed) {
        done(std::nullopt);
        return;
    }
    std::optional<QString> plain = m_box.open(*sealed);
    if (!plain) qCWarning(lcDemoHost) << "A stored secret cannot be opened (changed, or sealed with another key); ignored";
    done(std::move(plain));
}

void Vault::write(const QString &name, const std::optional<QString> &value, WriteDone done)
{
#ifdef VELTRANO_HAVE_KEYCHAIN
    if (m_useKeychain) {
        QKeychain::Job *job = nullptr;
        if (value) {
            auto *w = new QKeychain::WritePasswordJob(kKeychainService, this);
            w->setTextData(*value);
            job = w;
        } else {
            job = new QKeychain::DeletePasswordJob(kKeychainService, this);
        }
        job->setAutoDelete(true);
        job->setKey(name);
        connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done), removing = !value] {
            // Deleting an entry that does not exist counts as success.
            const bool ok = job->error() == QKeychain::NoError || (removing && job->error() == QKeychain::EntryNotFound);
            if (!ok) qCWarning(lcDemoHost) << "Keychain write failed:" << job->errorString();
            done(ok);
        });
        job->start();
        return;
    }
#endif
    // A null value removes the stored secret.
    if (!value) {
        m_store.setSecret(name, std::nullopt);
        done(true);
        return;
    }
    const QByteArray sealed = m_box.seal(*value);
    // seal returns empty only when no key could be loaded.
    if (sealed.isEmpty()) {
        done(false); // no key: refuse rather than keep the password in the clear
        return;
    }
    m_store.setSecret(name, sealed);
    done(true);
}

bool Vault::secretServiceRuns(int timeoutMs)
{
#if defined(VELTRANO_HAVE_KEYCHAIN) && defined(VELTRANO_HAVE_DBUS)
    // Without a session bus address, the answer is false without trying to connect.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.secrets");
    // The call blocks for at most timeoutMs; a timeout or an error gives an invalid reply, and so
    // the answer false.
    const QDBusReply<bool> reply = bus.call(ask, QDBus::Block, timeoutMs);
    return reply.isValid() && reply.value();
#else
    Q_UNUSED(timeoutMs);
    return false;
#endif
}

} // namespace demo
