// Forms of co_await that GCC 12 miscompiles; each line marked `expect:` must be reported
// with that message (several separated by `;`) and no other line may be. Read by
// check_examples.py, never compiled.

QCoro::Task<void> Examples::bad()
{
    // Twice in one statement: the inner await feeds the outer one.
    const QString name = co_await Translation::of(co_await MC::callCached(kName, id)); // expect: twice
    // Twice in one statement: reported where the second await is.
    const QString both = co_await first()
        + co_await second(); // expect: twice
    // Twice in one statement: a braced list.
    co_return {co_await first(), co_await second()}; // expect: twice
    // Twice in one statement: a lambda between the awaits does not split the statement.
    const int sum = co_await count([] { return 1; }) + co_await count([] { return 2; }); // expect: twice

    // Range-for initialiser.
    for (const QString &id : co_await House::fixedScreens()) // expect: range-for initialiser
        names.append(id);
    // Range-for initialiser: the await is an argument of the range.
    for (const QString &child : HostAnswer::idList(co_await MC::call(method, id), method)) { // expect: range-for initialiser
        children.append(child);
    }
    // Header of a classic for loop.
    for (int i = 0; i < co_await count(); ++i) // expect: header of for
        step(i);

    // Condition of if, with and without an init-statement, and of else if.
    if (co_await ready()) // expect: condition of if
        go();
    if (const QString answer = co_await MC::call(method); answer.isEmpty()) // expect: condition of if
        go();
    if (done) {
        go();
    } else if (!HostAnswer::isTrue(co_await MC::call(method))) { // expect: condition of if
        go();
    }
    // Condition of while, also of a do-while.
    while (co_await more()) // expect: condition of while
        step();
    do {
        step();
    } while (co_await more()); // expect: condition of while
    // Condition of switch.
    switch (co_await kind()) { // expect: condition of switch
    case 1:
        break;
    }

    // Inside ?: as the first, second and third operand, in parentheses and as an argument.
    const int a = co_await ready() ? 1 : 2; // expect: inside ?:
    const int b = flag ? co_await count() : 0; // expect: inside ?:
    const int c = flag ? 0 : co_await count(); // expect: inside ?:
    const int d = flag ? (co_await count()) : 0; // expect: inside ?:
    use(flag ? 0 : qMax(1, co_await count())); // expect: inside ?:

    // Inside &&: either operand, deeper in parentheses, behind `!`, inside a call; the
    // innermost operator is the one reported.
    ok = flag && co_await ready(); // expect: inside &&
    ok = co_await ready() && flag; // expect: inside &&
    ok = flag && (co_await ready()); // expect: inside &&
    ok = flag && !(other || (co_await ready())); // expect: inside ||
    ok = flag && HostAnswer::isTrue(co_await MC::call(method)); // expect: inside &&
    // Inside ||.
    ok = flag || co_await ready(); // expect: inside ||
    ok = flag || (1 + (co_await count()) > 2); // expect: inside ||

    // Endless loops: reported at the loop.
    for (;;) { // expect: endless loop
        co_await tick();
    }
    while (true) // expect: endless loop
        co_await tick();
    do { // expect: endless loop
        if (flag) {
            co_await tick();
        }
    } while (1);
    for (int i = 0;; ++i) { // expect: endless loop
        co_await tick(i);
    }

    // Inside a lambda the rule holds just the same.
    co_await guard([]() -> QCoro::Task<void> {
        const QString label = co_await Translation::of(co_await MC::call(method)); // expect: twice
        if (co_await ready()) // expect: condition of if
            go();
    }());
    // A conditional anywhere in the statement: one branch's temporary is tracked wrongly.
    co_await MC::call(method, id, portText.isEmpty() ? QString() : portText); // expect: ?: in a statement with co_await
    const QString r = co_await f(a ? b : c); // expect: ?: in a statement with co_await
    v[flag ? 1 : 2] = co_await count(); // expect: ?: in a statement with co_await
}
