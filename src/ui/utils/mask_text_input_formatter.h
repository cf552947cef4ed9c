#pragma once

#include <QHash>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QString>
#include <QValidator>

// Fits what is typed into a mask such as "C-####-####-####": a mask letter
// with a character class takes one matching character (others are dropped),
// any other mask character is fixed and put in by itself. Typed text is
// turned into upper case first. In QML:
// TextField { validator: MaskTextInputFormatter { mask: "C-####-####-####" } }.
class MaskTextInputFormatter : public QValidator {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mask READ mask WRITE setMask NOTIFY maskChanged)
public:
    static inline const QString kConfigIdMask = QStringLiteral("C-####-####-####");
    static inline const QString kHubIdMask = QStringLiteral("H-####-####-####");

    explicit MaskTextInputFormatter(QObject *parent = nullptr) : QValidator(parent) {}
    explicit MaskTextInputFormatter(const QString &mask, QObject *parent = nullptr) : QValidator(parent), m_mask(mask) {}

    // The character classes of the mask letters: "#" is [0-9A-Z], "H" is [HR].
    [[nodiscard]] static const QHash<QChar, QRegularExpression> &maskTranslator();

    [[nodiscard]] QString mask() const { return m_mask; }
    void setMask(const QString &mask);

    // The text fitted to the mask. Fixed characters are written only up to the
    // last character typed, so a text can still be shortened.
    [[nodiscard]] Q_INVOKABLE QString format(const QString &text) const;
    // Where a cursor after `typed` characters of `text` stands in format(text).
    [[nodiscard]] int cursorAfter(const QString &text, int typed) const;

    State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    void maskChanged();

private:
    QString m_mask;
};
