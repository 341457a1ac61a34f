// The account window's own file writes its boxes: the check leaves it alone.
void fNewUser::fill(const QString& name)
{
    fNewUser* self = this;
    self->txtName->setText(name);
}
