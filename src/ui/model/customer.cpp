/*
 * Asks the host for the configuration's customer name, keeps it and logs it.
 */
#include "customer.h"

#include "utils/log.h"
#include "utils/mc.h"

QCoro::Task<void> Customer::init()
{
    s_customer = co_await MC::call(QStringLiteral("customer::name"));
    Log::info(QStringLiteral("Configuration customer: ") + s_customer);
}
