// Writes the server's found-subscribers list from outside: the check names every line below.
QString pick(const QList<Subscriber>& list)
{
    auto* find = fees::fPay::instance()->payFind();
    find->bTagPaiGong = true;
    return find->pickForWorkOrder(list, false);
}
void batch(fees::fPayFind& list, const QList<Subscriber>& rows)
{
    list.rUser = rows;
}
