#include "date_range_picker.h"

#include "ui/date_range_picker_state.h"
#include "ui/popups.h"

#include <memory>

QCoro::Task<QList<QDate>> DateRangePicker::show(QQuickItem *context, QDate first, QDate last, QDate initialStart,
                                                QDate initialEnd)
{
    auto state = std::make_unique<DateRangePickerState>(first, last, initialStart, initialEnd);
    // The state dies with the dialog; OK leaves its dates here. Any other way
    // out (Cancel, a tap outside, back, the route going) leaves none.
    auto result = std::make_shared<QList<QDate>>();
    DateRangePickerState *picker = state.get();
    QObject::connect(picker, &DateRangePickerState::finished, picker, [picker, result] { *result = picker->result(); });
    const bool shown = co_await Popups::exec(context, QUrl(QStringLiteral("qrc:/Veltrano/ui/DateRangePickerDialog.qml")),
                                             std::move(state), {}, QStringLiteral("the date range picker"));
    if (!shown) co_return QList<QDate>();
    co_return *result;
}
