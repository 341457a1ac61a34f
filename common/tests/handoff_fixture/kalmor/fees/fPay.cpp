// The window's own file may write itself.
void fPay::ClearText() { pay->bIsFind = false; }
