/*
 * Exposes the configuration's theme, the base theme it selects and the layout sizes to QML through
 * one singleton. Every getter reads ConfigTheme, AppTheme or LayoutUtils afresh, and a colour the
 * configuration leaves out becomes a fixed fallback or the foreground of the light or dark ground.
 * The constructor stores the text scale, base theme, button size, padding and screen width.
 * configLoaded (on ConfigTheme's changed signal) and widthChanged (on the tracked window's width)
 * re-read them through the check helpers, which emit a group's signal only when its value differs
 * from the stored one. Width-driven updates start only once trackWindow has handed a window to
 * LayoutUtils.
 */
#include "theme.h"

#include "model/config_theme.h"
#include "ui/layout.h"
#include "utils/ui_utils.h"

#include <QQuickWindow>

namespace {
// An absent colour becomes an invalid QVariant, so QML sees null rather than a colour.
QVariant nullable(const std::optional<QColor> &color) { return color ? QVariant(*color) : QVariant(); }

// Accepts either a QColor variant or any string QColor can parse, such as "#ff0000". Invalid, null
// or unparsable values give nullopt, so callers never receive an invalid colour.
std::optional<QColor> colorOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return std::nullopt;
    // A QColor-typed variant is taken as it is, without a string round trip.
    if (value.metaType() == QMetaType::fromType<QColor>()) return value.value<QColor>();
    const QColor color(value.toString());
    if (!color.isValid()) return std::nullopt;
    return color;
}

QColor orElse(const std::optional<QColor> &color, Qt::GlobalColor fallback) { return color.value_or(QColor(fallback)); }

// Black on a light theme, white on a dark one: what reads on the screen's ground.
QColor orForeground(const std::optional<QColor> &color)
{
    return color.value_or(QColor(ConfigTheme::isLight() ? Qt::black : Qt::white));
}
} // namespace

// These snapshots are what the check helpers compare against. A later configuration load or resize
// therefore emits only for values that differ from those read here.
Theme::Theme()
    : m_textScale(textScale())
    , m_base(base())
    , m_deviceButtonSize(deviceButtonSize())
    , m_widgetPadding(widgetPadding())
    , m_screenWidth(screenWidth())
{
    // Each configuration load re-reads the lightness-, scale- and size-dependent groups.
    connect(ConfigTheme::notifier(), &ConfigThemeSignals::changed, this, &Theme::configLoaded);
}

Theme *Theme::instance()
{
    // A function-local static runs the lambda once. CppOwnership stops the QML engine from
    // deleting the object that create() hands to every engine.
    static Theme *theme = [] {
        auto *t = new Theme;
        QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
        return t;
    }();
    return theme;
}

bool Theme::light() const { return ConfigTheme::isLight(); }

BaseTheme Theme::base() const
{
    // The text scale is applied to the base theme, so a scale change alters the base as well;
    // checkTextScaleAndBase therefore compares both.
    const BaseTheme theme = light() ? AppTheme::getLightAppTheme() : AppTheme::getDarkAppTheme();
    return theme.scaled(textScale());
}

TextStyle Theme::defaultTextStyle() const { return AppTheme::getDefaultTextStyle().scaled(textScale()); }
QColor Theme::dividerColor() const { return ConfigTheme::dividerColor(); }

QColor Theme::backgroundColor() const { return orElse(ConfigTheme::backgroundColor, Qt::white); }
QColor Theme::buttonPassiveInsideColor() const { return orElse(ConfigTheme::buttonPassiveInsideColor, Qt::transparent); }
QColor Theme::buttonPassiveBorderColor() const { return orElse(ConfigTheme::buttonPassiveBorderColor, Qt::transparent); }
QColor Theme::actionBarPassiveColor() const { return orElse(ConfigTheme::actionBarPassiveColor, Qt::black); }
QColor Theme::headerBackgroundColor() const { return orElse(ConfigTheme::headerBackgroundColor, Qt::transparent); }
QColor Theme::warningBackgroundColor() const { return orElse(ConfigTheme::warningBackgroundColor, Qt::red); }
QColor Theme::schedulerBackgroundColor() const { return orElse(ConfigTheme::schedulerBackgroundColor, Qt::transparent); }
QColor Theme::actionBarActiveColor() const { return orElse(ConfigTheme::actionBarActiveColor, Qt::white); }
QColor Theme::actionBarActiveItemColor() const { return orElse(ConfigTheme::actionBarActiveItemColor, Qt::white); }
QColor Theme::actionBarPassiveItemColor() const { return orElse(ConfigTheme::actionBarPassiveItemColor, Qt::white); }
QColor Theme::warningForegroundColor() const { return orElse(ConfigTheme::warningForegroundColor, Qt::white); }
QColor Theme::buttonActiveBorderColor() const { return orForeground(ConfigTheme::buttonActiveBorderColor); }
QColor Theme::headerForegroundColor() const { return orForeground(ConfigTheme::headerForegroundColor); }
QColor Theme::schedulerForegroundColor() const { return orForeground(ConfigTheme::schedulerForegroundColor); }
QColor Theme::textColor() const { return orForeground(ConfigTheme::textColor); }
QColor Theme::iconColor() const { return orForeground(ConfigTheme::iconColor); }
QColor Theme::dialogItemColor() const { return orForeground(ConfigTheme::dialogItemColor); }

