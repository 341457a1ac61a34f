// Clears lblPayNum and sets bIsFind to false through fPay::current().
void pay()
{
    fPay::current()->lblPayNum->clear();
    auto* w = fPay::current();
    w->bIsFind = false;
}
