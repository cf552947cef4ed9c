#pragma once

#include "ui/popups.h"
#include "utils/row_list_model.h"
#include "widgets/abstract_widget.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>

// One preset (scene) of a presets tile, as the host core lists it.
class AdvancedPreset {
public:
    AdvancedPreset() = default;
    AdvancedPreset(QString id, QString name, QString color, bool state)
        : m_id(std::move(id)), m_name(std::move(name)), m_color(std::move(color)), m_state(state)
    {
    }

    [[nodiscard]] const QString &id() const { return m_id; }
    // In the configuration's language.
    [[nodiscard]] const QString &name() const { return m_name; }
    // A hex text, or null.
    [[nodiscard]] const QString &color() const { return m_color; }
    // The preset is active.
    [[nodiscard]] bool state() const { return m_state; }

    // From one element of the list: the texts "id" and "name" (translated,
    // one cached host call), "color" (a text, missing or null) and the truth
    // value "state". Any other shape fails with a VeltranoError.
    [[nodiscard]] static QCoro::Task<AdvancedPreset> fromJson(QJsonValue json);

    friend bool operator==(const AdvancedPreset &a, const AdvancedPreset &b) = default;

private:
    QString m_id;
    QString m_name;
    QString m_color;
    bool m_state = false;
};

// The presets a tile shows; a new list keeps the buttons of presets that stay.
class AdvancedPresetListModel : public RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a presets tile")
public:
    enum Role { NameRole = Qt::UserRole + 1, FilledRole, ColorRole };
    using RowListModel::RowListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const QList<AdvancedPreset> &presets() const { return m_presets; }

    // The fill of an active preset with a readable colour; none otherwise
    // (the button's default passive colour).
    [[nodiscard]] static std::optional<QColor> fillOf(const AdvancedPreset &preset);

    bool setPresets(const QList<AdvancedPreset> &presets) { return followRows(m_presets, presets, &AdvancedPreset::id); }

private:
    QList<AdvancedPreset> m_presets;
};

// A grid of the house's presets, one text button each: an active preset is
// filled with its colour. A tap activates the preset, after a question when
// the configuration asks for one.
class AdvancedPresetsWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdvancedPresetListModel *presets READ presets CONSTANT)
    Q_PROPERTY(bool confirmation READ confirmation NOTIFY rebuilt)
public:
    static constexpr int kSpacing = 8;
    static constexpr int kPadding = 5;

    explicit AdvancedPresetsWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}

    [[nodiscard]] AdvancedPresetListModel *presets() { return &m_presets; }
    [[nodiscard]] bool confirmation() const { return m_confirmation; }

    // As many columns of `buttonSize` as fit in `width`, at least one.
    Q_INVOKABLE [[nodiscard]] static int columnsFor(double width, int buttonSize);
    // A cell's width: the columns, their gaps and the padding in `width`,
    // never wider than width ÷ columns. Cells are three times as wide as high.
    Q_INVOKABLE [[nodiscard]] static double cellWidth(double width, int columns);
    // What `count` presets in `columns` take, padding included.
    Q_INVOKABLE [[nodiscard]] static double gridHeight(double width, int columns, int count);

    // A tap on the preset of `row`: activates it, or asks first.
    Q_INVOKABLE void activate(int row, QQuickItem *context);

protected:
    [[nodiscard]] QCoro::Task<void> init() override;
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    bool m_confirmation = false;
    AdvancedPresetListModel m_presets;
};

// The question before a preset is activated: "Yes" sends the activation once
// and closes the dialog when the host core has answered.
class AdvancedPresetDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a presets tile")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString noText READ noText CONSTANT)
    Q_PROPERTY(QString yesText READ yesText CONSTANT)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    AdvancedPresetDialogState(QString tile, AdvancedPreset preset, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_preset.name(); }
    [[nodiscard]] QString text() const;
    [[nodiscard]] static QString noText();
    [[nodiscard]] static QString yesText();
    [[nodiscard]] bool sending() const { return m_sending; }

    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void sendingChanged();
    // The host core has answered: the dialog closes.
    void done();

private:
    [[nodiscard]] QCoro::Task<void> send();

    QString m_tile;
    AdvancedPreset m_preset;
    bool m_sending = false;
};

// Sends "advancedPresets::activatePreset" and waits for the answer; a refusal
// is logged, not thrown.
[[nodiscard]] QCoro::Task<void> activatePreset(QString tile, QString preset);
