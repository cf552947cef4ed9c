#pragma once

#include "widgets/abstract_widget.h"

#include <QColor>
#include <QJSValue>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Where a set-point edit takes its time from and how its write is put off.
// Tests put in one that they step by hand, so the write's delay is exact.
class EditClock {
public:
    virtual ~EditClock() = default;
    [[nodiscard]] virtual qint64 nowMs() const = 0;
    // Runs `action` once, `ms` from now, unless `context` has gone by then.
    virtual void after(int ms, QObject *context, std::function<void()> action) = 0;

    // The clock of the tiles (the system's unless a test set one).
    [[nodiscard]] static EditClock &current();
    // Null puts the system's clock back.
    static void setCurrent(EditClock *clock);
};

// A set-point as a tile: the read value large between "-" and "+". The first
// press opens the editor (a slider) without changing anything; further
// presses step the set-point within its limits, and the value is written
// once it has been left alone for kWriteDelayMs.
//
// Inputs (read when the tile starts): itemId, name, readId and writeId
// (each defaults to itemId when empty), and the looks showLimits, minusColor,
// plusColor, textSize and textBold (undefined: the host's widget settings).
// customEditor: a function that "-" and "+" call instead of editing.
class AnalogDeviceWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ fixedName WRITE setFixedName NOTIFY inputsChanged)
    Q_PROPERTY(QString readId READ readId WRITE setReadId NOTIFY inputsChanged)
    Q_PROPERTY(QString writeId READ writeId WRITE setWriteId NOTIFY inputsChanged)
    Q_PROPERTY(QVariant showLimitsInput READ showLimitsInput WRITE setShowLimitsInput NOTIFY inputsChanged)
    Q_PROPERTY(QVariant minusColorInput READ minusColorInput WRITE setMinusColorInput NOTIFY inputsChanged)
    Q_PROPERTY(QVariant plusColorInput READ plusColorInput WRITE setPlusColorInput NOTIFY inputsChanged)
    Q_PROPERTY(QVariant textSizeInput READ textSizeInput WRITE setTextSizeInput NOTIFY inputsChanged)
    Q_PROPERTY(QVariant textBoldInput READ textBoldInput WRITE setTextBoldInput NOTIFY inputsChanged)
    Q_PROPERTY(QJSValue customEditor READ customEditor WRITE setCustomEditor NOTIFY inputsChanged)

    // What the view shows.
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY rebuilt)
    Q_PROPERTY(bool editing READ editing NOTIFY rebuilt)
    Q_PROPERTY(QString valueText READ valueText NOTIFY rebuilt)
    Q_PROPERTY(double value READ editedValue NOTIFY rebuilt)
    Q_PROPERTY(double min READ sliderMin NOTIFY rebuilt)
    Q_PROPERTY(double max READ sliderMax NOTIFY rebuilt)
    Q_PROPERTY(int divisions READ divisions NOTIFY rebuilt)
    Q_PROPERTY(bool showLimits READ showLimits NOTIFY rebuilt)
    Q_PROPERTY(QString minText READ minText NOTIFY rebuilt)
    Q_PROPERTY(QString maxText READ maxText NOTIFY rebuilt)
    Q_PROPERTY(double textSize READ textSize NOTIFY rebuilt)
    Q_PROPERTY(bool bold READ bold NOTIFY rebuilt)
    Q_PROPERTY(QColor minusColor READ minusColor NOTIFY rebuilt)
    Q_PROPERTY(QColor plusColor READ plusColor NOTIFY rebuilt)
