#pragma once

#include "widgets/abstract_widget.h"

#include <QJsonValue>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>

// The favourites tile: the user's favourite devices as buttons, and a button
// that opens the tree of the house where favourites are starred.
class FavoritesWidgetState : public AbstractWidgetState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList favorites READ favorites NOTIFY favoritesChanged)
    // The select button as the layout's one additional button.
    Q_PROPERTY(QVariantList selectButtons READ selectButtons NOTIFY rebuilt)
public:
    explicit FavoritesWidgetState(QObject *parent = nullptr) : AbstractWidgetState(parent) {}

    [[nodiscard]] QStringList favorites() const { return m_favorites; }
    [[nodiscard]] QVariantList selectButtons() const;
    [[nodiscard]] bool isFavorite(const QString &id) const { return m_favorites.contains(id); }
    // Stars or unstars an item here at once; the host is told without waiting.
    void setFavorite(const QString &id, bool favorite);
    // Asks the host for the tree, then opens the favourites dialog over the window.
    Q_INVOKABLE void openDialog(QQuickItem *context);
    // The open dialog (tests); null when none.
    [[nodiscard]] QObject *dialog() const { return m_dialog; }

Q_SIGNALS:
    void favoritesChanged();
    void dialogOpened();

protected:
    [[nodiscard]] QCoro::Task<void> refresh() override;
    [[nodiscard]] bool requiresId() const override { return true; }

private:
    [[nodiscard]] QCoro::Task<void> showDialog(QPointer<QQuickItem> context);

    QStringList m_favorites;
    QPointer<QObject> m_dialog;
};

// One line of the favourites tree.
struct FavoriteNode {
    QString id;
    QString name;
    QString value; // null: none
    bool group = false;
    int depth = 0;
    bool hasChildren = false;
};

// The favourites tree of the dialog: the house's nodes in order, each level
// indented, every node expanded at first.
class FavoritesTree : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FavoritesWidgetState *favoritesState MEMBER m_state NOTIFY stateChanged)
    // The nodes shown: maps {id, title, group, depth, favorite, expanded, hasChildren}.
    Q_PROPERTY(QVariantList nodes READ nodes NOTIFY nodesChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY nodesChanged)
public:
    explicit FavoritesTree(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QVariantList nodes() const;
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] const QList<FavoriteNode> &allNodes() const { return m_nodes; }

    // The nodes of a "favorites::tree" answer, depth first. Throws
    // VeltranoError for any other shape.
    [[nodiscard]] static QList<FavoriteNode> parseTree(const QString &json);
    // "NAME (VALUE)", or the name alone without a value.
    [[nodiscard]] static QString title(const FavoriteNode &node);

    // Asks the host for the tree; false (logged and shown) when it fails.
    [[nodiscard]] QCoro::Task<bool> fetch();
    // Stars or unstars the node's item.
    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void toggleExpanded(int row);
    // Restores the configuration's default favourites.
    Q_INVOKABLE void loadDefault();

Q_SIGNALS:
    void stateChanged();
    void nodesChanged();

private:
    QPointer<FavoritesWidgetState> m_state;
    QList<FavoriteNode> m_nodes;
    QList<bool> m_expanded;
    bool m_loaded = false;
};
