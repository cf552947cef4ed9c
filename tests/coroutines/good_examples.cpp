// Forms of co_await that are fine: none of these lines may be reported. Read by
// check_examples.py, never compiled.

QCoro::Task<void> Examples::good()
{
    // Logical operators inside the awaited expression are evaluated before the await.
    co_await f(x && y);
    co_await f(x || y);
    const auto m = co_await load<std::map<int, int>>(a && b, c || d);
    // A declarator's && is no operator; neither is a structured binding.
    auto &&x = co_await f();
    const auto &[first, second] = co_await pair();
    // Operators around the awaited value in a later statement.
    const bool ready = co_await isReady();
    if (ready && other) go();
    const QString method = on ? QStringLiteral("binaryDevice::setOn") : QStringLiteral("binaryDevice::setOff");
    co_await MC::call(method, id);
    const bool binary = co_await Type::ofItem(id) == QLatin1String("BinaryDevice");
    text = (co_await scan()).toUpper();

    // Awaits in the body of if, else, for and while, not in their headers.
    if (name.isEmpty()) name = co_await MC::callCached(kName, id);
    if (flag) value = co_await first();
    else value = co_await second();
    if (const bool local = flag && other; local) co_await go();
    const QStringList screens = co_await House::fixedScreens();
    for (const QString &screen : screens)
        names.append(co_await Translation::of(MC::callCached(QStringLiteral("info::name"), screen)));
    for (const auto &[key, label] : entries) {
        co_await show(key, label);
    }
    while (running) {
        co_await tick();
    }
    switch (kind) {
    case 1:
        co_await one();
        break;
    default:
        co_await other();
    }

    // A lambda's body holds its own statements: one await each is fine, also as
    // the argument of an await, and also inside a loop without a condition.
    co_await guard([]() -> QCoro::Task<void> { co_await MC::call(QStringLiteral("prv::login")); }());
    co_await guard([](QPointer<Screen> self) -> QCoro::Task<void> {
        co_await MC::call(QStringLiteral("pollers::start"));
        if (self) co_await self->openMainScreen();
    }(self));
    for (;;) {
        if (done())
            break;
        runDetached([]() -> QCoro::Task<void> { co_await tick(); }());
    }
    const auto sorted = co_await sortedBy([](const Item &p, const Item &q) { return p.a && q.b; });

    // Comments, strings and characters that mention co_await are no code:
    // co_await a(co_await b()); if (co_await c()) {}
    /* for (auto x : co_await f()) */
    log(QStringLiteral("co_await a() && co_await b()"));
    log(R"(while (co_await more()) co_await again();)");
    log(R"raw(")" co_await a() ? co_await b() : 0)raw");
    const QChar question = co_await sign('?');
    const int big = co_await delay(1'000'000) + '\'';
}
