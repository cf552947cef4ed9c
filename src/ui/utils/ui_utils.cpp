/*
 * Parses hex colour texts, computes luminance and contrast to pick readable foreground colours,
 * and derives tinted and opaque variants. It also lets code without a view of its own reach the
 * root navigator, progress dialogs and the keyboard. colorparse::parse does the parsing for
 * hexToColor and chartsColorFromHex. luminance feeds calculateContrast, which feeds
 * getContrastColor. showProgressDialog and closeProgressDialog go as a pair: the pointer returned
 * by one is handed to the other.
 */
#include "ui_utils.h"

#include "ui/navigator.h"
#include "ui/popups.h"
#include "utils/log.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace colorparse {

std::optional<QColor> parse(const QString &text, bool acceptAlphaLast)
{
    if (text.isEmpty()) return std::nullopt;
    // Upper-casing first lets the digit check below accept lower-case letters. Every '#' is
    // removed, not only a leading one.
    QString hex = text.toUpper().remove(u'#');
    const bool sixDigits = hex.size() == 6;
    // Six digits are RRGGBB and get an opaque alpha in front, so "12AB34" becomes "FF12AB34".
    if (sixDigits) hex.prepend(QStringLiteral("FF"));
    // Older configurations wrote RRGGBBFF. Only a text that came with eight
    // digits can be one: a six-digit colour whose blue is FF is not.
    if (acceptAlphaLast && !sixDigits && hex.size() == 8 && hex.endsWith(QLatin1String("FF"))) {
        Log::debug(QStringLiteral("Fixing color ") + text + QStringLiteral(" with alpha at the end (Veltrano v0)"));
        // For example, "#12AB34FF" becomes "FF12AB34", with the alpha moved to the front.
        hex = QStringLiteral("FF") + hex.left(6);
    }
    QString problem;
    // Lengths other than six and eight pass through here: up to 16 digits are accepted, and only
    // the low 32 bits are kept below.
    if (hex.isEmpty())
        problem = QStringLiteral("no digits");
    else if (!std::all_of(hex.cbegin(), hex.cend(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }))
        problem = QStringLiteral("not a hexadecimal number");
    else if (hex.size() > 16)
        problem = QStringLiteral("number too large");
    if (!problem.isEmpty()) {
        Log::warn(QStringLiteral("Could not parse color ") + text + QStringLiteral(": ") + problem);
        return std::nullopt;
    }
    // Masking keeps the last eight digits. "123" reads as 0x00000123, which is fully transparent,
    // and "1FF000000" reads as 0xFF000000.
    const quint64 value = hex.toULongLong(nullptr, 16);
    return QColor::fromRgba(static_cast<QRgb>(value & 0xFFFFFFFFu));
}

} // namespace colorparse

std::optional<QColor> UiUtils::hexToColor(const QString &text) { return colorparse::parse(text, false); }

double UiUtils::luminance(const QColor &color)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        // Each channel is linearised first. Values at or below 0.03928 scale linearly, and larger
        // ones follow the 2.4 power curve; the weights below then favour green.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

double UiUtils::calculateContrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 to both keeps the ratio finite for black: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<QColor> UiUtils::getContrastColor(const std::optional<QColor> &background,
                                                const std::optional<QColor> &preferred)
{
    // A missing or fully transparent background gives nothing to measure against, so the preferred
    // colour comes back unchanged, even when it is null.
    if (!background || background->alpha() == 0) return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor wanted = preferred.value_or(black);
    // A lighter colour on a darker ground reads at a lower ratio.
    const double threshold = luminance(wanted) > luminance(*background) ? 2.33 : 2.66;
    if (calculateContrast(wanted, *background) >= threshold) return wanted;
    const double onBlack = calculateContrast(black, *background);
    const double onWhite = calculateContrast(white, *background);
    // When the wanted colour fails, black wins once it reaches 7. White wins at 7, or when black
    // falls below 2.66 while white reaches it. Every other case keeps black.
    if (onBlack >= 7) return black;
    if (onWhite >= 7 || (onBlack < 2.66 && onWhite >= 2.66)) return white;
    return black;
}

QColor UiUtils::makeTransparent(const std::optional<QColor> &color)
{
    if (!color) return QColor(Qt::transparent);
    QColor tinted = *color;
    // The alpha 0x30 replaces whatever alpha the colour had.
    tinted.setAlpha(0x30);
    return tinted;
}

std::optional<QColor> UiUtils::chartsColor(const std::optional<QColor> &color)
{
    if (!color) return std::nullopt;
    QColor opaque = *color;
    opaque.setAlpha(255);
    return opaque;
}

std::optional<QColor> UiUtils::chartsColorFromHex(const QString &text) { return chartsColor(hexToColor(text)); }

QQuickItem *UiUtils::rootContext(QQuickItem *context)
{
    if (context) return context;
    Navigator *root = Navigator::root();
    QQuickItem *view = root ? root->view() : nullptr;
    if (!view) return nullptr;
    // Without a window, the view itself serves as the context.
    return view->window() ? view->window()->contentItem() : view;
}

Navigator *UiUtils::rootNavigator(QQuickItem *, Navigator *navigator)
{
    if (navigator) return navigator;
    return Navigator::root();
}

QPointer<QObject> UiUtils::showProgressDialog(QQuickItem *context, const QString &message)
{
    Log::info(message);
    // A null message is swapped for an empty text before it reaches the dialog.
    return Popups::open(context, QUrl(QStringLiteral("qrc:/Veltrano/ui/ProgressDialog.qml")),
                        {{QStringLiteral("message"), message.isNull() ? QStringLiteral("") : message}},
                        QStringLiteral("the progress dialog"));
}

void UiUtils::closeProgressDialog(const QPointer<QObject> &dialog)
{
    // The QPointer is null once the dialog has deleted itself, so closing it twice, or after it
    // closed, does nothing.
    if (dialog) QMetaObject::invokeMethod(dialog, "close");
}

void UiUtils::dismissKeyboard(QQuickItem *context)
{
    if (!context) return;
    QQuickWindow *window = context->window();
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    // The focus scope the context belongs to; the window's content when none.
    QQuickItem *scope = context;
    while (scope->parentItem() && !(scope->flags() & QQuickItem::ItemIsFocusScope)) scope = scope->parentItem();
    // Only focus inside the found scope is cleared, so a field in another scope keeps its focus.
    // The input panel is hidden in every case.
    if (focused && (focused == scope || scope->isAncestorOf(focused))) focused->setFocus(false);
    if (QInputMethod *input = QGuiApplication::inputMethod()) input->hide();
}
