/*
 * Turns a resource id into what a QML icon shows and the colour it is drawn in. An id set while
 * QML builds the object waits for componentComplete; load() then clears the picture, maps an
 * "internal/" id to a qrc asset at once, and asks the host for any other id through
 * MC::callCached, keeping the answer only if the object still lives and no later load began.
 * tint() is worked out on each read, and a theme change emits tintChanged so bindings read it
 * again.
 */
#include "resource_icon.h"

#include "utils/error_report.h"
#include "model/config_theme.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/ui_utils.h"

#include <QPointer>

namespace {
const QString kInternal = QStringLiteral("internal/");
}

ResourceIconState::ResourceIconState(QObject *parent) : QObject(parent)
{
    // The colour follows the configuration's theme.
    connect(ConfigTheme::notifier(), &ConfigThemeSignals::changed, this, &ResourceIconState::tintChanged);
}

void ResourceIconState::setResourceId(const QString &id)
{
    if (m_id == id) return;
    m_id = id;
    emit resourceIdChanged();
    // Before completion the id is only stored, so a QML declaration loads once, from
    // componentComplete.
    if (m_complete) load();
}

void ResourceIconState::setContrastCheck(bool check)
{
    if (m_contrastCheck == check) return;
    m_contrastCheck = check;
    emit tintChanged();
}

void ResourceIconState::setColor(const QVariant &color)
{
    m_color = color;
    emit tintChanged();
}

void ResourceIconState::componentComplete()
{
    m_complete = true;
    load();
}

bool ResourceIconState::isInternal(const QString &id) { return id.startsWith(kInternal); }

QUrl ResourceIconState::assetOf(const QString &id)
{
    QString path = QStringLiteral("qrc:/assets/") + id;
    // "internal/foo" becomes qrc:/assets/internal/foo.svg, while "internal/foo.svg" keeps its
    // name.
    if (!id.endsWith(QLatin1String(".svg"))) path += QLatin1String(".svg");
    return QUrl(path);
}

QColor ResourceIconState::tint() const
{
    std::optional<QColor> color;
    if (m_color.isValid() && !m_color.isNull()) {
        const QColor c = m_color.value<QColor>();
        if (c.isValid()) color = c;
    }
    // The theme's icon colour stands in when no colour is set; an invalid result keeps the
    // picture's own colours.
    if (m_contrastCheck && !ConfigTheme::iconFullColor)
        color = UiUtils::getContrastColor(ConfigTheme::backgroundColor, color ? color : ConfigTheme::iconColor);
    return color.value_or(QColor());
}

void ResourceIconState::setPicture(const QUrl &source, const QString &svgText)
{
    if (m_source == source && m_svgText == svgText) return;
    m_source = source;
    m_svgText = svgText;
    emit pictureChanged();
}

void ResourceIconState::load()
{
    // A fetch still running for an earlier id carries an older generation and is dropped when it
    // answers.
    const quint64 generation = ++m_generation;
    setPicture({}, {});
    // No resource has an empty name: an empty id is as good as none.
    if (m_id.isEmpty()) {
        Log::debug(QStringLiteral("Null resource icon id"));
        return;
    }
    if (isInternal(m_id)) {
        setPicture(assetOf(m_id), {});
        return;
    }
    runDetached([](QPointer<ResourceIconState> self, QString id, quint64 generation) -> QCoro::Task<void> {
        const QString svg = co_await MC::callCached(QStringLiteral("resources::get"), id);
        if (!self || self->m_generation != generation) co_return;
        // A null answer: no picture.
        self->setPicture({}, svg);
    }(this, m_id, generation));
}
