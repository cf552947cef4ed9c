#pragma once

#include <QHash>
#include <QString>

#include <list>
#include <utility>

// A map from text to text (null allowed) that keeps at most `capacity`
// entries, evicting the least recently used. Reads count as use.
class LruCache {
public:
    explicit LruCache(int capacity) : m_capacity(capacity) {}

    // The stored value, or nullptr when the key is absent.
    [[nodiscard]] const QString *find(const QString &key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        m_order.splice(m_order.begin(), m_order, it.value());
        return &it.value()->second;
    }

    void insert(const QString &key, QString value)
    {
        if (auto it = m_index.find(key); it != m_index.end()) {
            it.value()->second = std::move(value);
            m_order.splice(m_order.begin(), m_order, it.value());
            return;
        }
        if (int(m_index.size()) >= m_capacity) {
            m_index.remove(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(key, std::move(value));
        m_index.insert(key, m_order.begin());
    }

    void remove(const QString &key)
    {
        if (auto it = m_index.find(key); it != m_index.end()) {
            m_order.erase(it.value());
            m_index.erase(it);
        }
    }

    [[nodiscard]] int size() const { return int(m_index.size()); }

private:
    using Entry = std::pair<QString, QString>;
    int m_capacity;
    std::list<Entry> m_order; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
};
