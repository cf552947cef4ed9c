#pragma once

#include "widgets/abstract_widget.h"

#include <QColor>
#include <QString>

// A rich text the configuration carries, drawn by the toolkit's rich text
// with the app's text styles; a tapped link opens outside the app.
class HtmlWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    // The cleaned source, null without one.
    Q_PROPERTY(QString source READ source NOTIFY rebuilt)
    // The source with the app's style rules, as the view hands it to the toolkit.
    Q_PROPERTY(QString html READ html NOTIFY rebuilt)
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY rebuilt)
    // The base text size in pixels the styles are made for.
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY rebuilt)
    // The colour of the text, which links take too.
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY rebuilt)
public:
    explicit HtmlWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}

    [[nodiscard]] QString source() const { return m_source; }
    [[nodiscard]] QString html() const { return m_html; }
    [[nodiscard]] bool hasSource() const { return !m_source.isNull(); }
    [[nodiscard]] int fontSize() const { return m_fontSize; }
    void setFontSize(int size);
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // The host's source made fit to show: no "asset:" prefixes, empty
    // paragraphs kept one line high, no squeezed line heights.
    [[nodiscard]] static QString cleanSource(const QString &source);
    // A tapped link's URL with what a browser or mail program would misread escaped.
    [[nodiscard]] static QString escapeLink(const QString &url);
    // The source with the app's text styles around it (families, weights,
    // monospace, links in `linkColor`) and, for the Quenlor customer, light
    // headers with room around them.
    [[nodiscard]] static QString styled(const QString &source, int fontSize, bool quenlor, const QColor &linkColor);

    // Opens a tapped link (escaped) outside the app.
    Q_INVOKABLE void openLink(const QString &url) const;

protected:
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    void restyle();

    QString m_source;
    QString m_html;
    int m_fontSize = 14;
    QColor m_textColor = Qt::black;
};
