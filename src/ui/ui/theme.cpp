#include "theme.h"

#include "model/config_theme.h"
#include "ui/layout.h"
#include "utils/ui_utils.h"

#include <QQuickWindow>

namespace {
QVariant nullable(const std::optional<QColor> &color) { return color ? QVariant(*color) : QVariant(); }

std::optional<QColor> colorOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.metaType() == QMetaType::fromType<QColor>()) return value.value<QColor>();
    const QColor color(value.toString());
    if (!color.isValid()) return std::nullopt;
    return color;
}
} // namespace

Theme::Theme() { connect(ConfigTheme::notifier(), &ConfigThemeSignals::changed, this, &Theme::changed); }

Theme *Theme::instance()
{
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
    const BaseTheme theme = light() ? AppTheme::getLightAppTheme() : AppTheme::getDarkAppTheme();
    return theme.scaled(textScale());
}

TextStyle Theme::defaultTextStyle() const { return AppTheme::getDefaultTextStyle().scaled(textScale()); }
QColor Theme::dividerColor() const { return ConfigTheme::dividerColor(); }
QVariant Theme::backgroundColor() const { return nullable(ConfigTheme::backgroundColor); }
QVariant Theme::buttonPassiveInsideColor() const { return nullable(ConfigTheme::buttonPassiveInsideColor); }
QVariant Theme::buttonPassiveBorderColor() const { return nullable(ConfigTheme::buttonPassiveBorderColor); }
QVariant Theme::buttonActiveBorderColor() const { return nullable(ConfigTheme::buttonActiveBorderColor); }
QVariant Theme::actionBarActiveColor() const { return nullable(ConfigTheme::actionBarActiveColor); }
QVariant Theme::actionBarPassiveColor() const { return nullable(ConfigTheme::actionBarPassiveColor); }
QVariant Theme::actionBarActiveItemColor() const { return nullable(ConfigTheme::actionBarActiveItemColor); }
QVariant Theme::actionBarPassiveItemColor() const { return nullable(ConfigTheme::actionBarPassiveItemColor); }
QVariant Theme::headerBackgroundColor() const { return nullable(ConfigTheme::headerBackgroundColor); }
QVariant Theme::headerForegroundColor() const { return nullable(ConfigTheme::headerForegroundColor); }
QVariant Theme::warningBackgroundColor() const { return nullable(ConfigTheme::warningBackgroundColor); }
QVariant Theme::warningForegroundColor() const { return nullable(ConfigTheme::warningForegroundColor); }
QVariant Theme::schedulerBackgroundColor() const { return nullable(ConfigTheme::schedulerBackgroundColor); }
QVariant Theme::schedulerForegroundColor() const { return nullable(ConfigTheme::schedulerForegroundColor); }
QVariant Theme::textColor() const { return nullable(ConfigTheme::textColor); }
QVariant Theme::iconColor() const { return nullable(ConfigTheme::iconColor); }
QVariant Theme::dialogItemColor() const { return nullable(ConfigTheme::dialogItemColor); }
bool Theme::iconFullColor() const { return ConfigTheme::iconFullColor; }
bool Theme::schedulersScreen() const { return ConfigTheme::schedulersScreen; }
bool Theme::schedulersDropdown() const { return ConfigTheme::schedulersDropdown; }
bool Theme::floatingAlarmsReset() const { return ConfigTheme::floatingAlarmsReset; }

QString Theme::tabBarStyle() const
{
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

QVariant Theme::contrastColor(const QVariant &background, const QVariant &preferred) const
{
    return nullable(UiUtils::getContrastColor(colorOf(background), colorOf(preferred)));
}

QColor Theme::makeTransparent(const QVariant &color) const { return UiUtils::makeTransparent(colorOf(color)); }

bool Theme::shadows() const
{
    return QQuickWindow::graphicsApi() != QSGRendererInterface::Software &&
           QQuickWindow::sceneGraphBackend() != QLatin1String("software");
}

int Theme::elevation(int level) const { return shadows() ? level : 0; }

void Theme::trackWindow(QQuickWindow *window)
{
    if (m_window == window) return;
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    LayoutUtils::setWindow(window);
    if (window) connect(window, &QWindow::widthChanged, this, &Theme::changed);
    emit changed();
}
