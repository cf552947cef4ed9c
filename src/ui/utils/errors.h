#pragma once

#include <QString>

#include <exception>
#include <source_location>

// Errors of the user interface. Each carries a readable text and, where known,
// the source line that started the failing work (logs name that line).
class VeltranoError : public std::exception {
public:
    explicit VeltranoError(QString text, std::source_location where = std::source_location::current())
        : m_text(std::move(text)), m_utf8(m_text.toUtf8()), m_where(where) {}
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] std::source_location where() const { return m_where; }

private:
    QString m_text;
    QByteArray m_utf8;
    std::source_location m_where;
};

// The host core answered with an error report; text() is the host's text.
class HostError : public VeltranoError {
    using VeltranoError::VeltranoError;
};

// The channel failed: no handler on the other side, or the link went away.
class ChannelError : public VeltranoError {
    using VeltranoError::VeltranoError;
};

// A call was refused before sending: an argument would not reach the host intact.
class ArgumentError : public VeltranoError {
    using VeltranoError::VeltranoError;
};

// The text of any exception, for logs and toasts.
[[nodiscard]] QString errorText(const std::exception_ptr &error);
