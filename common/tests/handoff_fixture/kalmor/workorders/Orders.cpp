// Fills the server work-order window from outside: the check names every line below.
void start(const Start& s)
{
    fPaiGongDan* order = fPaiGongDan::instance();
    order->txtName->setText(s.name);
    order->stpUser = s.name;
}
