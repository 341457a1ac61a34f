// Writes the server account window from outside: the check names the write, not the one call.
void edit(const QString& huHao)
{
    fNewUser* w = fNewUser::instance();
    w->txtHuHao->setText(huHao);
    w->showAccount(huHao, Purpose::Edit);
}
