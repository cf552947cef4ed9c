/*
 * Shows a popup of hubs by name and address and returns the one picked. choose() stores the hub
 * and emits done; exec's connection copies it into a shared result, which stays empty if done
 * never fires.
 */
#include "hub_picker.h"

#include "ui/popups.h"

QVariantList HubPickerState::hubList() const
{
    QVariantList list;
    for (const Hub &hub : m_hubs)
        list.append(QVariantMap{{QStringLiteral("name"), hub.name.value_or(QString())},
                                {QStringLiteral("address"), hub.address.value_or(QString())}});
    return list;
}

void HubPickerState::choose(int index)
{
    // Out-of-range indexes, such as -1 or m_hubs.size(), are ignored without emitting done.
    if (index < 0 || index >= m_hubs.size()) return;
    m_chosen = m_hubs.at(index);
    emit done();
}

QCoro::Task<std::optional<Hub>> HubPicker::exec(QQuickItem *context, QList<Hub> hubs)
{
    auto state = std::make_unique<HubPickerState>(std::move(hubs));
    auto result = std::make_shared<std::optional<Hub>>();
    QObject::connect(state.get(), &HubPickerState::done, state.get(), [result, s = state.get()] { *result = s->chosen(); });
    (void)co_await Popups::exec(PopupContext(context), kDialog, std::move(state));
    co_return *result;
}
