#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <optional>

class Navigator;

namespace colorparse {
// The steps of the hex colour texts; with acceptAlphaLast, eight digits ending
// in FF are read as the older RRGGBBFF form of configurations.
[[nodiscard]] std::optional<QColor> parse(const QString &text, bool acceptAlphaLast);
} // namespace colorparse

class QObject;
class QQuickItem;

// Colour helpers shared by every view, and the few ways code without a view of
// its own reaches the root navigator. A null colour is std::nullopt.
class UiUtils {
public:
    // U+25B6 in text presentation: an inline arrow that no emoji font takes over.
    static inline const QString ARROW = QStringLiteral("\u25B6\uFE0E");

    // "#RRGGBB", "RRGGBB" or "#AARRGGBB" (any case); null for a null or empty text,
    // and for a text that is no hexadecimal number (with a warning line).
    [[nodiscard]] static std::optional<QColor> hexToColor(const QString &text);
    [[nodiscard]] static bool hasColor(const QString &text) { return !text.isEmpty(); }

    // Relative luminance after the Web Content Accessibility Guidelines (alpha
    // ignored): 0 for black, 1 for white.
    [[nodiscard]] static double luminance(const QColor &color);
    // (lighter + 0.05) / (darker + 0.05), between 1 and 21.
    [[nodiscard]] static double calculateContrast(const QColor &a, const QColor &b);
    // The preferred colour (black when none) if it reads on the background,
    // else black or white; the preferred colour as given without a visible background.
    [[nodiscard]] static std::optional<QColor> getContrastColor(const std::optional<QColor> &background,
                                                                const std::optional<QColor> &preferred = std::nullopt);
    // The colour at alpha 0x30, for a tinted background; transparent for null.
    [[nodiscard]] static QColor makeTransparent(const std::optional<QColor> &color);
    // The colour as charts take it: always opaque. Null stays null.
    [[nodiscard]] static std::optional<QColor> chartsColor(const std::optional<QColor> &color);
    [[nodiscard]] static std::optional<QColor> chartsColorFromHex(const QString &text);

    // The given item, else the root navigator's window content (where dialogs go).
    [[nodiscard]] static QQuickItem *rootContext(QQuickItem *context = nullptr);
    // The given navigator, else the window's root navigator (there is one per window).
    [[nodiscard]] static Navigator *rootNavigator(QQuickItem *context = nullptr, Navigator *navigator = nullptr);

    // Logs the message at info and opens a modal progress dialog for the route
    // of `context` (Popups::open) that a tap outside does not close. The caller
    // closes it with closeProgressDialog; a closed dialog deletes itself. Null without a window.
    static QPointer<QObject> showProgressDialog(QQuickItem *context, const QString &message);
    static void closeProgressDialog(const QPointer<QObject> &dialog);

    // Takes the input focus from the item's focus scope, which hides the on-screen keyboard.
    static void dismissKeyboard(QQuickItem *context);
};