bool Theme::iconFullColor() const { return ConfigTheme::iconFullColor; }
bool Theme::schedulersScreen() const { return ConfigTheme::schedulersScreen; }
bool Theme::schedulersDropdown() const { return ConfigTheme::schedulersDropdown; }
bool Theme::floatingAlarmsReset() const { return ConfigTheme::floatingAlarmsReset; }

QString Theme::tabBarStyle() const
{
    // Empty when the configuration sets no style.
    return ConfigTheme::tabBarStyle ? ConfigTheme::tabBarStyleName(*ConfigTheme::tabBarStyle) : QString();
}

double Theme::textScale() const { return AppTheme::textScaleFactor(); }
int Theme::sFontSize() const { return LayoutUtils::sFontSize; }
int Theme::mFontSize() const { return LayoutUtils::mFontSize; }
int Theme::listFontSize() const { return LayoutUtils::listFontSize; }
int Theme::lFontSize() const { return LayoutUtils::lFontSize; }
int Theme::xlFontSize() const { return LayoutUtils::xlFontSize; }
int Theme::buttonFontSize() const { return LayoutUtils::buttonFontSize; }
int Theme::defaultFontSize() const { return LayoutUtils::defaultFontSize; }
int Theme::headerFontSize() const { return LayoutUtils::headerFontSize; }
int Theme::screenTitleFontSize() const { return LayoutUtils::screenTitleFontSize; }
int Theme::tabIconSize() const { return LayoutUtils::tabIconSize; }
int Theme::widgetPadding() const { return LayoutUtils::widgetPadding(); }
double Theme::screenWidth() const { return LayoutUtils::screenWidth(); }
int Theme::deviceButtonSize() const { return LayoutUtils::deviceButtonSize(); }
QString Theme::arrow() const { return UiUtils::ARROW; }

int Theme::fontSize(double logicalSize) const { return qRound(logicalSize * textScale()); }
QVariant Theme::hexToColor(const QString &text) const { return nullable(UiUtils::hexToColor(text)); }

QColor Theme::contrastColor(const QVariant &background, const QVariant &preferred) const
{
    // Both arguments pass through colorOf, so null, invalid or unparsable values arrive as
    // nullopt. Black is used when UiUtils returns no colour.
    return UiUtils::getContrastColor(colorOf(background), colorOf(preferred)).value_or(QColor(Qt::black));
}

QColor Theme::makeTransparent(const QVariant &color) const { return UiUtils::makeTransparent(colorOf(color)); }

bool Theme::shadows() const
{
    // Both the graphics API and the backend name are checked, so either way of selecting the
    // software renderer turns shadows off.
    return QQuickWindow::graphicsApi() != QSGRendererInterface::Software &&
           QQuickWindow::sceneGraphBackend() != QLatin1String("software");
}

// For example, elevation(6) gives 6 with hardware rendering and 0 with the software renderer.
int Theme::elevation(int level) const { return shadows() ? level : 0; }

void Theme::trackWindow(QQuickWindow *window)
{
    // Returning early keeps a second width connection off the same window.
    if (m_window == window) return;
    // Drops every connection from the previous window to this object. QPointer makes m_window null
    // if that window was destroyed.
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    LayoutUtils::setWindow(window);
    if (window) connect(window, &QWindow::widthChanged, this, &Theme::widthChanged);
    // A new window can change all three groups, so each is re-checked; only the groups that moved
    // emit.
    checkTextScaleAndBase();
    checkSizes();
    checkScreenWidth();
}

void Theme::configLoaded()
{
    // Emitted unconditionally, since colours and flags are not snapshotted and cannot be compared.
    emit configChanged();
    // The base theme follows light or dark; the host core's platform facts
    // (a Mac's button size) are read again with each configuration.
    checkTextScaleAndBase();
    checkSizes();
}

void Theme::widthChanged()
{
    // Width comes first; sizes follow because the button size and padding depend on the window's
    // width class.
    checkScreenWidth();
    checkSizes();
}

void Theme::checkTextScaleAndBase()
{
    const double scale = textScale();
    if (scale != m_textScale) {
        m_textScale = scale;
        emit textScaleChanged();
    }
    // BaseTheme is compared with its operator==, and the stored value is replaced only on a
    // difference.
    BaseTheme now = base();
    if (!(now == m_base)) {
        m_base = std::move(now);
        emit baseChanged();
    }
}

void Theme::checkSizes()
{
    const int size = deviceButtonSize();
    const int padding = widgetPadding();
    // Either value changing emits the single sizesChanged, and both are stored together.
    if (size == m_deviceButtonSize && padding == m_widgetPadding) return;
    m_deviceButtonSize = size;
    m_widgetPadding = padding;
    emit sizesChanged();
}

void Theme::checkScreenWidth()
{
    const double width = screenWidth();
    if (width == m_screenWidth) return;
    m_screenWidth = width;
    emit screenWidthChanged();
}