public:
    static constexpr int kWriteDelayMs = 4000;

    explicit AnalogDeviceWidgetState(QObject *parent = nullptr);

    [[nodiscard]] const QString &fixedName() const { return m_fixedName; }
    void setFixedName(const QString &name);
    [[nodiscard]] QString readId() const { return m_readId.isEmpty() ? itemId() : m_readId; }
    void setReadId(const QString &id);
    [[nodiscard]] QString writeId() const { return m_writeId.isEmpty() ? itemId() : m_writeId; }
    void setWriteId(const QString &id);
    [[nodiscard]] QVariant showLimitsInput() const { return m_showLimitsInput; }
    void setShowLimitsInput(const QVariant &v);
    [[nodiscard]] QVariant minusColorInput() const { return m_minusColorInput; }
    void setMinusColorInput(const QVariant &v);
    [[nodiscard]] QVariant plusColorInput() const { return m_plusColorInput; }
    void setPlusColorInput(const QVariant &v);
    [[nodiscard]] QVariant textSizeInput() const { return m_textSizeInput; }
    void setTextSizeInput(const QVariant &v);
    [[nodiscard]] QVariant textBoldInput() const { return m_textBoldInput; }
    void setTextBoldInput(const QVariant &v);
    [[nodiscard]] QJSValue customEditor() const { return m_customEditor; }
    void setCustomEditor(const QJSValue &editor);
    // The same from C++ (the thermostat tile); wins over a QML function.
    void setCustomEditor(std::function<void()> editor);

    [[nodiscard]] QString title() const { return m_name.toUpper(); }
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    [[nodiscard]] bool editing() const { return m_editing; }
    // The edited text while editing, else the shown one.
    [[nodiscard]] QString valueText() const { return m_editing ? m_editedText : m_shownText; }
    [[nodiscard]] double editedValue() const { return m_edited.value_or(0); }
    [[nodiscard]] std::optional<double> edited() const { return m_edited; }
    [[nodiscard]] std::optional<double> shown() const { return m_shown; }
    [[nodiscard]] std::optional<double> min() const { return m_min; }
    [[nodiscard]] std::optional<double> max() const { return m_max; }
    [[nodiscard]] double sliderMin() const { return m_min.value_or(0); }
    [[nodiscard]] double sliderMax() const { return m_max.value_or(1); }
    [[nodiscard]] double step() const { return m_step; }
    [[nodiscard]] int divisions() const;
    [[nodiscard]] bool showLimits() const { return m_showLimits; }
    // Null while the limit is unknown.
    [[nodiscard]] const QString &minText() const { return m_minText; }
    [[nodiscard]] const QString &maxText() const { return m_maxText; }
    // The large font size: the tile's, else the large size of the layout.
    [[nodiscard]] double textSize() const;
    [[nodiscard]] bool bold() const { return m_bold; }
    // Transparent while read-only; the theme's text colour when none is set.
    [[nodiscard]] QColor minusColor() const { return buttonColor(m_minusColor); }
    [[nodiscard]] QColor plusColor() const { return buttonColor(m_plusColor); }

    // "-" and "+": ignored while read-only.
    Q_INVOKABLE void minus() { press(false); }
    Q_INVOKABLE void plus() { press(true); }
    // The slider was moved to `value`.
    Q_INVOKABLE void slideTo(double value);

Q_SIGNALS:
    void inputsChanged();

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;

private:
    void press(bool up);
    // Sets the edited value at once; its text follows when formatted.
    void edit(double value);
    void startEditing();
    void checkWrite(quint64 edit);
    [[nodiscard]] QCoro::Task<void> write(QString writeId, double value);
    [[nodiscard]] QCoro::Task<void> formatEdited(double value);
    [[nodiscard]] QColor buttonColor(const std::optional<QColor> &colour) const;
    bool acceptInput(const char *what);

    QString m_fixedName;
    QString m_readId;
    QString m_writeId;
    QVariant m_showLimitsInput;
    QVariant m_minusColorInput;
    QVariant m_plusColorInput;
    QVariant m_textSizeInput;
    QVariant m_textBoldInput;
    QJSValue m_customEditor;
    std::function<void()> m_nativeEditor;

    double m_step = 1.0;
    QString m_name;
    bool m_readOnly = true;
    std::optional<double> m_shown;
    std::optional<double> m_edited;
    // The set-point as the host answered it last.
    std::optional<double> m_hostSetPoint;
    QString m_shownText;
    QString m_editedText;
    std::optional<double> m_min;
    std::optional<double> m_max;
    QString m_minText;
    QString m_maxText;
    std::optional<double> m_textSize;
    bool m_bold = false;
    bool m_showLimits = false;
    std::optional<QColor> m_minusColor;
    std::optional<QColor> m_plusColor;
    bool m_editing = false;
    qint64 m_lastEditMs = 0;
    // Counts edits, so that a late formatted text never replaces a newer one.
    quint64 m_editSerial = 0;
    // Counts the starts of editing: a check knows whether it belongs to the last one.
    quint64 m_editCount = 0;
};
