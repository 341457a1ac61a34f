// Writes the server payment window from outside: the check names every line below.
void collect(const Charge& h)
{
    fees::fPay* pay = fees::fPay::instance();
    pay->txtHuHao->setFocus();
    pay->sSameYongH = h.second;
    pay->lblZhuJi->setText(h.sets);
}
